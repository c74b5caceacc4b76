#!/usr/bin/env bash
# Waits until the X server of DISPLAY answers (at most ten seconds), so a program started under
# xvfb-run on a busy machine does not find the server not yet listening. Exits 1 when it never does.
for _ in $(seq 1 100); do
  xwininfo -root > /dev/null 2>&1 && exit 0
  sleep 0.1
done
echo "the X server of DISPLAY=${DISPLAY:-} does not answer" >&2
exit 1
