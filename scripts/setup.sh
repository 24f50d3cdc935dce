# shellcheck shell=bash
# Sourced by the other scripts: enters the project's root folder, and offers what sets up a Debian 12 machine.

cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit

fail() {
  echo "$0: $*" >&2
  exit 1
}

is_installed() { [[ $(dpkg-query --show --showformat='${db:Status-Status}\n' "$1" 2>/dev/null) =~ (^|$'\n')installed ]]; }

as_root() {
  if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

apt_install() {
  if [[ $* == *:i386* ]]; then as_root dpkg --add-architecture i386 || return; fi
  as_root apt-get -qq update &&
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -qq install --no-install-recommends "$@" >/dev/null
}

# install_packages PACKAGE... installs those of the packages that are missing.
install_packages() {
  if ! command -v dpkg-query >/dev/null; then
    echo "This is not Debian. Going on in the hope that the equivalents of these are installed: $*"
    return
  fi
  local package missing=()
  for package in $(printf '%s\n' "$@" | sort -u); do
    is_installed "$package" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  echo "Installing: ${missing[*]}"
  apt_install "${missing[@]}" && return
  local commands="apt-get update && apt-get install ${missing[*]}"
  if [[ ${missing[*]} == *:i386* ]]; then commands="dpkg --add-architecture i386 && $commands"; fi
  fail "could not install the missing packages. As root, run:"$'\n'"  $commands"
}

# preset_packages PRESET prints the packages that it takes to build a preset and to run its programs, or, for fuzz, those
# of scripts/fuzz.
preset_packages() {
  echo cmake ninja-build patch
  # Node.js from elsewhere brings its own npm, and conflicts with Debian's.
  command -v npm >/dev/null || echo npm ca-certificates
  case $1 in
    win32) echo g++-mingw-w64-i686-posix ;;&
    win64) echo g++-mingw-w64-x86-64-posix ;;&
    win32 | win64) echo libz-mingw-w64-dev googletest wine wine64 wine32:i386 wine32-preloader:i386 qemu-user ;;
    release) echo libbenchmark-dev fp-compiler ;;&
    fuzz) echo clang-14 libclang-rt-14-dev llvm-14 ;;&
    *) echo g++ zlib1g-dev libgtest-dev libgmock-dev libssl-dev libsqlite3-0 libsqlite3-dev libsqlcipher0 locales ;;
  esac
}

# set_up PRESET [PACKAGE...] installs what the preset needs, and any further packages.
set_up() {
  # shellcheck disable=SC2046 # The list is meant to be split.
  install_packages $(preset_packages "$1") "${@:2}"
}

# build PRESET [TARGET...] configures a preset and builds it, or some targets of it.
build() {
  local preset=$1
  shift
  cmake --preset "$preset" --log-level=WARNING && cmake --build --preset "$preset" ${1:+--target "$@"}
}

# sources FIND_TEST... prints the project's files that pass a test of find(1), each ended by a zero byte.
sources() { find . \( -path ./build -o -name '.?*' \) -prune -o \( "$@" \) -print0; }
