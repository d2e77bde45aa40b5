# The browser build (Emscripten, the "web" preset). The libraries come from the prefix that
# scripts/build-web-deps.sh builds from Debian's sources; they get the same target names the desktop
# build takes from pkg-config, so the folders' CMake files stay as they are. Libraries are linked
# by path: emcc reads -lSDL2_mixer and the like as a request for its own ports, which it would
# download.
set(PICTUREBOOK_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web-deps/current" CACHE PATH
    "Prefix of the browser build's libraries (scripts/build-web-deps.sh)")
if(NOT EXISTS "${PICTUREBOOK_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "No libraries for the browser build in ${PICTUREBOOK_WEB_PREFIX}: run scripts/build-web-deps.sh")
endif()

function(picturebook_web_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INCLUDES;LIBRARIES")
  set(libraries)
  foreach(name IN LISTS arg_LIBRARIES)
    set(file "${PICTUREBOOK_WEB_PREFIX}/lib/lib${name}.a")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${file} is missing: run scripts/build-web-deps.sh")
    endif()
    list(APPEND libraries "${file}")
  endforeach()
  list(TRANSFORM arg_INCLUDES PREPEND "${PICTUREBOOK_WEB_PREFIX}/")
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
                                             INTERFACE_LINK_LIBRARIES "${libraries}")
endfunction()

# SDL2 with its image and text libraries (HarfBuzz shapes the text); Ogg Vorbis through libvorbisfile, as on the desktop.
picturebook_web_library(PkgConfig::SDL2 INCLUDES include include/SDL2 include/harfbuzz
                        LIBRARIES SDL2_ttf SDL2_image SDL2 harfbuzz freetype png16 z)
picturebook_web_library(PkgConfig::VORBIS INCLUDES include LIBRARIES vorbisfile vorbis ogg)
picturebook_web_library(PkgConfig::LIBZIP INCLUDES include LIBRARIES zip z)
picturebook_web_library(PkgConfig::PNG INCLUDES include LIBRARIES png16 z)
picturebook_web_library(PkgConfig::SQLITE3 INCLUDES include LIBRARIES sqlite3)
picturebook_web_library(PkgConfig::PCRE2 INCLUDES include LIBRARIES pcre2-8)

# nlohmann_json, GLM, CLI11 and GoogleTest are found as CMake packages in the prefix.
list(APPEND CMAKE_FIND_ROOT_PATH "${PICTUREBOOK_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${PICTUREBOOK_WEB_PREFIX}")

# The code throws and catches (JSON parsing, file I/O): Emscripten only catches with -fexceptions.
add_compile_options(-fexceptions)
# Coroutines come from the Coroutines TS header here (engine/scheduling/CoroutineCompat.h); clang 14
# warns that it will drop that header in a later version.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
# The reader's calls into the page: the collector's Fetch requests, the URL parser, the page's notices.
add_link_options("SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/library.js")

# A program that runs under node (the test programs): with the host's files (sources, temporary
# folders), exiting with its status.
function(picturebook_web_for_node target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  picturebook_web_links_library(${target})
endfunction()

# Linked again when the page's library changes.
function(picturebook_web_links_library target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/library.js)
endfunction()

# The reader itself, for a page (web/): the wasm and its JavaScript loader. The page fetches the
# built-in resources and the demo bundle into the file system and keeps the data folder on
# IndexedDB (IDBFS).
function(picturebook_web_program target)
  # The 2D renderer uses no WebGL extension: turning them all on costs the start tens of ms.
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
                      "-sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency")
  picturebook_web_links_library(${target})
endfunction()

# The same program for node, with the host's files: scripts/build-web.sh runs it headless beside the
# desktop build to check that both draw, log and report the same.
function(picturebook_web_node_program)
  add_executable(picturebook_node ${PROJECT_SOURCE_DIR}/app/main.cpp)
  target_link_libraries(picturebook_node PRIVATE picturebook_app picturebook_warnings)
  picturebook_web_for_node(picturebook_node)
  set_target_properties(picturebook_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/app)
  add_dependencies(picturebook_node picturebook_resources demo_content)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL picturebook_web_node_program)
