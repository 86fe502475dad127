#!/usr/bin/env bash
# Installs what is missing, builds, starts a Firebird server on loopback for
# the multi-workstation tests, runs the whole test suite with ctest and stops
# the server again.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BUILD_DIR:-$here/build}"

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"

# The server's databases live in a folder the firebird user can write.
export QV_FB_SERVER=127.0.0.1
export QV_FB_SERVER_DIR="$(mktemp -d /tmp/quorvane-fbtest.XXXXXX)"
chown firebird:firebird "$QV_FB_SERVER_DIR" 2>/dev/null || chmod 0777 "$QV_FB_SERVER_DIR"
# The administrator password the Debian package generated.
if [ -r /etc/firebird/3.0/SYSDBA.password ]; then
  # shellcheck disable=SC1091
  . /etc/firebird/3.0/SYSDBA.password
  export ISC_USER ISC_PASSWORD
fi

started=0
if ! (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
  "$here/scripts/fbserver.sh" start
  started=1
fi
cleanup() {
  if [ "$started" = 1 ]; then "$here/scripts/fbserver.sh" stop; fi
  rm -rf "$QV_FB_SERVER_DIR"
}
trap cleanup EXIT

cd "$build"
ctest --output-on-failure --timeout 1200 -j1 "$@"
