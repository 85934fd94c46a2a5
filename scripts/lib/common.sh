# Shared by scripts/run and scripts/test: the Debian packages the build needs,
# installed only when missing, and the CMake configure-and-build step.

BRENVIK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

BRENVIK_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev libgl-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  fonts-liberation2 poppler-utils libxml2-utils xvfb libsqlite3-dev
)

brenvik_install_packages() {
  local missing=() p
  for p in "${BRENVIK_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root or sudo to install ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# brenvik_build DIR BUILD_TYPE SANITIZE [extra cmake args...]
# Warnings are errors in every tree these scripts build.
brenvik_build() {
  local dir=$1 type=$2 san=$3
  shift 3
  cmake -S "$BRENVIK_ROOT" -B "$BRENVIK_ROOT/$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE="$type" -DBRENVIK_SANITIZE="$san" -DBRENVIK_WERROR=ON "$@" >/dev/null
  cmake --build "$BRENVIK_ROOT/$dir" --parallel "$(nproc)"
}
