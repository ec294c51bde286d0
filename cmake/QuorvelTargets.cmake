# Every directory under tests/ that holds *.cpp files becomes one GoogleTest program.
# Its ctest label comes from its path: "window" and "integration" folders, otherwise "unit".
include(GoogleTest)

set(test_environment
  "QUORVEL_ASSETS=${CMAKE_SOURCE_DIR}/assets"
  "QUORVEL_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
  "QUORVEL_BINARY=$<TARGET_FILE:quorvel>"
  "QUORVEL_PAGE_ART=$<TARGET_FILE:quorvel_page_art>"
  "ALSOFT_DRIVERS=null"
  "SDL_VIDEODRIVER=offscreen"
  "SDL_AUDIODRIVER=dummy"
  # Window tests draw with llvmpipe held to the GL version the game targets.
  "MESA_GL_VERSION_OVERRIDE=3.3"
  "MESA_GLSL_VERSION_OVERRIDE=330")

function(quorvel_add_test_dirs root)
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${root}/*.cpp")
  set(dirs "")
  foreach(src IN LISTS test_sources)
    get_filename_component(dir "${src}" DIRECTORY)
    list(APPEND dirs "${dir}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(dir IN LISTS dirs)
    # Named by the whole path under tests/ (tests/platform/tween → test_platform_tween), so folders of
    # the same name under different roots (tests/app, tests/level/core, tests/platform/core) cannot clash.
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${dir}")
    string(REPLACE "/" "_" name "${rel}")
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
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
      PROPERTIES LABELS ${label} TIMEOUT 600)
    # The environment goes on after discovery: gtest_discover_tests flattens PROPERTIES into one list,
    # which splits a list value, so only the first variable would reach the tests.
    set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
    file(GENERATE OUTPUT "${env_file}" CONTENT
      "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${test_environment}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
  endforeach()
endfunction()

# Keeps the sources of this build's backend in a list of sources: a Name_web.cpp twin replaces its
# Name.cpp in the web build and is left out of the desktop build. Desktop files that have no web twin
# because the web backend does their work elsewhere are named here.
set(quorvel_desktop_only_sources platform/input/SdlInput.cpp)
# The files left out are added to `left_out` (the other backend's, listed by a target that builds
# nothing so every source of the tree still belongs to a target).
function(quorvel_pick_backend_sources var left_out)
  set(kept "")
  set(other ${${left_out}})
  foreach(src IN LISTS ${var})
    get_filename_component(dir "${src}" DIRECTORY)
    get_filename_component(stem "${src}" NAME_WE)
    if(stem MATCHES "_web$")
      if(EMSCRIPTEN)
        list(APPEND kept "${src}")
      else()
        list(APPEND other "${src}")
      endif()
    elseif(EMSCRIPTEN AND EXISTS "${dir}/${stem}_web.cpp")
      list(APPEND other "${src}")  # replaced by its twin
    else()
      set(desktop_only FALSE)
      foreach(only IN LISTS quorvel_desktop_only_sources)
        string(LENGTH "${only}" n)
        string(LENGTH "${src}" m)
        if(m GREATER_EQUAL n)
          math(EXPR from "${m} - ${n}")
          string(SUBSTRING "${src}" ${from} -1 tail)
          if(tail STREQUAL only)
            set(desktop_only TRUE)
          endif()
        endif()
      endforeach()
      if(EMSCRIPTEN AND desktop_only)
        list(APPEND other "${src}")
      else()
        list(APPEND kept "${src}")
      endif()
    endif()
  endforeach()
  set(${var} "${kept}" PARENT_SCOPE)
  set(${left_out} "${other}" PARENT_SCOPE)
endfunction()

# Every C++ source of the tree must be compiled by some target: a test file outside the test folders
# would otherwise sit there for good without ever running. Folders whose targets this configuration
# leaves out (bench/, fuzz/) are only checked when they are built.
function(quorvel_collect_sources dir out)
  set(found "")
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(sources ${t} SOURCES)
    get_target_property(source_dir ${t} SOURCE_DIR)
    foreach(s IN LISTS sources)
      get_filename_component(abs "${s}" ABSOLUTE BASE_DIR "${source_dir}")
      list(APPEND found "${abs}")
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    quorvel_collect_sources("${sub}" sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(quorvel_check_orphan_sources)
  quorvel_collect_sources("${CMAKE_SOURCE_DIR}" compiled)
  file(GLOB top_entries LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/*")
  set(candidates "")
  foreach(entry IN LISTS top_entries)
    get_filename_component(leaf "${entry}" NAME)
    if(leaf MATCHES "^(build.*|\\..*)$" OR entry STREQUAL CMAKE_BINARY_DIR)
      continue()
    endif()
    if((leaf STREQUAL "bench" AND NOT QUORVEL_BENCH) OR (leaf STREQUAL "fuzz" AND NOT QUORVEL_FUZZ))
      continue()
    endif()
    if(IS_DIRECTORY "${entry}")
      file(GLOB_RECURSE inside CONFIGURE_DEPENDS "${entry}/*.cpp")
      list(APPEND candidates ${inside})
    elseif(leaf MATCHES "\\.cpp$")
      list(APPEND candidates "${entry}")
    endif()
  endforeach()
  set(orphans "")
  foreach(src IN LISTS candidates)
    if(NOT src IN_LIST compiled)
      file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${src}")
      list(APPEND orphans "${rel}")
    endif()
  endforeach()
  if(orphans)
    list(JOIN orphans ", " listed)
    message(FATAL_ERROR "These sources belong to no target, so they never compile or run: ${listed}. "
                        "Put a test beside the others of its folder under tests/.")
  endif()
endfunction()

# A facility's detail/ headers are its own (cmake/DetailIncludes.cmake says who may include them). The
# check reads every C++ file of the tree at build time, again whenever one of them changes, and fails
# the build naming each include it refuses.
function(quorvel_check_detail_includes)
  set(files "")
  foreach(root IN ITEMS src tests bench fuzz web)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${root}/*.h" "${CMAKE_SOURCE_DIR}/${root}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  list(FILTER files EXCLUDE REGEX "/node_modules/")
  set(dir "${CMAKE_BINARY_DIR}/detail-includes")
  list(JOIN files "\n" listed)
  file(CONFIGURE OUTPUT "${dir}/files.txt" CONTENT "${listed}\n" @ONLY)
  add_custom_command(OUTPUT "${dir}/checked.stamp"
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}" "-DLIST=${dir}/files.txt"
            "-DSTAMP=${dir}/checked.stamp" -P "${CMAKE_SOURCE_DIR}/cmake/DetailIncludes.cmake"
    DEPENDS ${files} "${dir}/files.txt" "${CMAKE_SOURCE_DIR}/cmake/DetailIncludes.cmake"
    COMMENT "Checking that every detail/ header is included by its own facility only"
    VERBATIM)
  add_custom_target(quorvel_detail_includes ALL DEPENDS "${dir}/checked.stamp")
endfunction()
