# Sourced by the scripts that need Debian packages. install_missing_packages <package...> installs those of its
# arguments that are not installed yet: directly when running as root, through sudo otherwise.
install_missing_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ "${#missing[@]}" -gt 0 ] || return 0

  # env carries the setting through sudo whatever its policy on the environment.
  local as_root=(env DEBIAN_FRONTEND=noninteractive)
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo "${as_root[@]}"); fi
  echo "installing ${missing[*]}" >&2
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# How many jobs a build or a test run uses: KEST_JOBS, else every processor.
build_jobs() {
  echo "${KEST_JOBS:-$(nproc)}"
}
