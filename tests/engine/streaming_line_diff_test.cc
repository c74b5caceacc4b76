// Comparing two texts as they stream: cutting and keying lines in pieces, and the windowed
// comparison against the whole one.
#include "streaming_line_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "change_tally.h"
#include "line_keys.h"

namespace htmlbatch {
namespace {

// Records where each line went, and checks the order every side is told in.
class Script : public DiffEvents {
 public:
  void kept(std::size_t o, std::size_t n) override {
    EXPECT_EQ(o, nextOld++);
    EXPECT_EQ(n, nextNew++);
    keptPairs.push_back({o, n});
    removedLines.push_back(false);
    addedLines.push_back(false);
  }
  void removed(std::size_t o) override {
    EXPECT_EQ(o, nextOld++);
    removedLines.push_back(true);
  }
  void added(std::size_t n) override {
    EXPECT_EQ(n, nextNew++);
    addedLines.push_back(true);
  }
  std::size_t nextOld = 0, nextNew = 0;
  std::vector<std::pair<std::size_t, std::size_t>> keptPairs;
  std::vector<bool> removedLines, addedLines;
};

using Keys = std::vector<std::uint64_t>;

// Streams a and b into a comparison as a run would: the source ahead of the output by up to
// lead lines, at random.
Script stream(const Keys& a, const Keys& b, StreamingLineDiff::Bounds bounds, std::mt19937& random,
              std::size_t lead) {
  Script script;
  StreamingLineDiff diff(script, bounds);
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    const bool old = j == b.size() || (i < a.size() && (i < j + random() % (lead + 1)));
    if (old) {
      diff.oldLine(a[i++]);
    } else {
      diff.newLine(b[j++]);
    }
  }
  diff.finish();
  return script;
}

Keys randomKeys(std::mt19937& random, std::size_t count, int distinct) {
  Keys keys(count);
  for (auto& key : keys) key = random() % distinct;
  return keys;
}

TEST(StreamingLineDiffTest, WithinOneWindowItIsTheWholeComparison) {
  std::mt19937 random(3);
  for (int round = 0; round < 1000; ++round) {
    const Keys a = randomKeys(random, random() % 40, round % 2 ? 2 : 5);
    const Keys b = randomKeys(random, random() % 40, round % 2 ? 2 : 5);
    const Script script = stream(a, b, {}, random, 8);
    const LineDiff whole = diffLineKeys(a, b);
    ASSERT_EQ(script.nextOld, a.size());
    ASSERT_EQ(script.nextNew, b.size());
    EXPECT_EQ(script.removedLines, whole.removed) << "round " << round;
    EXPECT_EQ(script.addedLines, whole.added) << "round " << round;
  }
}

TEST(StreamingLineDiffTest, SmallWindowsStillGiveAnEditScriptThatFollowsFewChanges) {
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    const Keys a = randomKeys(random, random() % 300, 4);
    const Keys b = randomKeys(random, random() % 300, 4);
    const StreamingLineDiff::Bounds bounds{2 + random() % 10, 1 + random() % 20};
    const Script script = stream(a, b, bounds, random, 30);
    ASSERT_EQ(script.nextOld, a.size()) << "round " << round;
    ASSERT_EQ(script.nextNew, b.size()) << "round " << round;
    for (const auto& [o, n] : script.keptPairs) EXPECT_EQ(a[o], b[n]) << "round " << round;
  }

  // A long text with three changes, the output lagging by up to 500 lines, a window of 64:
  // exactly those changes.
  Keys a(200000);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = 1000 + i;
  Keys b = a;
  b[10] = 1;
  b.erase(b.begin() + 100000);
  b.insert(b.begin() + 150000, {2, 3});
  ChangeTally tally;
  StreamingLineDiff diff(tally, {64, 4096});
  std::size_t j = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff.oldLine(a[i]);
    if (i % 500 == 0) {
      while (j < b.size() && j < i) diff.newLine(b[j++]);
    }
  }
  while (j < b.size()) diff.newLine(b[j++]);
  diff.finish();
  EXPECT_EQ(tally.blocks(), 3u);
  const ChangeCount count = tally.count();
  EXPECT_EQ(count.removed, 2u);
  EXPECT_EQ(count.added, 3u);
  EXPECT_EQ(count.changed, 4u);
}

TEST(StreamingLineDiffTest, AJoinedPageHoldsNoMoreThanItsBound) {
  // Every old line waits for a new line that comes only at the end.
  ChangeTally tally;
  StreamingLineDiff diff(tally, {16, 100});
  for (int i = 0; i < 100000; ++i) diff.oldLine(i);
  diff.newLine(7);  // equal to an old line long gone: it is added
  diff.finish();
  const ChangeCount count = tally.count();
  EXPECT_EQ(count.removed + count.added, 100001u);
}

// The lines of a text in an encoding, and its bytes.
struct Encoded {
  std::string encoding;
  std::string bytes;
  std::size_t lines;
};

std::vector<std::uint64_t> keysOf(const std::string& encoding, const std::string& bytes,
                                  const std::vector<std::size_t>& cuts) {
  LineKeys keys(encoding);
  std::vector<std::uint64_t> out;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    keys.feed(std::string_view(bytes).substr(from, cut - from),
              [&](std::uint64_t key) { out.push_back(key); });
    from = cut;
  }
  keys.feed(std::string_view(bytes).substr(from), [&](std::uint64_t key) { out.push_back(key); });
  keys.finish([&](std::uint64_t key) { out.push_back(key); });
  return out;
}

TEST(LineKeysTest, LinesAreCutAtLfUnitsAndKeyedAlikeWhereverThePiecesAreCut) {
  // 上 is U+4E0A: in UTF-16 one of its bytes is 0x0A, which ends no line.
  const Encoded texts[] = {
      {"UTF-8", "a\r\n\xE4\xB8\x8A\nb\r\na\r\nlast", 5},
      {"UTF-16LE", std::string("a\0\r\0\n\0\x0A\x4E\n\0a\0\r\0\n\0\x0A\x4E", 18), 4},
      {"UTF-16BE", std::string("\0a\0\r\0\n\x4E\x0A\0\n\0a\0\r\0\n\x4E\x0A", 18), 4},
      {"CP950", "\xA4\xA4\n\xA4\xA4\n", 2},
  };
  for (const Encoded& text : texts) {
    const auto whole = keysOf(text.encoding, text.bytes, {});
    ASSERT_EQ(whole.size(), text.lines) << text.encoding;
    for (std::size_t cut = 0; cut <= text.bytes.size(); ++cut) {
      for (std::size_t second = cut; second <= text.bytes.size(); ++second) {
        EXPECT_EQ(keysOf(text.encoding, text.bytes, {cut, second}), whole)
            << text.encoding << " cut at " << cut << " and " << second;
      }
    }
  }
  // Equal lines, equal keys; different lines, different keys.
  const auto utf8 = keysOf("UTF-8", texts[0].bytes, {});
  EXPECT_EQ(utf8[0], utf8[3]);
  EXPECT_NE(utf8[0], utf8[2]);
  const auto le = keysOf("UTF-16LE", texts[1].bytes, {});
  EXPECT_EQ(le[0], le[2]);
  EXPECT_NE(le[1], le[3]);  // the last line has no LF

  // A line of many stretches, in pieces of any size, keys as it does whole; one byte differs.
  std::mt19937 random(9);
  std::string longLine(3 * LineKeys::kStretch + 17, 'x');
  for (char& c : longLine) c = static_cast<char>('a' + random() % 26);
  longLine += '\n';
  std::vector<std::size_t> cuts;
  for (std::size_t at = 0; at < longLine.size(); at += 1 + random() % 50000) cuts.push_back(at);
  EXPECT_EQ(keysOf("UTF-8", longLine, cuts), keysOf("UTF-8", longLine, {}));
  std::string other = longLine;
  other[2 * LineKeys::kStretch + 3] ^= 1;
  EXPECT_NE(keysOf("UTF-8", other, {}), keysOf("UTF-8", longLine, {}));
}

}  // namespace
}  // namespace htmlbatch
