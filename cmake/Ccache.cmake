# Every compile goes through ccache when it is installed (PICTUREBOOK_CCACHE=OFF turns it off). Its
# folder lives outside the checkout, and paths under the source tree are hashed relative to the
# build folder, so a fresh clone anywhere on the machine (CI's) reuses what a developer's builds
# compiled. The settings travel with the compile command, so any way of starting a build has them.
option(PICTUREBOOK_CCACHE "Compile through ccache when it is installed" ON)
find_program(PICTUREBOOK_CCACHE_PROGRAM ccache)
if(PICTUREBOOK_CCACHE AND PICTUREBOOK_CCACHE_PROGRAM)
  if(DEFINED ENV{PICTUREBOOK_CCACHE_DIR})
    set(folder "$ENV{PICTUREBOOK_CCACHE_DIR}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(folder "$ENV{XDG_CACHE_HOME}/picturebook/ccache")
  else()
    set(folder "$ENV{HOME}/.cache/picturebook/ccache")
  endif()
  # base_dir: the source tree's absolute paths become relative ones; hash_dir off: the build
  # folder's own path is left out of the hash (it only names the debug information's folder).
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env "CCACHE_DIR=${folder}" "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
      CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=10G ${PICTUREBOOK_CCACHE_PROGRAM})
  message(STATUS "Compiling through ccache, cache in ${folder}")
endif()
