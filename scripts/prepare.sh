# Shared by ./run and ./test: installs the Debian packages that are missing and
# builds the project into build/. Sourced, not run.

# The few names that differ between releases, chosen here from the release the
# machine runs; every other list holds for both.
zintello_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case "$zintello_release" in
  bookworm)
    # Debian 12: the web engine is Qt WebKit.
    zintello_release_build_packages=(libqt5webkit5-dev)
    ;;
  trixie)
    # Debian 13 has no Qt WebKit: the packages of its web engine go here.
    zintello_release_build_packages=()
    ;;
  *)
    echo "Not Debian 12 or 13: trying Debian 12's package names." >&2
    zintello_release_build_packages=(libqt5webkit5-dev)
    ;;
esac

zintello_build_packages=(
  cmake make g++ pkg-config python3
  qtbase5-dev libqt5x11extras5-dev libx11-dev libx11-xcb-dev libxext-dev libxss-dev libxfixes-dev zlib1g-dev
  qttools5-dev qttools5-dev-tools qttranslations5-l10n
  libglib2.0-bin dconf-gsettings-backend gsettings-desktop-schemas librsvg2-bin
  qtbase5-private-dev qtwayland5-private-dev libqt5waylandclient5-dev libwayland-dev libwayland-bin libxkbcommon-dev
  qtwayland5 wayland-protocols plasma-wayland-protocols
  "${zintello_release_build_packages[@]}"
)
zintello_session_packages=(xvfb x11-utils xdotool imagemagick openbox tint2)

install_missing_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local started=$SECONDS
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  # One unknown name would stop apt with a message that hides which list holds it.
  local unknown=()
  for package in "${missing[@]}"; do
    apt-cache show --no-all-versions "$package" >/dev/null 2>&1 || unknown+=("$package")
  done
  if [ ${#unknown[@]} -ne 0 ]; then
    echo "No such package in this release ($zintello_release): ${unknown[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
  echo "Installed in $((SECONDS - started)) s"
}

build_zintello() {
  local started=$SECONDS
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)"
  echo "Built in $((SECONDS - started)) s"
}
