# Run at build time (cmake -P) over every C++ file of the tree, listed one a line in LIST: a facility's
# detail/ folder is its own. Only the facility (src/platform/<facility>/), its tests
# (tests/platform/<facility>/) and the benchmarks, which measure it against the bare libraries it wraps,
# may include a header from platform/<facility>/detail/; and a facility's public headers include none, so
# what they declare can change behind them. Writes STAMP when every include keeps to that.
file(STRINGS "${LIST}" files)
set(refused "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]platform/[^/\">]+/detail/")
  if(NOT includes)
    continue()
  endif()
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "platform/([^/\">]+)/detail/[^\">]*" included "${line}")
    set(facility "${CMAKE_MATCH_1}")
    if(rel MATCHES "^src/platform/${facility}/[^/]+\\.h$")
      list(APPEND refused "${rel} (a public header of ${facility}) includes ${included}")
    elseif(NOT rel MATCHES "^(src|tests)/platform/${facility}/" AND NOT rel MATCHES "^bench/")
      list(APPEND refused "${rel} includes ${included}, which belongs to ${facility}")
    endif()
  endforeach()
endforeach()
if(refused)
  list(JOIN refused "\n  " listed)
  message(FATAL_ERROR "A detail/ header is private to its facility: use the facility's public headers "
                      "(or give it a public entry) instead.\n  ${listed}")
endif()
file(TOUCH "${STAMP}")
