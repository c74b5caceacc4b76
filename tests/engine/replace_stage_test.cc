#include "replace_stage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "internal_text.h"
#include "naive_pipeline.h"

namespace htmlbatch {
namespace {

struct PairAt {
  int index;
  std::string search;
  std::string replacement;
};

std::string raw(unsigned char byte) {
  std::string s;
  appendRawByte(s, byte);
  return s;
}

TEST(ReplaceStageTest, AppliesPairsInIndexOrderToTheFirstOccurrence) {
  struct Case {
    const char* what;
    std::vector<PairAt> pairs;
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      {"later pair acts on an earlier replacement", {{0, "a", "b"}, {1, "b", "c"}}, "a", "c"},
      {"index order, not input order", {{1, "a", "b"}, {0, "b", "c"}}, "a", "b"},
      {"spaces around the search text are searched and removed", {{0, " x ", "y"}}, "a x b", "ayb"},
      {"untrimmed search text must match whole", {{0, " x ", "y"}}, "ax b", "ax b"},
      {"empty search text", {{0, "", "z"}}, "abc", "abc"},
      {"search text of spaces only", {{0, "   ", "z"}}, "a   b", "a   b"},
      {"a tab is not blank", {{0, "\t", "T"}}, "a\tb\t", "aTb\t"},
      {"only the first occurrence", {{0, "ab", ""}}, "abab", "ab"},
      {"empty replacement deletes", {{0, "x", ""}}, "axbx", "abx"},
      {"exact case", {{0, "A", "z"}}, "a", "a"},
      {"no match leaves the line", {{0, "q", "z"}}, "abc", "abc"},
      {"blank pair does not stop later pairs", {{0, " ", "z"}, {9, "c", "C"}}, "a c", "a C"},
      {"replacement holding its own search text is not rescanned", {{0, "a", "aa"}}, "a", "aa"},
      {"same search text in two pairs replaces twice", {{0, "a", "b"}, {1, "a", "c"}}, "aa", "bc"},
      {"whole line replaced", {{0, "abc", "xyz"}}, "abc", "xyz"},
      {"empty line", {{0, "a", "b"}}, "", ""},
      {"multi-byte characters", {{0, "臺", "台"}}, "臺北臺", "台北臺"},
      {"search text longer than the line", {{0, "abcd", "z"}}, "abc", "abc"},
      {"all ten pairs in turn",
       {{0, "0", "1"},
        {1, "1", "2"},
        {2, "2", "3"},
        {3, "3", "4"},
        {4, "4", "5"},
        {5, "5", "6"},
        {6, "6", "7"},
        {7, "7", "8"},
        {8, "8", "9"},
        {9, "9", "done"}},
       "0",
       "done"},
      {"undecodable bytes stay whole around a match",
       {{0, "x", "y"}},
       raw(0xA4) + "x" + raw(0xB8),
       raw(0xA4) + "y" + raw(0xB8)},
  };
  for (const Case& c : cases) {
    ConversionOptions options;
    options.replaceEnabled = true;
    for (const PairAt& p : c.pairs) options.replacePairs[p.index] = {p.search, p.replacement};
    std::string line = c.line;
    applyReplacements(line, options);
    EXPECT_EQ(line, c.expected) << c.what;

    // The prepared stage, used by the pipeline for many lines, gives the same result every time.
    ReplaceStage stage(options);
    for (int repeat = 0; repeat < 2; ++repeat) {
      std::string again = c.line;
      stage.apply(again);
      EXPECT_EQ(again, c.expected) << c.what << " (prepared stage)";
    }
  }
}

TEST(ReplaceStageTest, BlankSearchTexts) {
  struct Case {
    std::string search;
    bool blank;
  };
  const Case cases[] = {
      {"", true},     {" ", true},  {"    ", true},          {"\t", false},
      {" a ", false}, {"a", false}, {"\xE3\x80\x80", false},  // an ideographic space is not blank
  };
  for (const Case& c : cases) EXPECT_EQ(isBlankSearch(c.search), c.blank) << '"' << c.search << '"';
}

// The stage finds every pair's first occurrence once and, after a pair applied, searches again only
// around the text it changed. Against the plain model (one search per pair on the whole line), on
// lines and pairs made of few letters, so that replacements often make or break a later pair's
// occurrence, before, across and after the change; search texts of 1 to 17 bytes, so that every
// sixteen-byte block boundary of the scan is crossed; occurrences at both ends of the line.
TEST(ReplaceStageTest, AgreesWithAPlainModelWhenReplacementsMakeOrBreakLaterOccurrences) {
  std::mt19937 rng(1313);
  auto number = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  const std::string letters = "ab<>";
  auto text = [&](int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += letters[number(0, static_cast<int>(letters.size()) - 1)];
    return s;
  };
  int compared = 0;
  for (int round = 0; round < 4000; ++round) {
    ConversionOptions o;
    o.replaceEnabled = true;
    for (ReplacePair& pair : o.replacePairs) {
      if (number(0, 3) == 0) continue;
      // Short texts occur often; long ones test the longer comparisons and the block boundaries.
      pair.search = text(number(0, 2) == 0 ? number(1, 17) : number(1, 3));
      // A replacement often holds or ends in another pair's search text.
      pair.replacement = text(number(0, 5));
      if (number(0, 2) == 0) pair.replacement += o.replacePairs[number(0, 9)].search;
    }
    ReplaceStage stage(o);
    testing::NaivePipeline model{o};
    for (int k = 0; k < 6; ++k) {
      std::string in = text(number(0, 3) == 0 ? number(30, 300) : number(0, 24));
      // A search text at the very start or end of the line.
      const std::string& edge = o.replacePairs[number(0, 9)].search;
      if (number(0, 1) == 0) in = edge + in;
      if (number(0, 1) == 0) in += edge;
      std::string line = in;
      stage.apply(line);
      ASSERT_EQ(line, model.apply(in)) << "line '" << in << "', round " << round;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 4000 * 6);
}

}  // namespace
}  // namespace htmlbatch
