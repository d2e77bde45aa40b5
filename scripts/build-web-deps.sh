#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's own source packages with Emscripten, as
# static libraries in one prefix, and prints that prefix. The prefix is kept in
# build/web-deps/<key>/ (or $PICTUREBOOK_WEB_DEPS/<key>/), where the key is a hash of this script,
# the Emscripten version and the source package versions, and reused while the key is the same.
# build/web-deps/current points at the prefix last built or reused; the "web" preset reads it.
#
# Never Emscripten's "ports": they download from the internet. Every library here comes from the
# Debian archive this machine installs from, through a deb-src entry in a private apt folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${PICTUREBOOK_WEB_DEPS:-$root/build/web-deps}"
jobs="$(nproc)"
say() { echo "web-deps: $*" >&2; }

# Node 20's own fetch breaks this Emscripten's configure checks; its optimiser needs Debian's
# node modules (acorn).
export NODE_OPTIONS="--no-experimental-fetch"
export NODE_PATH="/usr/share/nodejs"
for tool in emcc emcmake dpkg-source tclsh cmake ninja; do
  command -v "$tool" >/dev/null || { say "$tool is missing (scripts/setup.sh scripts/web-packages.txt installs it)"; exit 1; }
done

# Source packages, in build order; the header-only libraries come from the installed -dev packages.
sources=(zlib libpng1.6 freetype libsdl2 libsdl2-image libsdl2-ttf libstb libzip pcre2 sqlite3 googletest)
headers=(nlohmann-json3-dev libglm-dev libcli11-dev)

# --- A private apt folder with deb-src entries for the archive this machine installs from --------
apt_dir="$cache/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
system_sources=/etc/apt/sources.list.d/debian.sources
[[ -f "$system_sources" ]] || { say "$system_sources not found"; exit 1; }
# The security archive serves binary packages only, not sources, to these machines: its stanza is
# left out, and the sources come from the main archive and its updates.
awk 'BEGIN { RS = ""; ORS = "\n\n" } !/Suites:[^\n]*-security/ { sub(/Types: deb(\n|$)/, "Types: deb-src\n"); print }' \
  "$system_sources" >"$apt_dir/sources.list.d/debian-src.sources.new"
if ! cmp -s "$apt_dir/sources.list.d/debian-src.sources.new" "$apt_dir/sources.list.d/debian-src.sources"; then
  mv "$apt_dir/sources.list.d/debian-src.sources.new" "$apt_dir/sources.list.d/debian-src.sources"
  rm -f "$apt_dir/lists/"*_Sources* 2>/dev/null || true
else
  rm "$apt_dir/sources.list.d/debian-src.sources.new"
fi
apt_options=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "Dir::Etc::preferencesparts=/dev/null" -o "APT::Sandbox::User=root" -q)
# The source lists are fetched when missing or a day old; an old list still serves when offline.
if [[ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*_Sources*' -mtime -1 -print -quit)" ]]; then
  say "fetching the source package lists"
  if ! apt-get "${apt_options[@]}" update >"$apt_dir/update.log" 2>&1; then
    if [[ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*_Sources*' -print -quit)" ]]; then
      cat "$apt_dir/update.log" >&2
      exit 1
    fi
    say "could not refresh the source lists; using the ones fetched before"
  fi
fi

# The version apt would fetch for each source package.
declare -A version
for pkg in "${sources[@]}"; do
  dsc=$(apt-get "${apt_options[@]}" source --print-uris --only-source "$pkg" 2>/dev/null | awk '/\.dsc /{print $2}')
  [[ -n "$dsc" ]] || { say "no source package $pkg in the archive"; exit 1; }
  v="${dsc#"${pkg}"_}"
  version[$pkg]="${v%.dsc}"
done

key=$({
  cat "${BASH_SOURCE[0]}"
  emcc --version | head -1
  for pkg in "${sources[@]}"; do echo "$pkg ${version[$pkg]}"; done
  dpkg-query -W -f='${Package} ${Version}\n' "${headers[@]}"
} | sha256sum | cut -c1-16)
work="$cache/$key"
prefix="$work/prefix"
if [[ -f "$prefix/.complete" ]]; then
  ln -sfn "$key/prefix" "$cache/current"
  echo "$prefix"
  exit 0
fi

say "building into $work"
started=$SECONDS
rm -rf "$work"
mkdir -p "$work/src" "$work/build" "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/share/cmake"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR

# Unpacks a source package (its Debian patches applied) and prints its folder.
fetch() {
  local pkg="$1"
  (cd "$work/src" && apt-get "${apt_options[@]}" source --only-source "$pkg" \
    >"$work/src/$pkg.log" 2>&1) || { cat "$work/src/$pkg.log" >&2; exit 1; }
  local upstream="${version[$pkg]#*:}"
  upstream="${upstream%-*}"
  echo "$work/src/$pkg-$upstream"
}

# Configures, builds and installs a CMake project into the prefix as static libraries.
cmake_build() {
  local name="$1" source="$2"
  shift 2
  say "$name"
  emcmake cmake -S "$source" -B "$work/build/$name" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" \
    >"$work/build/$name.log" 2>&1 || { tail -40 "$work/build/$name.log" >&2; exit 1; }
  cmake --build "$work/build/$name" -j "$jobs" >>"$work/build/$name.log" 2>&1 \
    || { tail -40 "$work/build/$name.log" >&2; exit 1; }
  cmake --install "$work/build/$name" >>"$work/build/$name.log" 2>&1 \
    || { tail -40 "$work/build/$name.log" >&2; exit 1; }
}

# zlib's own configure (its CMake file wants Windows files that Debian's source leaves out).
say "zlib"
src=$(fetch zlib)
(cd "$src" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" install) \
  >"$work/build/zlib.log" 2>&1 || { tail -40 "$work/build/zlib.log" >&2; exit 1; }

src=$(fetch libpng1.6)
cmake_build libpng "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"

src=$(fetch freetype)
cmake_build freetype "$src" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"

# No threads: a browser has them only with cross-origin isolation, and the reader needs none.
src=$(fetch libsdl2)
cmake_build sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF

# PNG through libpng (as on the desktop, so pictures decode to the same pixels); SVG is built in.
src=$(fetch libsdl2-image)
cmake_build sdl2_image "$src" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DZLIB_ROOT="$prefix"

src=$(fetch libsdl2-ttf)
cmake_build sdl2_ttf "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

# OGG Vorbis: the desktop decodes through SDL2_mixer, which decodes only with an audio device open,
# and a device opens only on a thread or in a page. The browser build decodes with stb_vorbis, the
# decoder SDL2_mixer itself builds in, so that clips load under node and before the first touch.
say "stb_vorbis"
stb=$(fetch libstb)
mkdir -p "$prefix/include/stb" "$work/build/stb"
cp "$stb/stb_vorbis.c" "$prefix/include/stb/stb_vorbis.c"
emcc -O2 -DNDEBUG -DSTB_VORBIS_NO_STDIO -DSTB_VORBIS_NO_PUSHDATA_API -c "$stb/stb_vorbis.c" \
  -o "$work/build/stb/stb_vorbis.o"
emar rcs "$prefix/lib/libstb_vorbis.a" "$work/build/stb/stb_vorbis.o"
cat >"$prefix/lib/pkgconfig/stb_vorbis.pc" <<EOF
prefix=$prefix
Name: stb_vorbis
Description: Ogg Vorbis decoder from stb
Version: ${version[libstb]}
Libs: \${prefix}/lib/libstb_vorbis.a
Cflags: -I\${prefix}/include/stb
EOF

# CMake's type-size check cannot read a size out of a wasm file: give libzip the sizes it asks for.
src=$(fetch libzip)
cmake_build libzip "$src" -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DZLIB_ROOT="$prefix" \
  -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8

src=$(fetch pcre2)
cmake_build pcre2 "$src" -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
  -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF \
  -DPCRE2_SUPPORT_LIBEDIT=OFF -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF

# SQLite: the amalgamation, made by SQLite's own build on this machine, compiled single-threaded.
say "sqlite3"
sqlite=$(fetch sqlite3)
mkdir -p "$work/build/sqlite3"
(cd "$work/build/sqlite3" && "$sqlite/configure" --disable-tcl >"$work/build/sqlite3.log" 2>&1 \
  && make sqlite3.c >>"$work/build/sqlite3.log" 2>&1) || { tail -40 "$work/build/sqlite3.log" >&2; exit 1; }
emcc -O2 -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_COLUMN_METADATA \
  -c "$work/build/sqlite3/sqlite3.c" -o "$work/build/sqlite3/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$work/build/sqlite3/sqlite3.o"
cp "$work/build/sqlite3/sqlite3.h" "$sqlite/src/sqlite3ext.h" "$prefix/include/"
sqlite_version="${version[sqlite3]#*:}"
cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
Name: SQLite
Description: SQL database engine
Version: ${sqlite_version%-*}
Libs: \${prefix}/lib/libsqlite3.a
Cflags: -I\${prefix}/include
EOF

# GoogleTest for the unit tests; without threads, as the program.
src=$(fetch googletest)
cmake_build googletest "$src" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON \
  -DCMAKE_CXX_FLAGS="-fexceptions"

# The header-only libraries, with their CMake package files, from the installed Debian packages.
say "header-only libraries"
for dir in nlohmann glm CLI; do cp -r "/usr/include/$dir" "$prefix/include/"; done
for dir in nlohmann_json glm CLI11; do cp -r "/usr/share/cmake/$dir" "$prefix/share/cmake/"; done

touch "$prefix/.complete"
ln -sfn "$key/prefix" "$cache/current"
say "done in $((SECONDS - started)) s"
echo "$prefix"
