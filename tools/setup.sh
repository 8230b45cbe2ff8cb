# Shared set-up of run.sh and test.sh: make sure the Debian packages are there, then nothing else.
# Sourced, not run.

KX_PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev libgl-dev
  libxcb1-dev  # the clipboard probes' own connection to the display
  qt6-base-private-dev  # the tests queue keys, clicks and close requests through Qt's window-system interface
  libgtest-dev libgmock-dev libbenchmark-dev libboost-math-dev
  libgsl-dev
  xvfb xauth fonts-dejavu-core fonts-liberation2
  xdotool  # right clicks through the window system into the office's window (with Writer's window variant)
  locales  # the locale sources: a test compiles a decimal-comma locale from them
  breeze-icon-theme adwaita-icon-theme libqt6svg6  # the icon themes and the engine that draws their SVG files
  libreoffice-dev poppler-utils  # the Writer plug-in's SDK; PDF pages of the report tests as pictures
  clang-14 libclang-rt-14-dev  # the fuzz targets: clang with the libFuzzer and sanitizer runtimes
  lld  # the test trees' linker
)

# Writer itself, in one of two variants that conflict (installing one removes the other). The program shows
# its reports in the variant with a user interface (libreoffice-writer): run.sh asks for that one ("gui"),
# replacing the variant without one, in which a report is written into a document nobody sees. The tests read
# their reports back from a headless office of their own and take either, adding the variant without a user
# interface only when no Writer is installed at all.
kx_writer_installed() {  # kx_writer_installed [gui]
  local p variants=(libreoffice-writer libreoffice-writer-nogui)
  [ "${1:-}" = gui ] && variants=(libreoffice-writer)
  for p in "${variants[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] && return 0
  done
  return 1
}

kx_ensure_packages() {  # kx_ensure_packages [gui]: "gui" for a Writer that shows documents
  local missing=()
  local p
  for p in "${KX_PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ "${1:-}" = gui ]; then
    kx_writer_installed gui || missing+=(libreoffice-writer)
  else
    kx_writer_installed || missing+=(libreoffice-writer-nogui)
  fi
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Kurvex needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  echo "Installing ${missing[*]} ..."
  export DEBIAN_FRONTEND=noninteractive
  # An outdated package list fails the install; refresh it once and try again.
  if ! apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1; then
    apt-get update -qq >/dev/null && apt-get install -y -qq "${missing[@]}" >/dev/null || {
      echo "apt-get could not install: ${missing[*]}" >&2
      return 1
    }
  fi
}

# Configures (once) and builds a tree: kx_build DIR [cmake options...]
kx_build() {
  kx_build_target "$1" all "${@:2}"
}

# The same for some targets of the tree: kx_build_target DIR "TARGET..." [cmake options...]
kx_build_target() {
  local dir=$1 targets
  read -ra targets <<<"$2"
  shift 2
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return 1
  else
    cmake "$dir" "$@" >/dev/null || return 1
  fi
  cmake --build "$dir" --target "${targets[@]}" -- --quiet
}
