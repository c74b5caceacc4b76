#!/usr/bin/env bash
# Starts the real htmlbatch with a FOLDER on a real X11 server (xvfb-run) and checks which folder
# the window opened on, by its title, and what it said on standard error: a folder it can open is
# opened; a missing one is named in one line and the window opens on the current folder.
# Usage: start_folder_check.sh <htmlbatch executable>
# Exits 77 (skipped) when xvfb-run or xwininfo is missing.
set -euo pipefail
program=$1
for tool in xvfb-run xwininfo; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/here" "$scratch/site" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"  # as a desktop session sets it, so Qt has nothing to say
printf 'x\r\n' > "$scratch/site/page.htm"

# Inside the X server: for each case start the window in the folder "here", wait until a window
# titled as wanted is mapped (or the program ends), compare standard error, end the program.
cat > "$scratch/inside.sh" <<'INSIDE'
set -u
program=$1; scratch=$2; waitForX11=$3
"$waitForX11" || exit 1
here="$scratch/here"
# argument | title wanted | standard error wanted
cases=(
  "$scratch/site|$scratch/site|"
  "../site/|$scratch/site|"
  "$scratch/nowhere|$here|htmlbatch: cannot open $scratch/nowhere: No such file or directory"
  "$scratch/site/page.htm|$here|htmlbatch: cannot open $scratch/site/page.htm: Not a directory"
)
failures=0
cd "$here"
for row in "${cases[@]}"; do
  IFS='|' read -r argument title wantErr <<< "$row"
  QT_QPA_PLATFORM=xcb "$program" "$argument" 2> "$scratch/err" &
  pid=$!
  shown=no
  for _ in $(seq 1 300); do
    if xwininfo -root -tree | grep -qF "\"$title\": (\"htmlbatch\""; then shown=yes; break; fi
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  alive=no; kill -0 "$pid" 2> /dev/null && alive=yes
  kill "$pid" 2> /dev/null; wait "$pid" 2> /dev/null
  if [ "$shown" != yes ] || [ "$alive" != yes ] || [ "$(cat "$scratch/err")" != "$wantErr" ]; then
    echo "FAILED: htmlbatch $argument (in $here)"
    echo "  window titled $title shown: $shown; still running: $alive"
    echo "  windows:"; xwininfo -root -tree | grep htmlbatch | sed 's/^/    /'
    echo "  standard error:"; sed 's/^/    /' "$scratch/err"
    failures=$((failures + 1))
  fi
done
echo "$((${#cases[@]} - failures)) of ${#cases[@]} start folders as expected"
[ "$failures" -eq 0 ]
INSIDE

# Its own range of display numbers: a server of the X11 test before may still be going away.
# -noreset: the server does not reset when one start's window closes, which would refuse the next.
xvfb-run -a -n 120 -s "-screen 0 800x600x24 -noreset" bash "$scratch/inside.sh" "$program" "$scratch" \
  "$(cd "$(dirname "$0")" && pwd)/../support/wait_for_x11.sh"
