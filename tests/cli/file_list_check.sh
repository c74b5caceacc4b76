#!/usr/bin/env bash
# htmlbatch-cli with file lists, kept edits and split runs, as a user drives it from a shell: the
# same site converted by -r, by a NUL-separated list from find, by four shards of that list run at
# once into the same output folders, by GNU parallel spreading the list over local jobs, and by an
# edits file written with --print-edits must give the same outputs, byte for byte.
# Usage: file_list_check.sh <htmlbatch-cli>
set -uo pipefail
cli=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
edits=(--remove-comments --replace cat dog --replace 中文 漢字 --anchor '</body>'
       --insert-before '<footer>kept</footer>')

# A site of 30 folders, some nested, with LF, CR LF, Big5 pages and names with spaces.
site="$scratch/site"
for i in $(seq 1 30); do
  folder="$site/part $i"
  [ $((i % 3)) -eq 0 ] && folder="$site/part $((i - 1))/deeper $i"
  mkdir -p "$folder"
  printf '<p>cat %d<!-- note --></p>\n</body>\n' "$i" > "$folder/lf page.htm"
  printf '<p>cat</p>\r\n<p>中文</p>\r\n</body>\r\n' > "$folder/crlf.htm"
  printf '<meta charset=big5><p>\xa4\xa4\xa4\xe5 cat</p>\r\n' > "$folder/big5.htm"
done
printf '<p>top cat</p>\n' > "$site/index.htm"

copy() { rm -rf "$scratch/$1"; cp -a "$site" "$scratch/$1"; }
# The outputs of a converted copy, each with its bytes' digest, by path.
outputs() { (cd "$scratch/$1" && find . -path '*/1/*' -type f -print0 | sort -z |
             xargs -0 md5sum); }

copy whole
"$cli" -r "${edits[@]}" "$scratch/whole" || fail "-r exited with $?"
want=$(outputs whole)
[ "$(wc -l <<< "$want")" -eq 91 ] || fail "-r made $(wc -l <<< "$want") outputs, not 91"

# The list from find, NUL-separated, relative to FOLDER.
copy listed
(cd "$scratch/listed" && find . -name '*.htm' -print0) |
  "$cli" -0 --files-from - "${edits[@]}" "$scratch/listed" || fail "--files-from exited with $?"
[ "$(outputs listed)" = "$want" ] || fail "find -print0 | --files-from differs from -r"

# Four shards of the list at once, into the same output folders.
copy shards
(cd "$scratch/shards" && find . -name '*.htm') > "$scratch/list"
split -n r/4 "$scratch/list" "$scratch/shard."
pids=()
for shard in "$scratch"/shard.*; do
  "$cli" --files-from "$shard" -j 2 "${edits[@]}" "$scratch/shards" & pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a shard exited with $?"; done
[ "$(outputs shards)" = "$want" ] || fail "four shards at once differ from one run"
# A shard run again gives the same bytes.
"$cli" --files-from "$scratch/shard.aa" "${edits[@]}" "$scratch/shards" || fail "a rerun failed"
[ "$(outputs shards)" = "$want" ] || fail "a shard run again changed the outputs"

# GNU parallel spreads the list over four local jobs, 10 paths each.
if command -v parallel > /dev/null; then
  copy spread
  (cd "$scratch/spread" && find . -name '*.htm') |
    parallel --will-cite --pipe -N 10 -j 4 "$cli" --files-from - "${edits[@]@Q}" \
      "'$scratch/spread'" || fail "parallel exited with $?"
  [ "$(outputs spread)" = "$want" ] || fail "the list spread by parallel differs from one run"
else
  fail "GNU parallel is not installed"
fi

# The edits kept in a file give the outputs of the options typed out.
copy kept
"$cli" --print-edits "${edits[@]}" > "$scratch/edits.toml" || fail "--print-edits exited with $?"
"$cli" -r --edits "$scratch/edits.toml" "$scratch/kept" || fail "--edits exited with $?"
[ "$(outputs kept)" = "$want" ] || fail "--print-edits then --edits differs from the options"

# A broken edits file is a usage error that names its line and column.
printf 'remove-comments = true\nanchor = 3\n' > "$scratch/broken.toml"
message=$("$cli" --edits "$scratch/broken.toml" "$scratch/kept" 2>&1)
status=$?
[ "$status" -eq 2 ] || fail "a broken edits file exited with $status"
grep -qF 'broken.toml: line 2, column 10: "anchor" takes a text in quotes' <<< "$message" ||
  fail "a broken edits file said: $message"

[ "$failures" -eq 0 ] && echo "file lists, shards and kept edits as expected"
[ "$failures" -eq 0 ]
