#!/usr/bin/env bash
# Starts or stops Debian's Firebird 3 server on 127.0.0.1:3050 for the tests
# that need a real server. Debian's service does not start inside a container,
# so the guardian is started by hand and stopped by its process id.
#   fbserver.sh start   prints nothing; exits 0 once the port answers
#   fbserver.sh stop
set -euo pipefail
pidfile="${QV_FBSERVER_PIDFILE:-/tmp/quorvane-fbguard.pid}"

listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

case "${1:-}" in
  start)
    if listening; then exit 0; fi
    /usr/sbin/fbguard -daemon -forever -pidfile "$pidfile"
    for _ in $(seq 1 100); do
      if listening; then exit 0; fi
      sleep 0.1
    done
    echo "O servidor Firebird não respondeu em 127.0.0.1:3050" >&2
    exit 1
    ;;
  stop)
    # Only the server this script started is stopped: its guardian, by the
    # process id it wrote, and the server the guardian runs (its child).
    # Any other Firebird server on the machine is left alone.
    if [ -f "$pidfile" ]; then
      guard="$(cat "$pidfile")"
      rm -f "$pidfile"
      case "$guard" in ''|*[!0-9]*) exit 0 ;; esac
      children="$(pgrep -P "$guard" 2>/dev/null || true)"
      kill "$guard" 2>/dev/null || true
      # the guardian stops its server; wait for both to end
      for _ in $(seq 1 50); do
        alive=0
        for p in "$guard" $children; do
          if kill -0 "$p" 2>/dev/null; then alive=1; fi
        done
        if [ "$alive" = 0 ]; then exit 0; fi
        sleep 0.1
      done
      for p in $children; do kill "$p" 2>/dev/null || true; done
    fi
    ;;
  *)
    echo "uso: fbserver.sh start|stop" >&2
    exit 64
    ;;
esac
