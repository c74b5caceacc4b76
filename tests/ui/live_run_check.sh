#!/usr/bin/env bash
# Runs the live-window test (live_run_test.cc) on a real X11 server under xvfb-run, and keeps its
# screenshots of the progress dialog and of the report in the given folder.
# Usage: live_run_check.sh <ui_live_tests executable> <folder for the screenshots>
# Exits 77 (skipped) when xvfb-run is missing.
set -euo pipefail
program=$1
shots=$2
command -v xvfb-run > /dev/null || { echo "skipped: xvfb-run is not installed"; exit 77; }
mkdir -p "$shots"
# In a sanitizer build, what the system's libraries keep until exit is not reported as a leak.
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/x11_leaks.supp"
# The X11 platform, even when the tests around run on the offscreen one. Its own range of display
# numbers: a server of the X11 test before may still be going away.
HTMLBATCH_SHOT_DIR=$shots QT_QPA_PLATFORM=xcb \
  xvfb-run -a -n 110 -s "-screen 0 1024x768x24 -noreset" \
  bash -c '"$1" && exec "$2"' waiter "$here/../support/wait_for_x11.sh" "$program"
echo "screenshots in $shots: progress_dialog.png, report.png, preview.png"
