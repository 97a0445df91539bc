# The libraries of the browser build, as scripts/web installs them into one prefix (passed as
# CMAKE_FIND_ROOT_PATH). They are named like the desktop's, so the rest of the build links
# them the same way.
find_package(SDL2 REQUIRED CONFIG)
# SDL2_image reads PNG with its bundled stb_image and writes it with its bundled miniz, but
# its installed package file asks for libpng whenever PNG is on; an empty stand-in answers it.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(Ogg REQUIRED)
find_package(Vorbis REQUIRED)
find_package(box2d REQUIRED)
find_package(GEOS REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_path(CRATERED_CLI11_INCLUDE CLI/CLI.hpp REQUIRED)
include_directories(SYSTEM ${CRATERED_CLI11_INCLUDE})
find_library(CRATERED_SQLITE_LIBRARY sqlite3 REQUIRED)
find_path(CRATERED_SQLITE_INCLUDE sqlite3.h REQUIRED)

# SDL2_image and SDL2_ttf (the desktop finds them through pkg-config, with SDL2_mixer, which
# the browser build leaves out: no code uses it), and libvorbisfile, which the desktop loads
# at run time.
add_library(PkgConfig::SDL2X INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2X PROPERTIES
  INTERFACE_LINK_LIBRARIES "SDL2_image::SDL2_image-static;SDL2_ttf::SDL2_ttf-static;Vorbis::vorbisfile")
if(NOT TARGET SDL2::SDL2 AND TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2-static)
endif()
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  INTERFACE_LINK_LIBRARIES "${CRATERED_SQLITE_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${CRATERED_SQLITE_INCLUDE}")
# The screenshot writer's compressor.
find_library(CRATERED_DEFLATE_LIBRARY deflate REQUIRED)
find_path(CRATERED_DEFLATE_INCLUDE libdeflate.h REQUIRED)
add_library(PkgConfig::DEFLATE INTERFACE IMPORTED)
set_target_properties(PkgConfig::DEFLATE PROPERTIES
  INTERFACE_LINK_LIBRARIES "${CRATERED_DEFLATE_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${CRATERED_DEFLATE_INCLUDE}")
# The page runs on one thread: the sound is mixed from Web Audio's callback on the main thread.
add_library(Threads::Threads INTERFACE IMPORTED)

# Exceptions stay catchable everywhere: the game catches the ones thrown by its libraries.
add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0)
add_link_options(-sDISABLE_EXCEPTION_CATCHING=0)

# WebAssembly SIMD, with SSE2 intrinsics mapped onto it: the rasteriser's SSE2 kernels then
# run in the browser too (a battle frame takes about 40% less time than with the scalar ones).
add_compile_options(-msimd128 -msse2)
# Fills in what the C++ library of this emscripten lacks.
add_compile_options("SHELL:$<$<COMPILE_LANGUAGE:CXX>:-include ${CMAKE_SOURCE_DIR}/web/compat/BitCast.h>"
                    "SHELL:$<$<COMPILE_LANGUAGE:CXX>:-include ${CMAKE_SOURCE_DIR}/web/compat/FloatFromChars.h>")
