#!/usr/bin/env bash
# jack.sh start|stop: a JACK server with the dummy driver for the end-to-end tests.
# The server runs synchronously (-S): it waits for every client each cycle, so a client that runs late on a
# busy machine neither loses MIDI nor has its last buffer delivered twice, as the asynchronous mode does.
set -euo pipefail
pidfile="${TMPDIR:-/tmp}/veloran-jackd.pid"
log="${TMPDIR:-/tmp}/veloran-jackd.log"
# JACK allows only a few servers per machine; while other servers hold them all, wait this long for one.
wait_for_slot="${VELORAN_JACK_WAIT:-300}"
case "${1:-}" in
  start)
    if command -v jack_lsp >/dev/null && jack_lsp >/dev/null 2>&1; then
      echo "JACK server already running"; exit 0
    fi
    deadline=$((SECONDS + wait_for_slot))
    while :; do
      # No audio device is reserved over D-Bus: the dummy driver needs none.
      JACK_NO_AUDIO_RESERVATION=1 jackd -S --no-realtime -d dummy -r 48000 -p 1024 >"$log" 2>&1 &
      echo $! >"$pidfile"
      for _ in $(seq 50); do
        jack_lsp >/dev/null 2>&1 && { echo "JACK server started"; exit 0; }
        kill -0 "$(cat "$pidfile")" 2>/dev/null || break
        sleep 0.1
      done
      if grep -q "Too many servers already active" "$log" && [ "$SECONDS" -lt "$deadline" ]; then
        echo "JACK refuses another server: too many servers already active on this machine; waiting for one to end"
        rm -f "$pidfile"
        sleep 2
        continue
      fi
      break
    done
    echo "JACK server did not start:"; cat "$log"
    if [ -f "$pidfile" ]; then
      kill "$(cat "$pidfile")" 2>/dev/null || true
      rm -f "$pidfile"
    fi
    exit 1
    ;;
  stop)
    if [ -f "$pidfile" ]; then
      kill "$(cat "$pidfile")" 2>/dev/null || true
      rm -f "$pidfile"
    fi
    ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
