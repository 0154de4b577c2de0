# Prints, on standard output (what ctest shows of the commands it runs after the tests), the note lines
# of the tests of this ctest run (see tests/CMakeLists.txt).
file(GLOB notes "${NOTES}/*.txt")
foreach(note IN LISTS notes)
  file(STRINGS "${note}" lines)
  foreach(line IN LISTS lines)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${line}")
  endforeach()
endforeach()
