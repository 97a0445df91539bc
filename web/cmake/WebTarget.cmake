# The browser build of the game: `cratered` becomes cratered.js + cratered.wasm + cratered.data
# (the assets and the two fonts, packed once by Emscripten's file packager); web/publish.py
# then lays out the site in CRATERED_WEB_OUTPUT_DIR: those files and the page's under names
# with their content hashes, the manifest, the service worker and compressed copies.
set(CRATERED_WEB_OUTPUT_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the site is written")
set(linked_dir "${CMAKE_BINARY_DIR}/linked")

# The browser has its own entry point: frames come from requestAnimationFrame.
file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform-web/*.cpp)
target_sources(cratered PRIVATE ${web_sources})
get_target_property(cratered_sources cratered SOURCES)
list(REMOVE_ITEM cratered_sources ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
set_target_properties(cratered PROPERTIES SOURCES "${cratered_sources}")

# Relinking repacks the data file whenever an asset changes.
file(GLOB_RECURSE packed_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
# Every library whole: this emscripten's linker does not pull in the files that the forced
# link-list symbols name, so the types they register would be missing.
set_target_properties(cratered PROPERTIES LINK_LIBRARIES "")
target_link_libraries(cratered PRIVATE
  -Wl,--whole-archive cratered_scenery cratered_battle cratered_progression cratered_destruction
  cratered_geometry cratered_engine -Wl,--no-whole-archive
  SDL2::SDL2 PkgConfig::SDL2X box2d::box2d SQLite::SQLite3 GEOS::geos_c fmt::fmt Threads::Threads)

# The two fonts, cut to the characters the game shows (Debian's fonttools), packed where the
# game looks for them on the desktop.
set(font_dir /usr/share/fonts/truetype/dejavu)
find_program(CRATERED_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(packed_files "${CMAKE_SOURCE_DIR}/assets@/assets")
set(subset_fonts)
foreach(font DejaVuSans DejaVuSans-Bold)
  set(cut "${CMAKE_BINARY_DIR}/fonts/${font}.ttf")
  add_custom_command(OUTPUT "${cut}"
    COMMAND "${CRATERED_DEBIAN_PYTHON}" "${CMAKE_SOURCE_DIR}/web/tools/subset_font.py" --font "${font_dir}/${font}.ttf"
            --out "${cut}" --scan "${CMAKE_SOURCE_DIR}/assets" --scan "${CMAKE_SOURCE_DIR}/src"
    DEPENDS "${font_dir}/${font}.ttf" "${CMAKE_SOURCE_DIR}/web/tools/subset_font.py" ${packed_assets}
    COMMENT "Cutting ${font} to the game's characters" VERBATIM)
  list(APPEND subset_fonts "${cut}")
  list(APPEND packed_files "${cut}@${font_dir}/${font}.ttf")
endforeach()
add_custom_target(cratered_fonts DEPENDS ${subset_fonts})
add_dependencies(cratered cratered_fonts)
set(pack_options)
foreach(f ${packed_files})
  list(APPEND pack_options "SHELL:--preload-file ${f}")
endforeach()

target_link_options(cratered PRIVATE
  ${pack_options}
  "SHELL:--exclude-file *.md"
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  # JavaScript helpers SDL2's browser code calls (sound callbacks, resuming sound on a touch).
  # (Listed in a file: their names begin with "$".)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/sdl-library-functions.txt
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency','UTF8ToString']"
  -O3)
set_target_properties(cratered PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${linked_dir}"
  LINK_DEPENDS "${packed_assets};${subset_fonts}")

# The site, laid out again after every build (quick: hashed files are written once).
find_program(CRATERED_BROTLI brotli REQUIRED)
add_custom_target(cratered_site ALL
  COMMAND "${CRATERED_DEBIAN_PYTHON}" "${CMAKE_SOURCE_DIR}/web/publish.py" --linked "${linked_dir}"
          --web "${CMAKE_SOURCE_DIR}/web" --out "${CRATERED_WEB_OUTPUT_DIR}"
  DEPENDS cratered
  COMMENT "Laying out the site in ${CRATERED_WEB_OUTPUT_DIR}" VERBATIM)

# EM_ASM blocks name their arguments $0, $1...
set_source_files_properties(${web_sources} PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)
