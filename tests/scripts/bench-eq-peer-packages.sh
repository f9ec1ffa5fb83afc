#!/usr/bin/env bash
# scripts/bench-eq-peer installs the peer's packages as root without sudo and as any other user through sudo, then
# runs to its figures. Every command that would install or measure something is a stub here.
#   bench-eq-peer-packages.sh <repository>
set -euo pipefail
repo="${1:?usage: bench-eq-peer-packages.sh <repository>}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build/bench/eq"

stub() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" > "$1"
  chmod +x "$1"
}
stub "$work/bin/dpkg-query" 'exit 1'
stub "$work/bin/id" 'echo "$STUB_UID"'
stub "$work/bin/apt-get" 'echo "${DEBIAN_FRONTEND:-interactive} apt-get $*" >> "$STUB_LOG"'
stub "$work/bin/sudo" 'echo "sudo $*" >> "$STUB_LOG"; exec "$@"'
stub "$work/bin/sox" 'exit 0'
stub "$work/bin/lv2file" 'sleep 0.02'
stub "$work/build/bench/eq/kest_brenmor_wav" 'sleep 0.02'

failures=0
check() {
  if ! grep -q -- "$2" "$3"; then
    echo "FAIL ($1): no line with \"$2\" in" >&2
    cat "$3" >&2
    failures=$((failures + 1))
  fi
}

for uid in 0 1000; do
  log="$work/log-$uid"
  out="$work/out-$uid"
  : > "$log"
  if ! STUB_UID=$uid STUB_LOG="$log" KEST_PEER_ROUNDS=1 PATH="$work/bin:$PATH" \
    "$repo/scripts/bench-eq-peer" "$work/build" > "$out" 2>&1; then
    echo "FAIL (uid $uid): bench-eq-peer stopped" >&2
    cat "$out" >&2
    failures=$((failures + 1))
    continue
  fi
  check "uid $uid" "eq_ratio_brenmor_on_to_fil4" "$out"
  check "uid $uid" "noninteractive apt-get install -y -qq --no-install-recommends x42-plugins lv2file" "$log"
  if [ "$uid" -eq 0 ]; then
    if grep -q "^sudo" "$log"; then
      echo "FAIL (root): sudo was used" >&2
      failures=$((failures + 1))
    fi
  else
    check "uid $uid" "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install" "$log"
  fi
done
exit $failures
