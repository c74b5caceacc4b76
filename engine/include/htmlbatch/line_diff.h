// Compares two texts line by line, as diff and patch see lines: a line ends after each LF, which
// belongs to it (so a CR before it, or a CR alone, stays in the line), and the last line of a text
// may have no LF. The result says which lines of the old text go and which lines of the new text
// come; what is left of both is the same sequence of lines. It is a shortest such edit script
// (Myers' algorithm in linear space, after the lines common to both ends and the lines that have
// no equal on the other side are set aside), or a near-shortest one where two very different
// texts would cost too much time. Memory grows with the number of lines, not with their product.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace htmlbatch {

// The lines of text, each with its LF; views into text.
std::vector<std::string_view> splitLines(std::string_view text);

struct LineDiff {
  std::vector<bool> removed;  // one per old line: true when it is not kept in the new text
  std::vector<bool> added;    // one per new line: true when it is not taken from the old text
};

LineDiff diffLines(const std::vector<std::string_view>& oldLines,
                   const std::vector<std::string_view>& newLines);

// The same comparison for lines given by keys: equal lines have equal keys, and different lines
// almost surely different ones (a hash of each line's bytes), so a long text is compared without
// holding its lines.
LineDiff diffLineKeys(const std::vector<std::uint64_t>& oldKeys,
                      const std::vector<std::uint64_t>& newKeys);

// A stretch of changed lines between kept ones: old lines [oldBegin, oldEnd) go, new lines
// [newBegin, newEnd) come; one of the two may be empty.
struct ChangeBlock {
  std::size_t oldBegin = 0, oldEnd = 0;
  std::size_t newBegin = 0, newEnd = 0;
};

// The change blocks of a diff, in order.
std::vector<ChangeBlock> changeBlocks(const LineDiff& diff);

struct ChangeCount {
  std::size_t removed = 0;  // old lines that go
  std::size_t added = 0;    // new lines that come
  std::size_t changed = 0;  // over each change block, the larger of the two
};

ChangeCount countChanges(const LineDiff& diff);

}  // namespace htmlbatch
