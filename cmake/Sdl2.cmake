# The desktop build's SDL2: Debian's own libsdl2 source, built with its video and audio back ends
# loaded when first used (scripts/build-sdl2.sh, cached outside the checkout), so that a headless
# run maps none of the windowing libraries. Its pkg-config file comes before the system's; the
# programs find the library through their RUNPATH, and Debian's SDL2_image and SDL2_ttf, which ask
# for it by soname, get the one already loaded. Where the source cannot be fetched, the script says
# so and the system's SDL2 is used.
option(PICTUREBOOK_SYSTEM_SDL2 "Link the system's SDL2 (which links every windowing library) instead of building Debian's source" OFF)

set(PICTUREBOOK_SDL2_PREFIX "")
if(NOT PICTUREBOOK_SYSTEM_SDL2)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-sdl2.sh OUTPUT_VARIABLE built
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(status EQUAL 0)
    # Compiled and linked through a link in the build folder, with a pkg-config file of its own that
    # names it: the compile commands stay the same when the cached prefix changes, and the same as
    # another clone's (cmake/Ccache.cmake), so ccache's results stay good.
    set(PICTUREBOOK_SDL2_PREFIX "${CMAKE_BINARY_DIR}/sdl2")
    file(CREATE_LINK "${built}" "${PICTUREBOOK_SDL2_PREFIX}" SYMBOLIC)
    file(READ "${built}/lib/pkgconfig/sdl2.pc" description)
    string(REGEX REPLACE "(^|\n)prefix=[^\n]*" "\\1prefix=${PICTUREBOOK_SDL2_PREFIX}" description "${description}")
    file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/sdl2-pkgconfig/sdl2.pc" CONTENT "${description}" @ONLY)
  elseif(NOT status EQUAL 2)
    # 2: no source to be had, said in one line; anything else is a failed build, shown above.
    message(FATAL_ERROR "scripts/build-sdl2.sh failed (status ${status}); -DPICTUREBOOK_SYSTEM_SDL2=ON builds with the system's SDL2")
  endif()
endif()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/scripts/build-sdl2.sh ${PROJECT_SOURCE_DIR}/scripts/debian-sources.sh)

# pkg_check_modules keeps what it found in the cache: another SDL2 must be looked up again.
if(NOT "${PICTUREBOOK_SDL2_PREFIX}" STREQUAL "${PICTUREBOOK_SDL2_FOUND_PREFIX}")
  unset(__pkg_config_checked_SDL2 CACHE)
  unset(pkgcfg_lib_SDL2_SDL2 CACHE)
  set(PICTUREBOOK_SDL2_FOUND_PREFIX "${PICTUREBOOK_SDL2_PREFIX}" CACHE INTERNAL "The SDL2 prefix SDL2_* was found with")
endif()
if(PICTUREBOOK_SDL2_PREFIX)
  set(ENV{PKG_CONFIG_PATH} "${CMAKE_BINARY_DIR}/sdl2-pkgconfig:$ENV{PKG_CONFIG_PATH}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PICTUREBOOK_SDL2_PREFIX}/lib")
endif()

# The installed program finds the library beside it, in ../lib/picturebook, wherever the tree is put.
# It carries that RUNPATH in the build tree too, where lib/picturebook links to the cached library:
# a RUNPATH that the install rewrote would be padded in the build tree with an empty entry, which
# searches the working folder for every library.
function(picturebook_sdl2_beside target)
  if(NOT PICTUREBOOK_SDL2_PREFIX)
    return()
  endif()
  file(REAL_PATH "${PICTUREBOOK_SDL2_PREFIX}/lib/libSDL2-2.0.so.0" library)
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    get_target_property(folder ${target} BINARY_DIR)
  endif()
  file(MAKE_DIRECTORY "${folder}/../lib/picturebook")
  file(CREATE_LINK "${library}" "${folder}/../lib/picturebook/libSDL2-2.0.so.0" SYMBOLIC)
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN/../lib/picturebook")
  install(FILES "${library}" DESTINATION lib/picturebook RENAME libSDL2-2.0.so.0)
endfunction()
