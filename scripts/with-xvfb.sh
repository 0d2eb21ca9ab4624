#!/usr/bin/env bash
# with-xvfb.sh COMMAND [ARG...]: runs COMMAND with an X display, which Wine
# needs for windows and message boxes. A working $DISPLAY is used as it is;
# otherwise a private Xvfb is started on a free display number, COMMAND runs
# against it, and the server is stopped afterwards. COMMAND's exit status is
# the script's.
set -euo pipefail

if [ "$#" -eq 0 ]; then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi

# -displayfd: the server picks a free display number itself and writes it
# once it accepts connections, so there is neither a race for the number nor
# a guess at how long the start takes.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null; }
xvfb_pid=$XVFB_PID
stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}
trap stop_xvfb EXIT
trap 'exit 130' INT TERM

display=""
if ! read -r -t 30 -u "${XVFB[0]}" display || [ -z "$display" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  exit 1
fi

status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"
