#!/usr/bin/env bash
# Starts the real htmlbatch with command lines and environments under which it must end before a
# window is shown, and checks its exit status, the first line of standard output and every line of
# standard error. No X server runs here: --help and --version must not need one, and a missing
# display must end in one line and status 1, never in an abort.
# Usage: command_line_check.sh <htmlbatch executable> <version>
set -uo pipefail
program=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
nodisplay="htmlbatch: no display to show the window on"
noserver=":65000"  # a display number no X server listens on

# environment | arguments | exit status | first line of standard output | standard error
cases=(
  "|--version|0|htmlbatch $version|"
  "|--help|0|Usage: htmlbatch [--edits FILE] [FOLDER]|"
  "DISPLAY=$noserver|-h|0|Usage: htmlbatch [--edits FILE] [FOLDER]|"
  "|--bogus|2||htmlbatch: unknown option --bogus\nTry 'htmlbatch --help'."
  "|one two|2||htmlbatch: only one FOLDER may be given\nTry 'htmlbatch --help'."
  "||1||$nodisplay (DISPLAY and WAYLAND_DISPLAY are not set)"
  "DISPLAY=$noserver||1||$nodisplay (none could be opened with DISPLAY=$noserver)"
  "QT_QPA_PLATFORM=xcb||1||$nodisplay (none could be opened with QT_QPA_PLATFORM=xcb)"
  "WAYLAND_DISPLAY=wayland-65000||1||$nodisplay (none could be opened with WAYLAND_DISPLAY=wayland-65000)"
  "DISPLAY=$noserver|/nowhere|1||htmlbatch: cannot open /nowhere: No such file or directory\n$nodisplay (none could be opened with DISPLAY=$noserver)"
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r environment arguments status firstOut wantErr <<< "$row"
  read -ra envs <<< "$environment"
  read -ra args <<< "$arguments"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${envs[@]}" \
    "$program" "${args[@]}" > "$scratch/out" 2> "$scratch/err"
  got=$?
  want=$(printf '%b' "$wantErr")
  if [ "$got" != "$status" ] || [ "$(head -n 1 "$scratch/out")" != "$firstOut" ] ||
     [ "$(cat "$scratch/err")" != "$want" ]; then
    echo "FAILED: [$environment] htmlbatch $arguments"
    echo "  exit status $got, wanted $status"
    echo "  standard output: $(head -n 1 "$scratch/out")"
    echo "  standard error:"; sed 's/^/    /' "$scratch/err"
    failures=$((failures + 1))
  fi
done
echo "$((${#cases[@]} - failures)) of ${#cases[@]} command lines as expected"
[ "$failures" -eq 0 ]
