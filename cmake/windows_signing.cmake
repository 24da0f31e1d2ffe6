# Signing for whoever has a code-signing certificate: unsigned exes and installers meet
# SmartScreen's warning, and Windows 11's Smart App Control blocks them. With a PKCS#12 file
# named in TARNWELL_SIGN_CERT (its password in TARNWELL_SIGN_PASSWORD, read only when a file
# is signed, and a time-stamp server in TARNWELL_SIGN_TIMESTAMP where there is one) both
# exes are signed as they are linked and the installer and its uninstaller as makensis
# writes them; without one everything is built unsigned. Decided when the build is
# configured.
if(DEFINED ENV{TARNWELL_SIGN_CERT} AND NOT "$ENV{TARNWELL_SIGN_CERT}" STREQUAL "")
  find_program(OSSLSIGNCODE osslsigncode REQUIRED)
  set(TARNWELL_SIGN_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/sign-file)
  message(STATUS "Windows programs and installer: signed with $ENV{TARNWELL_SIGN_CERT}")
else()
  set(TARNWELL_SIGN_SCRIPT "")
  message(STATUS "Windows programs and installer: unsigned (no certificate in TARNWELL_SIGN_CERT)")
endif()

# tarnwell_sign_windows_program(TARGET): signs the exe after each link; nothing when unsigned.
function(tarnwell_sign_windows_program target)
  if(TARNWELL_SIGN_SCRIPT)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${TARNWELL_SIGN_SCRIPT} $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()
