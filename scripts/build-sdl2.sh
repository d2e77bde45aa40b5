#!/usr/bin/env bash
# Builds the desktop build's SDL2 from Debian's own libsdl2 source package (the version and patches
# this machine installs, configured as Debian configures it) with one difference: its video and
# audio back ends (X11, Wayland, KMS/DRM, libdecor, PulseAudio, ALSA, PipeWire, sndio,
# libsamplerate) are loaded when first used, not linked. A headless run then maps none of the
# windowing libraries, and a window loads only what its driver needs. Debian's SDL2_image and
# SDL2_ttf load it by its soname, which the programs' RUNPATH provides.
#
# Prints the prefix (lib/libSDL2-2.0.so.0, include/SDL2, lib/pkgconfig/sdl2.pc). It is kept outside
# the checkout, in ~/.cache/picturebook/sdl2/<key>/prefix (or $PICTUREBOOK_SDL2/<key>/prefix), where
# the key is a hash of this script, the source version, the compiler and the back ends' headers,
# and reused by every clone while the key is the same. The CMake build runs this at configure time
# (cmake/Sdl2.cmake).
#
# Exits with status 2, having said so in one line, when the source cannot be fetched (an offline
# machine): the build then uses the system's SDL2.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${PICTUREBOOK_SDL2:-${XDG_CACHE_HOME:-$HOME/.cache}/picturebook/sdl2}"
jobs="${PICTUREBOOK_JOBS:-$(nproc)}"
say() { echo "sdl2: $*" >&2; }
fall_back() {
  say "$1; building with the system's SDL2, which links every windowing library at start"
  exit 2
}

# The headers the back ends are compiled against: a new version of one builds SDL2 again.
headers=(libasound2-dev libdbus-1-dev libdecor-0-dev libdrm-dev libegl-dev libgbm-dev libgl-dev libgles-dev
         libibus-1.0-dev libpipewire-0.3-dev libpulse-dev libsamplerate0-dev libsndio-dev libudev-dev
         libwayland-dev libx11-dev libxcursor-dev libxext-dev libxfixes-dev libxi-dev libxinerama-dev
         libxkbcommon-dev libxrandr-dev libxss-dev libxxf86vm-dev libxv-dev)
for tool in cmake ninja cc dpkg-buildflags; do
  command -v "$tool" >/dev/null || { say "$tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

mkdir -p "$cache"
# One build at a time per machine: another clone or preset may be building the same.
exec 9>"$cache/.lock"
flock 9

source "$root/scripts/debian-sources.sh"
debian_sources_ready 2>/dev/null || fall_back "the Debian archive's source lists cannot be fetched ($debian_sources_dir/update.log)"
version=$(debian_source_version libsdl2 2>/dev/null) || fall_back "no libsdl2 source package in the archive's lists"

key=$({
  cat "${BASH_SOURCE[0]}" "$root/scripts/debian-sources.sh"
  echo "libsdl2 $version"
  cc --version | head -1
  dpkg-query -W -f='${Package} ${Version}\n' "${headers[@]}" 2>/dev/null || true
} | sha256sum | cut -c1-16)
work="$cache/$key"
prefix="$work/prefix"
if [[ -f "$prefix/.complete" ]]; then
  touch "$prefix/.complete"
  echo "$prefix"
  exit 0
fi

say "building Debian's libsdl2 $version into $work"
started=$SECONDS
rm -rf "$work"
mkdir -p "$work"
source_dir=$(debian_source_unpack libsdl2 "$version" "$work/src" 2>/dev/null) \
  || fall_back "the libsdl2 source package cannot be fetched ($work/src/libsdl2.log)"

# Debian's compiler and linker flags for its packages (hardening, with bindnow as its rules ask).
flags() { (cd "$source_dir" && DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow dpkg-buildflags --get "$1"); }
# Debian's configuration (debian/rules), in the names of SDL's CMake options; only the *_SHARED ones
# differ. No vendored test programs, no static library, no rpath.
options=(
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_RPATH=OFF -DSDL_CCACHE=OFF
  "-DSDL_VENDOR_INFO=Debian $version"
  -DSDL_X11=ON -DSDL_X11_SHARED=ON
  -DSDL_WAYLAND=ON -DSDL_WAYLAND_SHARED=ON -DSDL_WAYLAND_LIBDECOR=ON -DSDL_WAYLAND_LIBDECOR_SHARED=ON
  -DSDL_KMSDRM=ON -DSDL_KMSDRM_SHARED=ON
  -DSDL_OPENGL=ON -DSDL_OPENGLES=ON -DSDL_VULKAN=ON
  -DSDL_DIRECTFB=OFF -DSDL_RPI=OFF -DSDL_VIVANTE=OFF
  -DSDL_PULSEAUDIO=ON -DSDL_PULSEAUDIO_SHARED=ON -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON
  -DSDL_PIPEWIRE=ON -DSDL_PIPEWIRE_SHARED=ON -DSDL_SNDIO=ON -DSDL_SNDIO_SHARED=ON
  -DSDL_LIBSAMPLERATE=ON -DSDL_LIBSAMPLERATE_SHARED=ON
  -DSDL_JACK=OFF -DSDL_ESD=OFF -DSDL_ARTS=OFF -DSDL_NAS=OFF -DSDL_FUSIONSOUND=OFF
  -DSDL_DBUS=ON -DSDL_IBUS=ON -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=ON -DSDL_LIBUDEV=ON
  # Debian's rules keep libunwind out even when it is installed.
  -DHAVE_LIBUNWIND_H=OFF
)
if ! {
  cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib "-DCMAKE_C_FLAGS=$(flags CFLAGS) $(flags CPPFLAGS)" \
    "-DCMAKE_SHARED_LINKER_FLAGS=$(flags LDFLAGS)" "${options[@]}" \
    && cmake --build "$work/build" -j "$jobs" && cmake --install "$work/build" --strip
} >"$work/build.log" 2>&1; then
  say "the build failed; the end of $work/build.log:"
  tail -30 "$work/build.log" >&2
  exit 1
fi

# A back end linked after all would load the windowing libraries again at every start.
linked=$(readelf -d "$prefix/lib/libSDL2-2.0.so.0" | awk '/NEEDED/ {print $NF}' | tr -d '[]' | tr '\n' ' ')
if grep -qE 'libX|libwayland|libdecor|libdrm|libgbm|libxkb|libpulse|libasound|libsamplerate|libpipewire|libsndio' <<<"$linked"; then
  say "the built libSDL2 still links its back ends ($linked); see $work/build.log"
  exit 1
fi

touch "$prefix/.complete"
# Only the prefix is kept (and the log); of the older prefixes, the two last used stay for clones
# of other commits.
rm -rf "$work/src" "$work/build"
for old in $(ls -t "$cache"/*/prefix/.complete 2>/dev/null | tail -n +4); do
  old="${old%/prefix/.complete}"
  [[ "$(basename "$old")" =~ ^[0-9a-f]{16}$ ]] && rm -rf "${old:?}"
done
say "built in $((SECONDS - started)) s"
echo "$prefix"
