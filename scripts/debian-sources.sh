# Sourced by the scripts that build libraries from Debian's own source packages (build-sdl2.sh for
# the desktop build, build-web-deps.sh for the browser's). Sources come only from the Debian archive
# this machine installs from, through deb-src entries in a private apt folder, kept outside the
# checkout in ~/.cache/picturebook/apt (or $PICTUREBOOK_APT), so that the machine's own apt state is
# left alone. The caller defines say(); each function says why when it fails.
debian_sources_dir="${PICTUREBOOK_APT:-${XDG_CACHE_HOME:-$HOME/.cache}/picturebook/apt}"
debian_apt_options=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=$debian_sources_dir/sources.list.d"
                    -o "Dir::State::Lists=$debian_sources_dir/lists" -o "Dir::Cache=$debian_sources_dir/cache"
                    -o "Dir::Etc::preferencesparts=/dev/null" -o "APT::Sandbox::User=root" -q)

# Writes the deb-src entries and fetches the source lists when missing or a day old; an old list
# still serves when offline. Fails when there is no list and none can be fetched.
debian_sources_ready() {
  local dir="$debian_sources_dir"
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
  local system_sources=/etc/apt/sources.list.d/debian.sources
  [[ -f "$system_sources" ]] || { say "$system_sources not found"; return 1; }
  # One clone at a time writes the folder; another may be building other libraries from it.
  (
    flock 8
    # The security archive serves binary packages only, not sources, to these machines: its stanza
    # is left out, and the sources come from the main archive and its updates.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } !/Suites:[^\n]*-security/ { sub(/Types: deb(\n|$)/, "Types: deb-src\n"); print }' \
      "$system_sources" >"$dir/sources.list.d/debian-src.sources.new"
    if ! cmp -s "$dir/sources.list.d/debian-src.sources.new" "$dir/sources.list.d/debian-src.sources"; then
      mv "$dir/sources.list.d/debian-src.sources.new" "$dir/sources.list.d/debian-src.sources"
      rm -f "$dir/lists/"*_Sources* 2>/dev/null || true
    else
      rm "$dir/sources.list.d/debian-src.sources.new"
    fi
    have_lists() { [[ -n "$(find "$dir/lists" -maxdepth 1 -name '*_Sources*' -print -quit)" ]]; }
    # apt leaves a list it found unchanged as it was: the time of the last fetch is kept apart.
    [[ -n "$(find "$dir" -maxdepth 1 -name fetched -mtime -1 -print -quit)" ]] && have_lists && exit 0
    say "fetching the source package lists"
    # apt-get update succeeds even when it reached no server; the lists say whether it did.
    if apt-get "${debian_apt_options[@]}" update >"$dir/update.log" 2>&1 && ! grep -q '^[WE]:' "$dir/update.log" \
      && have_lists; then
      touch "$dir/fetched"
      exit 0
    fi
    if ! have_lists; then
      say "could not fetch the source package lists (the end of $dir/update.log: $(tail -1 "$dir/update.log"))"
      exit 1
    fi
    say "could not refresh the source lists; using the ones fetched before"
  ) 8>"$dir/.lock"
}

# Prints the version apt would fetch of source package $1.
debian_source_version() {
  local dsc v
  dsc=$(apt-get "${debian_apt_options[@]}" source --print-uris --only-source "$1" 2>/dev/null | awk '/\.dsc /{print $2}')
  [[ -n "$dsc" ]] || { say "no source package $1 in the archive"; return 1; }
  v="${dsc#"$1"_}"
  echo "${v%.dsc}"
}

# Fetches source package $1 at version $2 and unpacks it, its Debian patches applied, into folder
# $3; prints the folder it made there. Its log is $3/$1.log.
debian_source_unpack() {
  local pkg="$1" version="$2" into="$3" upstream
  mkdir -p "$into"
  if ! (cd "$into" && apt-get "${debian_apt_options[@]}" source --only-source "$pkg" >"$into/$pkg.log" 2>&1); then
    say "could not fetch the source package $pkg (the end of $into/$pkg.log: $(tail -1 "$into/$pkg.log"))"
    return 1
  fi
  upstream="${version#*:}"
  echo "$into/$pkg-${upstream%-*}"
}
