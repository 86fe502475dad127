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
    # Only a server this script started is stopped.
    if [ -f "$pidfile" ]; then
      guard="$(cat "$pidfile")"
      kill "$guard" 2>/dev/null || true
      rm -f "$pidfile"
      # the guardian stops its server; wait for the port to close
      for _ in $(seq 1 50); do
        if ! listening; then exit 0; fi
        sleep 0.1
      done
      pkill -P "$guard" 2>/dev/null || true
      pkill -x firebird 2>/dev/null || true
    fi
    ;;
  *)
    echo "uso: fbserver.sh start|stop" >&2
    exit 64
    ;;
esac
