#include "replace_stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal_text.h"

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
    const ReplaceStage stage(options);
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

}  // namespace
}  // namespace htmlbatch
