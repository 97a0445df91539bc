# The browser build of the game: `cratered` becomes cratered.js + cratered.wasm + cratered.data
# (the assets and the two fonts, packed once by Emscripten's file packager) next to the page
# (web/index.html, web/page.js, web/page.css), all in CRATERED_WEB_OUTPUT_DIR.
set(CRATERED_WEB_OUTPUT_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page and the game are written")

# The browser has its own entry point: frames come from requestAnimationFrame.
file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform-web/*.cpp)
set_target_properties(cratered PROPERTIES SOURCES "${web_sources}")
cratered_include_root(cratered platform-web)

# Relinking repacks the data file whenever an asset changes.
file(GLOB_RECURSE packed_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)

set(font_dir /usr/share/fonts/truetype/dejavu)
set(packed_files
  "${CMAKE_SOURCE_DIR}/assets@/assets"
  "${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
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
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency']"
  -O3)
set_target_properties(cratered PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CRATERED_WEB_OUTPUT_DIR}"
  LINK_DEPENDS "${packed_assets}")

# The page itself.
foreach(page_file index.html page.js page.css)
  configure_file(${CMAKE_SOURCE_DIR}/web/${page_file} ${CRATERED_WEB_OUTPUT_DIR}/${page_file} COPYONLY)
endforeach()

# EM_ASM blocks name their arguments $0, $1...
set_source_files_properties(${web_sources} PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)
