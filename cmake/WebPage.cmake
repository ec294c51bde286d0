# Compile and link settings of the web build, and the page the game is served in.

# Exceptions are caught at the game's boundaries (documents, command line), so they must work here too.
# -Wno-restrict of the common flags is a g++ option.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)
# clang-only diagnostics on code that g++, the desktop compiler, holds warning-free.
add_compile_options(-Wno-mismatched-tags -Wno-unused-const-variable -Wno-overloaded-virtual)
# Timed routines hand over with symmetric transfer, which clang lowers to WebAssembly tail calls
# (browsers have them since 2023).
add_compile_options(-mtail-call)
add_link_options(-fwasm-exceptions -mtail-call)
# The toolchain's C++20 library lacks <coroutine> and floating-point from_chars (src/platform/compat/web).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/compat/web")

# The typefaces come from assets/fonts.json, the desktop's list too: every face it marks for the web is
# packed under /fonts by its file name (the large CJK collections are not; the fallback face letters
# their texts in the browser).
file(READ "${CMAKE_SOURCE_DIR}/assets/fonts.json" quorvel_fonts)
set(QUORVEL_WEB_FONTS "")
foreach(role IN ITEMS display displayCjk plain fallback)
  string(JSON face_file ERROR_VARIABLE no_face GET "${quorvel_fonts}" faces ${role} file)
  if(no_face)
    continue()
  endif()
  string(JSON face_web ERROR_VARIABLE no_flag GET "${quorvel_fonts}" faces ${role} web)
  if(NOT no_flag AND NOT face_web)
    continue()
  endif()
  if(NOT EXISTS "${face_file}")
    message(WARNING "fonts.json: the ${role} face ${face_file} is not installed (scripts/install-deps web)")
    continue()
  endif()
  get_filename_component(face_name "${face_file}" NAME)
  list(APPEND QUORVEL_WEB_FONTS "--preload-file=${face_file}@/fonts/${face_name}")
  # The page's own loading screen letters the game's name in the display face before the data arrives.
  if(role STREQUAL "display")
    set(QUORVEL_PAGE_FACE "${face_file}")
  endif()
endforeach()
list(REMOVE_DUPLICATES QUORVEL_WEB_FONTS)

# Links `target` into build/web/page/ beside the page's own files: quorvel.js, .wasm and .data (the
# assets under /assets and the typefaces under /fonts of the in-memory file system).
function(quorvel_web_page target)
  set(page "${CMAKE_BINARY_DIR}/page")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${page}")
  set(library "${CMAKE_SOURCE_DIR}/web/library_quorvel.js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sFETCH=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sTOTAL_STACK=5242880
    -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString
    -sEXPORTED_FUNCTIONS=_main,_quorvel_probe,_quorvel_frame_stats,_quorvel_fixed_frames
    -lidbfs.js -lopenal
    "--js-library=${library}"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    ${QUORVEL_WEB_FONTS})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${library}")
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${asset_files})

  # index.html and sw.js are the stamp's to write (below); the page's other files are copied as they are.
  file(GLOB page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/page/*")
  foreach(file IN LISTS page_files)
    get_filename_component(name "${file}" NAME)
    if(NOT name STREQUAL "index.html" AND NOT name STREQUAL "sw.js")
      configure_file("${file}" "${page}/${name}" COPYONLY)
    endif()
  endforeach()

  # The page's pictures, colours, manifest and texts, painted from the game's own sources by the page-art
  # tool of this build, run on node (the toolchain's own runner).
  set(face_name "")
  if(QUORVEL_PAGE_FACE)
    get_filename_component(face_name "${QUORVEL_PAGE_FACE}" NAME)
    configure_file("${QUORVEL_PAGE_FACE}" "${page}/fonts/${face_name}" COPYONLY)
  endif()
  target_link_options(quorvel_page_art PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                      -sTOTAL_STACK=5242880 -sEXIT_RUNTIME=1
                      # This toolchain would fetch() its wasm by file path on node 18 and later.
                      -sWASM_ASYNC_COMPILATION=0)
  set(art "${page}/icon-192.png" "${page}/icon-512.png" "${page}/gift.png" "${page}/key.png" "${page}/coin.png"
          "${page}/look.css" "${page}/manifest.webmanifest" "${page}/texts.js")
  add_custom_command(OUTPUT ${art}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} "$<TARGET_FILE:quorvel_page_art>" "${CMAKE_SOURCE_DIR}/assets"
            "${page}" "${face_name}"
    DEPENDS quorvel_page_art "${CMAKE_SOURCE_DIR}/assets/icons.json" "${CMAKE_SOURCE_DIR}/assets/i18n/en.json"
            "${CMAKE_SOURCE_DIR}/assets/i18n/zh-CHS.json"
    COMMENT "Painting the page's icons and loading screen")
  add_custom_target(quorvel_page_art_files DEPENDS ${art})

  # Last: the build's identity over every file of the page, into index.html and the service worker.
  add_custom_target(quorvel_page_stamp ALL
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} "${CMAKE_SOURCE_DIR}/web/tools/stamp-page.mjs" "${page}"
            "${CMAKE_SOURCE_DIR}/web/page"
    COMMENT "Naming the page's build")
  add_dependencies(quorvel_page_stamp ${target} quorvel_page_art_files)
endfunction()
