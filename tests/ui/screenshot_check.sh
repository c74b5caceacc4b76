#!/usr/bin/env bash
# Starts htmlbatch on a real X11 server (xvfb-run) in a small folder of pages, takes a screenshot
# of the screen and checks that the window was drawn: its area holds many colours, not one.
# Usage: screenshot_check.sh <htmlbatch executable> <screenshot file>
# Exits 77 (skipped) when xvfb-run or the X and image tools are missing.
set -euo pipefail
program=$1
shot=$2
for tool in xvfb-run xwininfo import convert; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf '<HTML><BODY>\r\n</BODY></HTML>\r\n' > "$folder/index.htm"
printf 'x\r\n' > "$folder/page.html"
mkdir "$folder/images"

# Inside the X server: start the window in the folder, wait for it to be mapped (its title is the
# folder) and painted, then save the screen.
cat > "$folder/inside.sh" <<'INSIDE'
set -u
program=$1; shot=$2; folder=$3; waitForX11=$4
"$waitForX11" || exit 1
cd "$folder"
# The X11 platform, even when the tests around run on the offscreen one.
QT_QPA_PLATFORM=xcb "$program" 2> "$folder/stderr.txt" &
pid=$!
ok=1
for _ in $(seq 1 300); do
  if ! kill -0 "$pid" 2> /dev/null; then echo "htmlbatch ended early:"; cat "$folder/stderr.txt"; break; fi
  if xwininfo -root -tree | grep -qF "\"$folder\""; then
    import -window root "$shot" 2> /dev/null || true
    colours=$(convert "$shot" -crop 501x548+0+0 -format '%k' info: 2> /dev/null || echo 0)
    if [ "$colours" -gt 16 ]; then ok=0; break; fi
  fi
  sleep 0.1
done
kill "$pid" 2> /dev/null || true
exit $ok
INSIDE

waitForX11="$(cd "$(dirname "$0")" && pwd)/../support/wait_for_x11.sh"
if xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash "$folder/inside.sh" "$program" "$shot" "$folder" \
  "$waitForX11"; then
  echo "window drawn; screenshot in $shot"
else
  echo "no window was drawn (screenshot, if any, in $shot)"
  exit 1
fi
