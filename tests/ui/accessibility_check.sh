#!/usr/bin/env bash
# Starts htmlbatch on a real X11 server (xvfb-run) in a session of its own with the accessibility
# bus (dbus-run-session, at-spi-bus-launcher), and reads its window and its confirmation as a
# screen reader does, through AT-SPI (atspi_walk.py, pyatspi): every interactive control must have
# a name. Prints the controls it walked, role and name.
# Usage: accessibility_check.sh <htmlbatch executable>
# Exits 77 (skipped) when xvfb-run, dbus-run-session, the bus launcher or pyatspi is missing.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || { echo "skipped: at-spi-bus-launcher is not installed"; exit 77; }
for tool in xvfb-run dbus-run-session xwininfo; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
# pyatspi comes with the system's Python, which an interpreter of the user's may hide.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2> /dev/null || { echo "skipped: pyatspi is not installed"; exit 77; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf '<HTML><BODY>\r\n<!-- a -->\r\n</BODY></HTML>\r\n' > "$folder/index.htm"
mkdir "$folder/images"
# A page large enough that its run shows the progress dialog for a while: 600 MB of lines, each
# with a comment to remove. (yes ends on a broken pipe once head has enough.) Four more names for
# it, hard links that cost no room and no time to make, so that the run lasts a while also where
# a page of this size converts in well under a second.
{ yes $'<p>a line of a large page <!-- with a comment --> in it</p>\r' || true; } |
  head -c 600000000 > "$folder/page.html"
for copy in 2 3 4 5; do ln "$folder/page.html" "$folder/page$copy.html"; done

# Inside the X server and the session bus: the accessibility bus, then the window, then the walk.
cat > "$folder/inside.sh" <<'INSIDE'
set -u
program=$1; folder=$2; launcher=$3; python=$4; here=$5
"$here/../support/wait_for_x11.sh" || exit 1
"$launcher" --launch-immediately > "$folder/bus.txt" 2>&1 &
bus=$!
cd "$folder"
# The X11 platform, even when the tests around run on the offscreen one; the accessibility tree
# exposed whether or not a screen reader has asked for it.
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2> "$folder/stderr.txt" &
pid=$!
"$python" "$here/atspi_walk.py" "$folder"
status=$?
if ! kill -0 "$pid" 2> /dev/null; then echo "htmlbatch ended early:"; cat "$folder/stderr.txt"; status=1; fi
kill "$pid" "$bus" 2> /dev/null
wait "$pid" "$bus" 2> /dev/null
exit $status
INSIDE

# A display number of its own, drawn from a range no other X11 test uses: a server of a test before
# (this one run again, say) may still be going away and answer on the number it had. -noreset: the
# server would otherwise reset each time its last client leaves (the waiter, the bus launcher), and
# refuse the window that connects just then.
xvfb-run -a -n $((200 + RANDOM % 40)) -s "-screen 0 1024x768x24 -noreset" \
  dbus-run-session -- bash "$folder/inside.sh" "$program" "$folder" "$launcher" "$python" "$here"
