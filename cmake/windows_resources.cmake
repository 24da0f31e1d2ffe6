# The icon and version information every Windows exe of the project carries, compiled by
# windres. The window's exe takes the same call as tarnwell-cli.exe, so both show one icon
# and one version.
enable_language(RC)

# tarnwell_windows_resources(TARGET DESCRIPTION): DESCRIPTION is the line Explorer and Task
# Manager show for the exe.
function(tarnwell_windows_resources target description)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(TARNWELL_RC_NAME ${name})
  set(TARNWELL_RC_DESCRIPTION "${description}")
  set(TARNWELL_RC_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/tarnwell.ico)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres reads the icon itself, so the build would not see it change.
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${TARNWELL_RC_ICON})
  # Called in the exe's own directory, as signing after the link has to be.
  tarnwell_sign_windows_program(${target})
endfunction()
