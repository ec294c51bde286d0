# Every directory under tests/ that holds *.cpp files becomes one GoogleTest program.
# Its ctest label comes from its path: "window" and "integration" folders, otherwise "unit".
include(GoogleTest)

function(quorvel_add_test_dirs root)
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${root}/*.cpp")
  set(dirs "")
  foreach(src IN LISTS test_sources)
    get_filename_component(dir "${src}" DIRECTORY)
    list(APPEND dirs "${dir}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(dir IN LISTS dirs)
    # Named after the path below tests/, so tests/level and tests/content get distinct programs.
    file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}" "${dir}")
    string(REPLACE "/" "_" name "${rel}")
    if(name STREQUAL "")
      set(name "root")
    endif()
    set(target "test_${name}")
    file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    add_executable(${target} ${srcs})
    target_link_libraries(${target} PRIVATE quorvel_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    set(label unit)
    if(rel MATCHES "(^|/)window(/|$)")
      set(label window)
    elseif(rel MATCHES "(^|/)integration(/|$)")
      set(label integration)
    endif()
    # A list in PROPERTIES ENVIRONMENT reaches the discovered tests cut to its first entry, so the
    # environment is set by running each test program through env(1) instead.
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
      "/usr/bin/env;QUORVEL_ASSETS=${CMAKE_SOURCE_DIR}/assets;QUORVEL_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;QUORVEL_BINARY=$<TARGET_FILE:quorvel>;ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
      PROPERTIES LABELS ${label}
                 ENVIRONMENT "QUORVEL_ASSETS=${CMAKE_SOURCE_DIR}/assets;QUORVEL_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;QUORVEL_BINARY=$<TARGET_FILE:quorvel>;ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy"
                 TIMEOUT 600)
  endforeach()
endfunction()
