#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's own source packages with Emscripten, as
# static libraries in one prefix, and prints that prefix. The prefix is kept outside the checkout,
# in ~/.cache/picturebook/web-deps/<key>/ (or $PICTUREBOOK_WEB_DEPS/<key>/), where the key is a hash
# of this script, the Emscripten version and the source package versions, and reused while the key
# is the same, by every clone on the machine. The checkout's build/web-deps/current points at the
# prefix last built or reused; the "web" preset reads it.
#
# Never Emscripten's "ports": they download from the internet. Every library here comes from the
# Debian archive this machine installs from (scripts/debian-sources.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${PICTUREBOOK_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/picturebook/web-deps}"
# What this checkout's "web" preset reads.
current="$root/build/web-deps/current"
jobs="$(nproc)"
# Progress goes to the caller's standard error even from a build whose output goes to its log.
exec 3>&2
say() { echo "web-deps: $*" >&3; }

# Node 20's own fetch breaks this Emscripten's configure checks; its optimiser needs Debian's
# node modules (acorn).
export NODE_OPTIONS="--no-experimental-fetch"
export NODE_PATH="/usr/share/nodejs"
for tool in emcc emcmake dpkg-source tclsh cmake ninja; do
  command -v "$tool" >/dev/null || { say "$tool is missing (scripts/setup.sh scripts/web-packages.txt installs it)"; exit 1; }
done

# Source packages, in build order; the header-only libraries come from the installed -dev packages.
sources=(zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-image libsdl2-ttf libogg libvorbis libzip pcre2 sqlite3
         googletest)
headers=(nlohmann-json3-dev libglm-dev libcli11-dev)

# One run at a time per machine: another clone may be fetching or building the same libraries.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

# The sources, from the Debian archive this machine installs from (scripts/debian-sources.sh).
source "$root/scripts/debian-sources.sh"
debian_sources_ready || exit 1
declare -A version
for pkg in "${sources[@]}"; do
  version[$pkg]=$(debian_source_version "$pkg") || exit 1
done

key=$({
  cat "${BASH_SOURCE[0]}" "$root/scripts/debian-sources.sh"
  emcc --version | head -1
  for pkg in "${sources[@]}"; do echo "$pkg ${version[$pkg]}"; done
  dpkg-query -W -f='${Package} ${Version}\n' "${headers[@]}"
} | sha256sum | cut -c1-16)
work="$cache/$key"
prefix="$work/prefix"
use_prefix() {
  mkdir -p "$(dirname "$current")"
  ln -sfn "$prefix" "$current"
  echo "$prefix"
}
if [[ -f "$prefix/.complete" ]]; then
  touch "$prefix/.complete"
  use_prefix
  exit 0
fi

say "building into $work"
started=$SECONDS
rm -rf "$work"
mkdir -p "$work/src" "$work/build" "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/share/cmake"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR

# Unpacks every source package (its Debian patches applied) into src/; src_of[pkg] is its folder.
declare -A src_of
for pkg in "${sources[@]}"; do
  src_of[$pkg]=$(debian_source_unpack "$pkg" "${version[$pkg]}" "$work/src") || exit 1
done

# Configures, builds and installs a CMake project into the prefix as static libraries.
cmake_build() {
  local name="$1" source="$2"
  shift 2
  emcmake cmake -S "$source" -B "$work/build/$name" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  cmake --build "$work/build/$name" -j "$jobs"
  cmake --install "$work/build/$name"
}

# zlib's own configure (its CMake file wants Windows files that Debian's source leaves out).
build_zlib() {
  cd "${src_of[zlib]}" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" install
}

build_libpng() {
  cmake_build libpng "${src_of[libpng1.6]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"
}

build_freetype() {
  cmake_build freetype "${src_of[freetype]}" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
}

# HarfBuzz shapes the text through SDL2_ttf, as Debian's SDL2_ttf does on the desktop; with FreeType's
# font functions, without threads (HB_NO_MT) like the rest.
build_harfbuzz() {
  cmake_build harfbuzz "${src_of[harfbuzz]}" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DCMAKE_CXX_FLAGS="-DHB_NO_MT" \
    -DCMAKE_C_FLAGS="-DHB_NO_MT"
}

# No threads: a browser has them only with cross-origin isolation, and the reader needs none.
build_sdl2() {
  cmake_build sdl2 "${src_of[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF
}

# PNG through libpng (as on the desktop, so pictures decode to the same pixels); SVG is built in.
build_sdl2_image() {
  cmake_build sdl2_image "${src_of[libsdl2-image]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DZLIB_ROOT="$prefix"
}

build_sdl2_ttf() {
  cmake_build sdl2_ttf "${src_of[libsdl2-ttf]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
}

# Ogg Vorbis through libvorbisfile, the reference decoder, as on the desktop. Their own configure
# scripts: CMake's type-size checks find no 16-bit type under emcc.
build_libogg() {
  cd "${src_of[libogg]}" && emconfigure ./configure --prefix="$prefix" --disable-shared \
    && emmake make -j "$jobs" install
}

build_libvorbis() {
  cd "${src_of[libvorbis]}" && emconfigure ./configure --prefix="$prefix" --disable-shared --disable-oggtest \
    --disable-docs --disable-examples --with-ogg="$prefix" && emmake make -j "$jobs" install
}

build_libzip() {
  cmake_build libzip "${src_of[libzip]}" -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DZLIB_ROOT="$prefix" \
    -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8
}

build_pcre2() {
  cmake_build pcre2 "${src_of[pcre2]}" -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF \
    -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
    -DPCRE2_SUPPORT_LIBREADLINE=OFF -DPCRE2_SUPPORT_LIBEDIT=OFF -DPCRE2_SUPPORT_LIBZ=OFF \
    -DPCRE2_SUPPORT_LIBBZ2=OFF
}

# SQLite: the amalgamation, made by SQLite's own build on this machine, compiled single-threaded.
build_sqlite3() {
  local sqlite="${src_of[sqlite3]}" out="$work/build/sqlite3"
  mkdir -p "$out"
  (cd "$out" && "$sqlite/configure" --disable-tcl && make sqlite3.c)
  emcc -O2 -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$out/sqlite3.c" -o "$out/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$sqlite/src/sqlite3ext.h" "$prefix/include/"
}

# GoogleTest for the unit tests; without threads, as the program.
build_googletest() {
  cmake_build googletest "${src_of[googletest]}" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
    -Dgtest_disable_pthreads=ON -DCMAKE_CXX_FLAGS="-fexceptions"
}

# The header-only libraries, with their CMake package files, from the installed Debian packages.
build_headers() {
  for dir in nlohmann glm CLI; do cp -r "/usr/include/$dir" "$prefix/include/"; done
  for dir in nlohmann_json glm CLI11; do cp -r "/usr/share/cmake/$dir" "$prefix/share/cmake/"; done
}

# Builds the named libraries side by side, each logging to build/<name>.log; fails naming those that
# failed. Most of a library's time is its configure checks, run one at a time, so building side by
# side is what fills the cores.
together() {
  local name pids=() failed=()
  for name in "$@"; do
    (set -e; began=$SECONDS; "build_$name" >"$work/build/$name.log" 2>&1; say "$name ($((SECONDS - began)) s)") &
    pids+=($!)
  done
  local i
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${@:i+1:1}")
  done
  if ((${#failed[@]})); then
    for name in "${failed[@]}"; do
      say "$name failed; the end of $work/build/$name.log:"
      tail -30 "$work/build/$name.log" >&2
    done
    exit 1
  fi
}

# SDL2's configure is the longest by far: everything that does not need SDL2 is built beside it.
build_all_but_sdl2() {
  together zlib pcre2 sqlite3 googletest libogg headers
  together libpng freetype libzip libvorbis
  together harfbuzz
}
together sdl2 all_but_sdl2
together sdl2_image sdl2_ttf

touch "$prefix/.complete"
# Only the prefix is kept (the logs stay until the next build); of the older prefixes, the two last
# used stay for clones of other commits.
rm -rf "$work/src"
for old in $(ls -t "$cache"/*/prefix/.complete 2>/dev/null | tail -n +4); do
  old="${old%/prefix/.complete}"
  [[ "$(basename "$old")" =~ ^[0-9a-f]{16}$ ]] && rm -rf "${old:?}"
done
say "done in $((SECONDS - started)) s"
use_prefix
