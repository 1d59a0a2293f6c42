# Sourced by the scripts. ensure_packages PACKAGE...: installs the Debian packages that are not
# installed yet, as root or through sudo. When that is not possible it prints the command to run as
# root and stops the script.

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0

  local line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  if ! command -v apt-get >/dev/null; then
    echo "These Debian 12 packages are needed and apt-get is not available: ${missing[*]}" >&2
    exit 1
  fi
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      printf 'Missing packages: %s\nsudo is not installed. As root (su -), run:\n  %s\nthen run the script again.\n' \
        "${missing[*]}" "$line" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  if ! { "${as_root[@]}" apt-get update -qq &&
         "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
           apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; then
    printf '\nThe packages could not be installed. As root (su -, or sudo if you may use it), run:\n  %s\nthen run the script again.\n' \
      "$line" >&2
    exit 1
  fi
}

# What building and running the tests need (offscreen Qt platform, GoogleTest).
ensure_build_packages() {
  ensure_packages cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev \
                  libgl-dev libgtest-dev qt6-qpa-plugins libmosquitto-dev mosquitto
}
