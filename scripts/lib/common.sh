# Shared by the scripts: where things are, and installing what a new Debian 12 machine lacks.

set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${VEXOR_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vexor}

build_packages=(g++ cmake ninja-build ccache pkg-config python3 clang lld libbenchmark-dev libpng-dev
    zlib1g-dev libjpeg-dev libcurl4-openssl-dev libpcre3-dev libgl-dev libegl-dev libc++-14-dev-wasm32 wasi-libc)
windows_packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev nasm wine wine64
    libgl1 libgl1-mesa-dri libglx-mesa0)
test_packages=(googletest libgtest-dev libgmock-dev libclang-rt-dev llvm python3-pytest
    libegl-mesa0 xvfb xauth openbox pulseaudio pulseaudio-utils xdotool xclip x11-apps
    ffmpeg imagemagick sox zip openssl ca-certificates nodejs dante-server)
lint_packages=(git clang-format clang-tidy)

say() { printf '\033[1m== %s\033[0m\n' "$*" >&2; }

as_root() {
    if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# Installs those of the named Debian packages that are missing.
require_packages() {
    local package missing=()
    for package; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    say "Installing missing packages: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build PRESET [TARGET...]
build() {
    local preset=$1
    shift
    [[ $preset != windows ]] || "$root/scripts/lib/windows-libraries"
    say "Building $preset"
    [[ -f $root/build/$preset/build.ninja ]] || cmake -S "$root" --preset "$preset" --log-level=WARNING
    cmake --build "$root/build/$preset" ${1:+--target "$@"}
}

export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="

# Makes a Wine prefix at the given path. Wine takes long over a new one, so the first is kept as a template, whose
# programs and libraries every copy links to.
clone_wine_prefix() {
    local template lock
    template=$cache/$(wine --version 2>/dev/null | cut -d' ' -f1)
    mkdir -p "$cache"
    exec {lock}>"$template.lock"
    flock "$lock"
    if [[ ! -f $template/complete ]]; then
        say "Preparing Wine (once)"
        rm -rf "$template"
        WINEPREFIX=$template DISPLAY='' wineboot --init >/dev/null 2>&1 {lock}>&-
        WINEPREFIX=$template wineserver --wait
        touch "$template/complete"
    fi
    exec {lock}>&-
    cp -as "$template" "$1"
    cp --remove-destination "$template"/*.reg "$template/.update-timestamp" "$1"
}
