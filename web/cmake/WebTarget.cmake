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
set(prepared_files)
foreach(font DejaVuSans DejaVuSans-Bold)
  set(cut "${CMAKE_BINARY_DIR}/fonts/${font}.ttf")
  add_custom_command(OUTPUT "${cut}"
    COMMAND "${CRATERED_DEBIAN_PYTHON}" "${CMAKE_SOURCE_DIR}/web/tools/subset_font.py" --font "${font_dir}/${font}.ttf"
            --out "${cut}" --scan "${CMAKE_SOURCE_DIR}/assets" --scan "${CMAKE_SOURCE_DIR}/src"
    DEPENDS "${font_dir}/${font}.ttf" "${CMAKE_SOURCE_DIR}/web/tools/subset_font.py" ${packed_assets}
    COMMENT "Cutting ${font} to the game's characters" VERBATIM)
  list(APPEND prepared_files "${cut}")
  list(APPEND packed_files "${cut}@${font_dir}/${font}.ttf")
endforeach()
# Long sounds (the music loops) go in as Ogg Vorbis under their own names: the game tells the
# format from the bytes, and a tenth of the download is what a phone's first visit needs.
find_program(CRATERED_OGGENC oggenc REQUIRED)
set(pack_options)
file(GLOB_RECURSE sound_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.wav)
foreach(sound ${sound_files})
  file(SIZE "${sound}" sound_bytes)
  if(sound_bytes LESS 100000)
    continue()
  endif()
  file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${sound}")
  set(encoded "${CMAKE_BINARY_DIR}/sounds/${relative}.ogg")
  add_custom_command(OUTPUT "${encoded}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/sounds/${relative}/.."
    COMMAND "${CRATERED_OGGENC}" -Q -q 4 -o "${encoded}" "${sound}"
    DEPENDS "${sound}" COMMENT "Encoding ${relative} as Ogg Vorbis" VERBATIM)
  list(APPEND prepared_files "${encoded}")
  list(APPEND packed_files "${encoded}@/${relative}")
  get_filename_component(sound_name "${sound}" NAME)
  list(APPEND pack_options "SHELL:--exclude-file *${sound_name}")
endforeach()
add_custom_target(cratered_packed_files DEPENDS ${prepared_files})
add_dependencies(cratered cratered_packed_files)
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
  LINK_DEPENDS "${packed_assets};${prepared_files}")

# The site, laid out again after every build (quick: hashed files are written once).
find_program(CRATERED_BROTLI brotli REQUIRED)
add_custom_target(cratered_site ALL
  COMMAND "${CRATERED_DEBIAN_PYTHON}" "${CMAKE_SOURCE_DIR}/web/publish.py" --linked "${linked_dir}"
          --web "${CMAKE_SOURCE_DIR}/web" --out "${CRATERED_WEB_OUTPUT_DIR}"
  DEPENDS cratered
  COMMENT "Laying out the site in ${CRATERED_WEB_OUTPUT_DIR}" VERBATIM)

# EM_ASM blocks name their arguments $0, $1...
set_source_files_properties(${web_sources} PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)
