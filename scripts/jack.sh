#!/usr/bin/env bash
# jack.sh start|stop: a JACK server with the dummy driver for the end-to-end tests.
set -euo pipefail
pidfile="${TMPDIR:-/tmp}/veloran-jackd.pid"
case "${1:-}" in
  start)
    if command -v jack_lsp >/dev/null && jack_lsp >/dev/null 2>&1; then
      echo "JACK server already running"; exit 0
    fi
    # No audio device is reserved over D-Bus: the dummy driver needs none.
    JACK_NO_AUDIO_RESERVATION=1 jackd --no-realtime -d dummy -r 48000 -p 1024 >"${TMPDIR:-/tmp}/veloran-jackd.log" 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 50); do
      jack_lsp >/dev/null 2>&1 && { echo "JACK server started"; exit 0; }
      sleep 0.1
    done
    echo "JACK server did not start:"; cat "${TMPDIR:-/tmp}/veloran-jackd.log"; exit 1
    ;;
  stop)
    if [ -f "$pidfile" ]; then
      kill "$(cat "$pidfile")" 2>/dev/null || true
      rm -f "$pidfile"
    fi
    ;;
  *) echo "usage: $0 start|stop"; exit 2 ;;
esac
