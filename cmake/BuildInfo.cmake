# Run at every build (cmake -P): writes the source revision into OUT, touching it only when it changes, so
# that a recording names the build that made it without a rebuild when nothing changed.
#   -DSOURCE_DIR=<tree> -DOUT=<file.cpp>
execute_process(
  COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
  OUTPUT_VARIABLE revision
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR revision STREQUAL "")
  set(revision "unknown")
endif()
file(WRITE "${OUT}.new"
  "// Written by cmake/BuildInfo.cmake at build time.\n"
  "#include \"app/session/BuildInfo.h\"\n\n"
  "const char* BuildInfo::Revision() {\n    return \"${revision}\";\n}\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
