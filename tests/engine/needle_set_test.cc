#include "needle_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace htmlbatch {
namespace {

TEST(NeedleSetTest, FindsAnyNeedleAnywhere) {
  NeedleSet set;
  set.add("<b>");
  set.add("http://");
  set.add("a longer needle than eight");
  set.add("#");
  set.add("</body>", true);
  struct Case {
    std::string hay;
    bool occurs;
  };
  const Case cases[] = {
      {"", false},
      {"<b", false},
      {"<b>", true},  // at the very end, shorter than a word
      {"xx<b>", true},
      {"<br> <bx", false},
      {"see http:/ here", false},
      {"a long line of text with http:// near its end", true},
      {"a longer needle than eigh", false},
      {"..a longer needle than eight..", true},
      {"only #", true},
      {"</BoDy>", true},  // this one ignores case
      {"</bod", false},
      {std::string(40, '<') + "/BODY", false},
      {std::string(40, '<') + "/BODY>", true},
  };
  for (const auto& c : cases) EXPECT_EQ(set.occursIn(c.hay), c.occurs) << c.hay;
}

TEST(NeedleSetTest, AnEmptySetFindsNothingAndAFullOneEverything) {
  EXPECT_FALSE(NeedleSet().occursIn("anything"));
  NeedleSet full;
  // More different first-two-byte prefixes than the scanner holds: every line must be looked at.
  for (char c = 'a'; c <= 'z'; ++c) full.add(std::string{c, c});
  EXPECT_TRUE(full.occursIn("nothing of the kind"));
}

}  // namespace
}  // namespace htmlbatch
