// Writes the difference of two texts as a unified diff, the form "diff -u" writes and patch reads:
// "--- OLD" and "+++ NEW" (each name followed by a tab, so patch takes a name with spaces whole),
// then hunks, each with its "@@ -l,s +l,s @@" line and up to `context`
// unchanged lines around its changes. Lines are engine text (UTF-8 with raw-byte units, see
// internal_text.h) as splitLines() gives them, and every line keeps its own end: LF, CR LF, or
// none, which the line "\ No newline at end of file" then follows. So for a text that is valid
// UTF-8, patch turns the old text into exactly the new one. What is written is always valid UTF-8:
// a raw-byte unit, or any byte that is not part of valid UTF-8, is shown as "\xNN".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "line_diff.h"

namespace htmlbatch {

struct DiffStyle {
  // Written before the header lines, the hunk lines, the removed and the added lines, and reset
  // after each of them (before its line end); all empty for plain text.
  std::string header, hunk, removed, added, reset;
  // A CR that does not stand right before the LF ending its line is shown as "^M", so a terminal
  // does not return to the start of the line and write over it. Plain text keeps it as it is.
  bool showLoneCr = false;
};

// Receives the diff piece by piece.
using TextSink = std::function<void(std::string_view)>;

// Writes nothing when diff has no change.
void writeUnifiedDiff(const std::vector<std::string_view>& oldLines,
                      const std::vector<std::string_view>& newLines, const LineDiff& diff,
                      std::string_view oldName, std::string_view newName, const DiffStyle& style,
                      const TextSink& sink, std::size_t context = 3);

// The text with every raw-byte unit, and every byte that is not part of valid UTF-8, written as
// "\xNN"; with showLoneCr, a CR as "^M".
std::string displayText(std::string_view text, bool showLoneCr = false);

}  // namespace htmlbatch
