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

// One line of a unified diff as a front end draws it: a hunk's start ('@', with the ranges of
// both texts) or a line kept (' '), removed ('-') or added ('+') with its numbers in the old and
// the new text (counted from 1; 0 for the side it is not on) and its text with its own end. A
// hunk's numbers are those of its first line in each text.
struct DiffLine {
  char mark = ' ';
  std::size_t oldNumber = 0, newNumber = 0;
  std::size_t oldCount = 0, newCount = 0;  // for '@': the lines of each text the hunk spans
  std::string_view text;                   // for ' ', '-' and '+'; lives only during the call
};

using DiffLineSink = std::function<void(const DiffLine&)>;

// Tells the hunks of the diff line by line, as writeUnifiedDiff writes them (which is made from
// this); tells nothing when diff has no change.
void walkUnifiedDiff(const std::vector<std::string_view>& oldLines,
                     const std::vector<std::string_view>& newLines, const LineDiff& diff,
                     const DiffLineSink& sink, std::size_t context = 3);

// Writes nothing when diff has no change.
void writeUnifiedDiff(const std::vector<std::string_view>& oldLines,
                      const std::vector<std::string_view>& newLines, const LineDiff& diff,
                      std::string_view oldName, std::string_view newName, const DiffStyle& style,
                      const TextSink& sink, std::size_t context = 3);

// The text with every raw-byte unit, and every byte that is not part of valid UTF-8, written as
// "\xNN"; with showLoneCr, a CR as "^M".
std::string displayText(std::string_view text, bool showLoneCr = false);

}  // namespace htmlbatch
