# The browser build of the game: `cratered` becomes cratered.js + cratered.wasm + cratered.data
# (the assets and the two fonts, packed once by Emscripten's file packager); web/publish.py
# then lays out the site in CRATERED_WEB_OUTPUT_DIR: those files and the page's under names
# with their content hashes, the manifest, the service worker and compressed copies.
set(CRATERED_WEB_OUTPUT_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the site is written")
set(linked_dir "${CMAKE_BINARY_DIR}/linked")

# The browser has its own entry point: frames come from requestAnimationFrame.
file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform-web/*.cpp)
set_target_properties(cratered PROPERTIES SOURCES "${web_sources}")
cratered_include_root(cratered platform-web)

# Relinking repacks the data file whenever an asset changes.
file(GLOB_RECURSE packed_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)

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
  # WebGL 1 for the GPU backend (the same OpenGL ES 2 calls as on the desktop).
  -lGL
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
