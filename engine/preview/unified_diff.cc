/*
 * Turns a line comparison into unified diff text. walkUnifiedDiff groups the change blocks of a
 * LineDiff into hunks with their context lines and passes each hunk header and each line to a sink
 * as a DiffLine. writeUnifiedDiff feeds those to a DiffWriter, which adds the two file headers,
 * the DiffStyle's colours and the line-end handling, then hands each finished piece to a TextSink.
 * displayText makes names and line contents printable, escaping bytes that are not valid UTF-8.
 */
#include "unified_diff.h"

#include <algorithm>
#include <cstdio>

#include "internal_text.h"
#include "utf8_text.h"

namespace htmlbatch {
namespace {

void appendByteEscape(std::string& out, unsigned char byte) {
  char escape[8];
  // Four characters and the terminator fit the buffer, e.g. byte 0xE9 gives "\xE9".
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  out += escape;
}

// A hunk's range of one text: "l,s" with l counted from 1, or "l" for one line; an empty range
// names the line before it, as diff does.
std::string range(std::size_t start, std::size_t count) {
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

class DiffWriter {
 public:
  DiffWriter(const DiffStyle& style, const TextSink& sink) : style_(style), sink_(sink) {}

  void header(char mark, std::string_view name) {
    // out_ is reused for each piece, so every method clears or reassigns it before building.
    out_.clear();
    out_ += style_.header;
    out_.append(3, mark);
    out_ += ' ';
    out_ += displayText(name);
    // A tab ends the name, as diff -u writes "name<TAB>date", so patch reads a name with spaces.
    out_ += '\t';
    out_ += style_.reset;
    out_ += '\n';
    sink_(out_);
  }

  void hunk(std::size_t oldStart, std::size_t oldCount, std::size_t newStart,
            std::size_t newCount) {
    out_ = style_.hunk + "@@ -" + range(oldStart, oldCount) + " +" + range(newStart, newCount) +
           " @@" + style_.reset + "\n";
    sink_(out_);
  }

  // One line of the diff: the mark (' ', '-' or '+') and the line with its own end.
  void line(char mark, std::string_view line) {
    std::string_view end;
    // "\r\n" is tested before '\n' so a CRLF end is kept whole and its CR never reaches
    // displayText as a lone CR.
    if (line.ends_with("\r\n")) {
      end = "\r\n";
    } else if (line.ends_with('\n')) {
      end = "\n";
    }
    const std::string_view content = line.substr(0, line.size() - end.size());
    // Context lines get no colour, and so no reset after them.
    const std::string& colour = mark == '-' ? style_.removed : mark == '+' ? style_.added : kNone;
    out_.clear();
    out_ += colour;
    out_ += mark;
    out_ += displayText(content, style_.showLoneCr);
    if (!colour.empty()) out_ += style_.reset;
    if (end.empty()) {
      out_ += "\n\\ No newline at end of file\n";
    } else {
      out_ += end;
    }
    sink_(out_);
  }

 private:
  inline static const std::string kNone;
  const DiffStyle& style_;
  const TextSink& sink_;
  std::string out_;
};

}  // namespace

std::string displayText(std::string_view text, bool showLoneCr) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    unsigned char raw;
    // Tested before the ASCII branch: a CR is shown as ^M only when asked, and otherwise copied as
    // it is.
    if (byte == '\r' && showLoneCr) {
      out += "^M";
      ++i;
    } else if (byte < 0x80) {
      out += text[i++];
    } else if (isRawByteUnit(text, i, &raw)) {
      appendByteEscape(out, raw);
      i += 3;
    } else if (const std::size_t length = utf8SequenceLength(text, i)) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // A byte that starts no valid sequence is escaped alone, so the next byte is judged afresh.
      appendByteEscape(out, byte);
      ++i;
    }
  }
  return out;
}

void walkUnifiedDiff(const std::vector<std::string_view>& oldLines,
                     const std::vector<std::string_view>& newLines, const LineDiff& diff,
                     const DiffLineSink& sink, std::size_t context) {
  const std::vector<ChangeBlock> blocks = changeBlocks(diff);
  for (std::size_t first = 0; first < blocks.size();) {
    // Blocks whose unchanged lines between them are no more than twice the context share a hunk.
    std::size_t last = first;
    while (last + 1 < blocks.size() &&
           blocks[last + 1].oldBegin - blocks[last].oldEnd <= 2 * context) {
      ++last;
    }
    // Before the first block and after the last one, the lines of both texts are the same.
    const std::size_t lead = std::min(context, blocks[first].oldBegin);
    // Past the last block both texts end with the same lines, so the old side's remainder also
    // bounds the new side.
    const std::size_t trail = std::min(context, oldLines.size() - blocks[last].oldEnd);
    const std::size_t oldStart = blocks[first].oldBegin - lead;
    const std::size_t newStart = blocks[first].newBegin - lead;
    const std::size_t oldStop = blocks[last].oldEnd + trail;
    const std::size_t newStop = blocks[last].newEnd + trail;
    // A hunk header carries starts counted from 1 and the counts, with no text.
    sink({'@', oldStart + 1, newStart + 1, oldStop - oldStart, newStop - newStart, {}});
    std::size_t at = oldStart;
    std::size_t newAt = newStart;
    auto kept = [&](std::size_t until) {
      // Context lines are equal in both texts, so the old text's line is sent.
      for (; at < until; ++at, ++newAt) sink({' ', at + 1, newAt + 1, 0, 0, oldLines[at]});
    };
    for (std::size_t k = first; k <= last; ++k) {
      const ChangeBlock& block = blocks[k];
      kept(block.oldBegin);
      for (std::size_t i = block.oldBegin; i < block.oldEnd; ++i) {
        sink({'-', i + 1, 0, 0, 0, oldLines[i]});
      }
      for (std::size_t j = block.newBegin; j < block.newEnd; ++j) {
        sink({'+', 0, j + 1, 0, 0, newLines[j]});
      }
      // Moves both positions past the block so the next kept() call starts after its changed
      // lines.
      at = block.oldEnd;
      newAt = block.newEnd;
    }
    kept(oldStop);
    first = last + 1;
  }
}

void writeUnifiedDiff(const std::vector<std::string_view>& oldLines,
                      const std::vector<std::string_view>& newLines, const LineDiff& diff,
                      std::string_view oldName, std::string_view newName, const DiffStyle& style,
                      const TextSink& sink, std::size_t context) {
  // Identical texts produce no output at all, not even the two headers.
  if (changeBlocks(diff).empty()) return;
  DiffWriter writer(style, sink);
  writer.header('-', oldName);
  writer.header('+', newName);
  walkUnifiedDiff(
      oldLines, newLines, diff,
      [&writer](const DiffLine& line) {
        if (line.mark == '@') {
          // Turns the starts back to 0-based, as range() expects.
          writer.hunk(line.oldNumber - 1, line.oldCount, line.newNumber - 1, line.newCount);
        } else {
          writer.line(line.mark, line.text);
        }
      },
      context);
}

}  // namespace htmlbatch
