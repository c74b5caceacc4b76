#include "utf8_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace htmlbatch {
namespace {

// The valid prefix found one character at a time by the full rules, to hold the fast paths to.
std::size_t validPrefixByCharacters(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = utf8SequenceLength(bytes, i);
    if (length == 0) return i;
    i += length;
  }
  return i;
}

TEST(Utf8TextTest, ValidPrefixStopsAtTheFirstFault) {
  struct Case {
    std::string bytes;
    std::size_t valid;
  };
  const std::string ascii16 = "0123456789abcdef";
  const std::string zhong = "\xE4\xB8\xAD";  // 中
  const Case cases[] = {
      {"", 0},
      {ascii16 + ascii16, 32},
      {ascii16 + zhong + zhong + zhong + zhong + zhong + "x", 32},
      // A character cut by the end of the bytes, at every place of a sixteen-byte block.
      {std::string(13, 'a') + "\xE4\xB8", 13},
      {std::string(14, 'a') + "\xE4\xB8", 14},
      {std::string(15, 'a') + "\xE4", 15},
      {std::string(14, 'a') + zhong + std::string(15, 'b'), 32},
      {std::string(15, 'a') + zhong + std::string(15, 'b'), 33},
      // A lead without its continuation bytes, and a continuation byte without a lead.
      {zhong + "\xE4" + "abcdefghijklmnop", 3},
      {zhong + "\xE4\xB8" + "abcdefghijklmnop", 3},
      {"abc\xB8" + ascii16, 3},
      {zhong + "\xB8" + ascii16, 3},
      // Three-byte forms the block check leaves to the full rules.
      {"\xE0\xA0\x80" + ascii16, 19},                           // U+0800: valid
      {"ab\xE0\x9F\xBF" + ascii16, 2},                          // overlong
      {"ab\xED\x9F\xBF" + ascii16, 21},                         // U+D7FF: valid
      {"ab\xED\xA0\x80" + ascii16, 2},                          // a surrogate
      {"ab\xEF\xBF\xBD" + ascii16, 21},                         // U+FFFD through the block check
      {"\xC3\xA9" + zhong + "\xF0\x9F\x98\x80" + ascii16, 25},  // two- and four-byte forms
      {"\xC0\x80" + ascii16, 0},
      {zhong + zhong + "\xF5\x80\x80\x80" + ascii16, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(validUtf8Prefix(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(validPrefixByCharacters(c.bytes), c.valid) << c.bytes;
  }
}

TEST(Utf8TextTest, ValidPrefixAgreesWithTheFullRulesOnMixedText) {
  // Pieces that stand in pages, and pieces that break them, strung together at random, so every
  // piece falls at every place of a block.
  const std::vector<std::string> pieces = {"a",
                                           " ",
                                           "<td>",
                                           "\xE4\xB8\xAD",
                                           "\xE9\xBE\x8D",
                                           "\xEF\xBF\xBD",
                                           "\xEE\x80\x80",
                                           "\xE0\xA0\x80",
                                           "\xED\x9F\xBF",
                                           "\xC3\xA9",
                                           "\xF0\x9F\x98\x80",
                                           "\xE4\xB8",
                                           "\xE4",
                                           "\xB8",
                                           "\xED\xA0\x80",
                                           "\xE0\x9F\xBF",
                                           "\xFF",
                                           "\xC0\xAF",
                                           "\xF4\x90\x80\x80"};
  std::mt19937 random(20261213);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const int count = static_cast<int>(random() % 40);
    const bool mostlyValid = round % 2 == 0;
    for (int k = 0; k < count; ++k) {
      const std::size_t limit = mostlyValid && random() % 16 != 0 ? 11 : pieces.size();
      bytes += pieces[random() % limit];
    }
    for (std::size_t from = 0; from < std::min<std::size_t>(bytes.size(), 4); ++from) {
      const std::string_view view = std::string_view(bytes).substr(from);
      ASSERT_EQ(validUtf8Prefix(view), validPrefixByCharacters(view)) << bytes;
    }
  }
}

}  // namespace
}  // namespace htmlbatch
