# Run at install time: writes a program's menu entry for the prefix it is being installed to, its Exec
# naming the program's launcher in <prefix>/bin and its Icon the installed picture, both as full paths,
# so that the entry works for any prefix, whether or not <prefix>/bin is on the PATH.
# Expects LEXI_EXE, LEXI_NAME, LEXI_TEMPLATE (apps/lexiwell.desktop.in) and LEXI_WORK_DIR.

# A value as a desktop entry's string holds it: backslashes doubled.
function(lexi_entry_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# A program path as an Exec argument: % doubled; quoted, with \ " ` $ escaped, where it holds anything
# beyond plain path characters.
function(lexi_exec_argument out path)
  string(REPLACE "%" "%%" arg "${path}")
  if(arg MATCHES "[^-A-Za-z0-9/._+%,:=@]")
    string(REPLACE "\\" "\\\\" arg "${arg}")
    string(REPLACE "\"" "\\\"" arg "${arg}")
    string(REPLACE "`" "\\`" arg "${arg}")
    string(REPLACE "$" "\\$" arg "${arg}")
    set(arg "\"${arg}\"")
  endif()
  lexi_entry_string(arg "${arg}")
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

lexi_exec_argument(LEXI_EXEC "${CMAKE_INSTALL_PREFIX}/bin/${LEXI_EXE}")
lexi_entry_string(LEXI_ICON "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/32x32/apps/lexiwell.png")
configure_file("${LEXI_TEMPLATE}" "${LEXI_WORK_DIR}/${LEXI_EXE}.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${LEXI_WORK_DIR}/${LEXI_EXE}.desktop")
