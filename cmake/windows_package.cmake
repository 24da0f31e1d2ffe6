# What a technician gets: a portable zip and an NSIS installer, both built with the
# programs. The window's exe goes in when its target is built; tarnwell-cli.exe and the
# README always. Include after every program's directory, so the window's target is known.
set(TARNWELL_PACKAGE_NAME tarnwell-${PROJECT_VERSION})
set(package_stage ${PROJECT_BINARY_DIR}/package/${TARNWELL_PACKAGE_NAME})
set(TARNWELL_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/${TARNWELL_PACKAGE_NAME}-windows.zip)
set(TARNWELL_WINDOWS_INSTALLER ${PROJECT_BINARY_DIR}/${TARNWELL_PACKAGE_NAME}-setup.exe)

set(package_programs tarnwell-cli)
set(installer_defines)
if(TARNWELL_SIGN_SCRIPT)
  list(APPEND installer_defines -DSIGN=${TARNWELL_SIGN_SCRIPT})
endif()
if(TARGET tarnwell-win32)
  list(PREPEND package_programs tarnwell-win32)
  list(APPEND installer_defines -DWINDOW)
endif()
set(program_files)
foreach(program IN LISTS package_programs)
  list(APPEND program_files $<TARGET_FILE:${program}>)
endforeach()
# With CRLF line ends: Notepad before Windows 10 1809 shows a text of LF lines as one line.
set(readme ${PROJECT_BINARY_DIR}/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${readme} @ONLY NEWLINE_STYLE CRLF)
# Every file both packages hold, as built: the packages' test compares them against it.
set(TARNWELL_PACKAGE_FILES ${program_files} ${readme})

# One folder both packages are made from, emptied first so nothing of an older build
# (a window no longer built) slips in.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
add_custom_command(OUTPUT ${TARNWELL_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_stage}
  COMMAND ${CMAKE_COMMAND} -E copy ${TARNWELL_PACKAGE_FILES} ${package_stage}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${TARNWELL_WINDOWS_ZIP} --format=zip ${TARNWELL_PACKAGE_NAME}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/package
  DEPENDS ${package_programs} ${readme}
  COMMENT "Packing ${TARNWELL_PACKAGE_NAME}-windows.zip"
  VERBATIM)

find_program(MAKENSIS makensis REQUIRED)
set(installer_script ${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi)
set(icon ${PROJECT_SOURCE_DIR}/packaging/windows/tarnwell.ico)
add_custom_command(OUTPUT ${TARNWELL_WINDOWS_INSTALLER}
  COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${package_stage}
          -DICON=${icon} -DOUTFILE=${TARNWELL_WINDOWS_INSTALLER} ${installer_defines}
          ${installer_script}
  DEPENDS ${TARNWELL_WINDOWS_ZIP} ${installer_script} ${icon}
  COMMENT "Making ${TARNWELL_PACKAGE_NAME}-setup.exe"
  VERBATIM)

add_custom_target(windows-packages ALL DEPENDS ${TARNWELL_WINDOWS_ZIP} ${TARNWELL_WINDOWS_INSTALLER})
