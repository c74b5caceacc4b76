#include "line_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace htmlbatch {
namespace {

using Lines = std::vector<std::string_view>;

// The lines a diff keeps of one text.
Lines kept(const Lines& lines, const std::vector<bool>& changed) {
  Lines out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!changed[i]) out.push_back(lines[i]);
  }
  return out;
}

// The length of a longest common subsequence, the slow and plain way.
std::size_t longestCommon(const Lines& a, const Lines& b) {
  std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      table[i][j] =
          a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
    }
  }
  return table[0][0];
}

// A diff is an edit script: what it keeps of both texts is the same sequence of lines.
void expectEditScript(const Lines& a, const Lines& b, const LineDiff& diff) {
  ASSERT_EQ(diff.removed.size(), a.size());
  ASSERT_EQ(diff.added.size(), b.size());
  EXPECT_EQ(kept(a, diff.removed), kept(b, diff.added));
}

TEST(LineDiffTest, LinesEndAfterEachLfAndKeepTheirEnds) {
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a\n"}},
      {"a\r\nb\r\n", {"a\r\n", "b\r\n"}},
      {"a\rb\r", {"a\rb\r"}},  // a CR alone ends no line here, as for diff and patch
      {"\n\nx", {"\n", "\n", "x"}},
      {"a\r\nb", {"a\r\n", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << c.text;
}

TEST(LineDiffTest, EveryScriptIsAShortestOne) {
  // Small texts over a few distinct lines, so that lines repeat and many scripts are possible.
  std::mt19937 random(14);
  const Lines alphabet = {"a\n", "b\n", "c\n", "d"};
  for (int round = 0; round < 2000; ++round) {
    Lines a(random() % 12), b(random() % 12);
    for (auto& line : a) line = alphabet[random() % (round % 2 ? 2 : 4)];
    for (auto& line : b) line = alphabet[random() % (round % 2 ? 2 : 4)];
    const LineDiff diff = diffLines(a, b);
    expectEditScript(a, b, diff);
    const ChangeCount count = countChanges(diff);
    EXPECT_EQ(count.removed + count.added, a.size() + b.size() - 2 * longestCommon(a, b))
        << "round " << round;
  }
}

TEST(LineDiffTest, LargeTextsWithFewChangesGiveJustThoseChanges) {
  std::vector<std::string> oldText, newText;
  for (int i = 0; i < 200000; ++i) oldText.push_back("line " + std::to_string(i) + "\r\n");
  newText = oldText;
  newText[10] = "changed\r\n";
  newText.erase(newText.begin() + 100000);
  newText.insert(newText.begin() + 150000, {"new 1\r\n", "new 2\r\n"});
  const Lines a(oldText.begin(), oldText.end()), b(newText.begin(), newText.end());
  const LineDiff diff = diffLines(a, b);
  expectEditScript(a, b, diff);
  const ChangeCount count = countChanges(diff);
  EXPECT_EQ(count.removed, 2u);
  EXPECT_EQ(count.added, 3u);
  EXPECT_EQ(count.changed, 4u);
}

TEST(LineDiffTest, VeryDifferentTextsStillGiveAnEditScript) {
  // Long texts over few distinct lines: the search gives up being exact, never being right.
  std::mt19937 random(7);
  const Lines alphabet = {"<p>\n", "</p>\n", "<br>\n", "text\n", "\n"};
  Lines a(20000), b(20000);
  for (auto& line : a) line = alphabet[random() % alphabet.size()];
  for (auto& line : b) line = alphabet[random() % alphabet.size()];
  expectEditScript(a, b, diffLines(a, b));

  // A whole page joined into one line: every old line goes, the one new line comes.
  const Lines joined = {"a b c "};
  const LineDiff diff = diffLines(a, joined);
  expectEditScript(a, joined, diff);
  EXPECT_EQ(countChanges(diff).changed, a.size());
}

TEST(LineDiffTest, ChangeBlocksAndCounts) {
  const struct {
    Lines a, b;
    std::vector<ChangeBlock> blocks;
    std::size_t changed;
  } cases[] = {
      {{"x\n"}, {"x\n"}, {}, 0},
      {{}, {"x\n", "y\n"}, {{0, 0, 0, 2}}, 2},
      {{"x\n", "y\n"}, {}, {{0, 2, 0, 0}}, 2},
      {{"a\n", "x\n", "b\n"}, {"a\n", "y\n", "z\n", "b\n"}, {{1, 2, 1, 3}}, 2},
      {{"a\n", "x\n", "b\n", "y\n"}, {"a\n", "b\n", "z"}, {{1, 2, 1, 1}, {3, 4, 2, 3}}, 2},
      {{"last"}, {"last\r\n"}, {{0, 1, 0, 1}}, 1},
  };
  for (const auto& c : cases) {
    const LineDiff diff = diffLines(c.a, c.b);
    const std::vector<ChangeBlock> blocks = changeBlocks(diff);
    ASSERT_EQ(blocks.size(), c.blocks.size()) << ::testing::PrintToString(c.a);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      EXPECT_EQ(blocks[k].oldBegin, c.blocks[k].oldBegin);
      EXPECT_EQ(blocks[k].oldEnd, c.blocks[k].oldEnd);
      EXPECT_EQ(blocks[k].newBegin, c.blocks[k].newBegin);
      EXPECT_EQ(blocks[k].newEnd, c.blocks[k].newEnd);
    }
    EXPECT_EQ(countChanges(diff).changed, c.changed);
  }
}

}  // namespace
}  // namespace htmlbatch
