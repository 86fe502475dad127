#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database when there is
# none, writes the configuration file and starts the application.
#   QV_DATA_DIR   the laboratory's data folder (default ~/quorvane)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BUILD_DIR:-$here/build}"
data="${QV_DATA_DIR:-$HOME/quorvane}"
database="$data/banco/quorvane.fdb"

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"

mkdir -p "$data/banco"
if [ ! -f "$database" ]; then
  echo "Criando o banco de demonstração em $database"
  "$build/bin/quorvane-admin" demo "$database" --reports "$here/reports/"
fi

# The configuration beside the executable: an empty server opens the file
# through the embedded engine. It holds a password field: owner only.
ini="$build/bin/quorvane.ini"
if [ ! -f "$ini" ]; then
  umask 077
  cat > "$ini" <<INI
[config]
computador=
banco=$database
usuario=SYSDBA
senha=
INI
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Não há tela gráfica nesta sessão (DISPLAY vazio); rode $build/bin/quorvane numa sessão gráfica." >&2
  exit 1
fi
exec "$build/bin/quorvane"
