# The libraries of the WebAssembly build. Header-only ones come from the same Debian packages as the
# desktop's, through a folder that holds only them: the host's /usr/include as a whole would hand emcc
# the host's C library headers. Bullet is compiled from Debian's source package (scripts/web unpacks it),
# single precision as on the desktop. SDL, epoxy, fontconfig, SDL_ttf, OpenAL Soft and curl have no place
# here: the browser's own WebGL, HTML5 events, OpenAL and fetch stand in for them.

set(QUORVEL_BULLET_SOURCE "" CACHE PATH "Unpacked Bullet source tree (the folder holding src/)")
if(NOT EXISTS "${QUORVEL_BULLET_SOURCE}/src/btBulletDynamicsAll.cpp")
  message(FATAL_ERROR "QUORVEL_BULLET_SOURCE must name an unpacked Bullet source tree; scripts/web fetches one")
endif()

set(web_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir glm nlohmann CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing; scripts/web installs it")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()

add_library(web_host_headers INTERFACE)
target_include_directories(web_host_headers SYSTEM INTERFACE "${web_headers}")

add_library(glm::glm INTERFACE IMPORTED)
target_link_libraries(glm::glm INTERFACE web_host_headers)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_link_libraries(nlohmann_json::nlohmann_json INTERFACE web_host_headers)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_link_libraries(CLI11::CLI11 INTERFACE web_host_headers)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB INTERFACE "${web_headers}/stb")
# The browser build has no threads: its facilities run on the page's event loop.
add_library(Threads::Threads INTERFACE IMPORTED)

# Bullet's own unity sources: three translation units instead of a few hundred.
add_library(web_bullet STATIC
  "${QUORVEL_BULLET_SOURCE}/src/btLinearMathAll.cpp"
  "${QUORVEL_BULLET_SOURCE}/src/btBulletCollisionAll.cpp"
  "${QUORVEL_BULLET_SOURCE}/src/btBulletDynamicsAll.cpp")
target_include_directories(web_bullet SYSTEM PUBLIC "${QUORVEL_BULLET_SOURCE}/src")
# Bullet is not ours to keep warning-free; -O2 whatever the build type, as physics is the hot path.
target_compile_options(web_bullet PRIVATE -w -O2)
set_target_properties(web_bullet PROPERTIES CXX_STANDARD 11)
add_library(PkgConfig::BULLET ALIAS web_bullet)
