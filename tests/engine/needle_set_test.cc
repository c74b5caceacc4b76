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
  // The same with more one-byte needles than the scanner holds.
  NeedleSet bytes;
  for (char c = 'a'; c <= 'q'; ++c) bytes.add(std::string{c});
  EXPECT_TRUE(bytes.occursIn("q"));
}

// Many needles that start with the same byte: the scanner tests that byte alone, and the places it
// adds are ruled out before any comparison. Twenty pairs of first bytes would not fit the scanner
// one by one.
TEST(NeedleSetTest, NeedlesSharingAFirstByteAreFoundWhereverTheyStand) {
  NeedleSet set;
  for (const char first : {'<', 'x', 'a', 'b', 'c', 'd'}) {
    for (char second = '0'; second <= '3'; ++second) set.add(std::string{first, second, '>'});
  }
  set.add("<!--");
  struct Case {
    std::string hay;
    bool occurs;
    std::size_t first;  // the place of needle "<2>" (added third), when it occurs
  };
  const std::size_t kNone = 999;
  const Case cases[] = {
      {"", false, kNone},       {"<a> <b> y2> x7 a4> d2", false, kNone},
      {"<a> <2>", true, 4},     {"d3>", true, kNone},
      {"<!-- <2", true, kNone}, {std::string(40, '<') + "2>", true, 39},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(set.occursIn(c.hay), c.occurs) << c.hay;
    std::size_t places[NeedleSet::kMaxNeedles];
    places[2] = kNone;
    set.findFirst(c.hay, NeedleSet::bitOf(2), places);
    EXPECT_EQ(places[2], c.first) << c.hay;
  }
}

// Where each needle first occurs, in one pass; the places of needles not asked for or not found are
// left alone. Lines longer than a block put needles in the last block, which shares places with the
// one before it, and a one-byte needle at the very last byte.
TEST(NeedleSetTest, FindsTheFirstPlaceOfEveryWantedNeedle) {
  NeedleSet set;
  for (const char* needle : {"<div", "</div>", "</td>", "class=\"", "#", "ab"}) set.add(needle);
  set.add("</body>", true);
  constexpr std::size_t kUntouched = 999;
  struct Case {
    std::string hay;
    std::uint32_t wanted;
    std::vector<std::size_t> places;  // for each needle, kUntouched when not found or not wanted
  };
  const std::size_t U = kUntouched;
  const std::string pad(20, '.');
  const Case cases[] = {
      {"", 0x7F, {U, U, U, U, U, U, U}},
      {"<div class=\"a\"></div></div>", 0x7F, {0, 15, U, 5, U, U, U}},
      {"</td></td><div", 0x7F, {10, U, 0, U, U, U, U}},
      {"</td></td><div", 0x01, {10, U, U, U, U, U, U}},  // only the one asked for
      {"</BODY></body>#", 0x7F, {U, U, U, U, 14, U, 0}},
      {pad + "<di", 0x7F, {U, U, U, U, U, U, U}},
      {pad + "<div", 0x7F, {20, U, U, U, U, U, U}},
      {pad + "xab", 0x7F, {U, U, U, U, U, 21, U}},
      {pad + "a#", 0x7F, {U, U, U, U, 21, U, U}},
      {pad + pad + "ab" + pad + "#", 0x7F, {U, U, U, U, 62, 40, U}},
      {"</d</ti</</di</td", 0x7F, {U, U, U, U, U, U, U}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> places(7, kUntouched);
    const std::uint32_t found = set.findFirst(c.hay, c.wanted, places.data());
    EXPECT_EQ(places, c.places) << c.hay;
    for (std::size_t k = 0; k < 7; ++k) {
      EXPECT_EQ((found & NeedleSet::bitOf(k)) != 0, c.places[k] != kUntouched) << c.hay << " " << k;
    }
  }
}

}  // namespace
}  // namespace htmlbatch
