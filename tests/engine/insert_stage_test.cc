/*
 * Tests the insertion edit, which puts the insert text once before or after the first match of the
 * anchor in a line, and the case folding that matching uses. Each row runs through both
 * applyInsertion on the options and a prepared InsertStage, and the two must agree. Without case
 * sensitivity the anchor and the line are folded one character at a time. The match is still
 * reported as byte offsets of the line, so a character whose folded form is shorter (the Kelvin
 * sign) or an undecodable unit must not shift where the text goes in.
 */
#include "insert_stage.h"

#include <gtest/gtest.h>

#include <string>

#include "case_fold.h"
#include "internal_text.h"

namespace htmlbatch {
namespace {

// kNone leaves both option flags unset, which turns the insertion off; the loop never sets both.
enum class Side { kNone, kBefore, kAfter };

// Builds the unit appendRawByte makes for one byte. The rows show such a unit never matches, not
// even the letter of the same byte value, as raw(0x78) beside x.
std::string raw(unsigned char byte) {
  std::string s;
  appendRawByte(s, byte);
  return s;
}

constexpr const char* kKelvin = "\u212A";  // folds to "k": 3 bytes become 1

TEST(InsertStageTest, InsertsAtTheFirstAnchor) {
  struct Case {
    const char* what;
    std::string anchor;
    std::string text;
    Side side;
    bool caseSensitive;
    std::string line;
    std::string expected;
  };
  // Rows with an anchor that overlaps itself check that a failed partial match restarts one
  // character on: in aab the anchor ab is found at 1, not lost after the first a.
  const Case cases[] = {
      {"before, any case", "</BODY>", "<hr>", Side::kBefore, false, "x</body>y", "x<hr></body>y"},
      {"after, any case", "</BODY>", "<hr>", Side::kAfter, false, "x</body>y", "x</body><hr>y"},
      {"case-sensitive misses other case", "</BODY>", "<hr>", Side::kBefore, true, "x</body>y",
       "x</body>y"},
      {"case-sensitive finds same case", "</BODY>", "<hr>", Side::kAfter, true, "x</BODY>y",
       "x</BODY><hr>y"},
      {"mixed case anchor kept as it is", "</body>", "!", Side::kAfter, false, "</BoDy>",
       "</BoDy>!"},
      {"only the first of two anchors", "</BODY>", "|", Side::kBefore, false, "a</BODY>b</BODY>c",
       "a|</BODY>b</BODY>c"},
      {"line without anchor", "</BODY>", "|", Side::kBefore, false, "</BOD", "</BOD"},
      {"empty line", "</BODY>", "|", Side::kAfter, false, "", ""},
      {"anchor is the whole line, after", "x", "|", Side::kAfter, true, "x", "x|"},
      {"anchor at the start, before", "x", "|", Side::kBefore, false, "xy", "|xy"},
      {"text with line breaks goes in as typed", "</BODY>", "a\r\nb", Side::kBefore, false,
       "</BODY>", "a\r\nb</BODY>"},
      {"text holding the anchor is not searched again", "b", "b", Side::kAfter, true, "ab", "abb"},
      {"no side chosen", "</BODY>", "|", Side::kNone, false, "</BODY>", "</BODY>"},
      {"empty anchor", "", "|", Side::kBefore, false, "abc", "abc"},
      {"overlapping start, case-sensitive", "ab", "|", Side::kBefore, true, "aab", "a|ab"},
      {"overlapping start, any case", "AB", "|", Side::kBefore, false, "aab", "a|ab"},
      {"repeated prefix, any case", "aab", "|", Side::kAfter, false, "aaaAb", "aaaAb|"},
      {"multi-byte anchor after", "臺北", "X", Side::kAfter, false, "在臺北市", "在臺北X市"},
      {"multi-byte anchor before", "臺北", "X", Side::kBefore, true, "在臺北市", "在X臺北市"},
      {"non-ASCII letters fold", "ΣΑ", "|", Side::kBefore, false, "xσα", "x|σα"},
      {"longer character in the line, after", "k", "|", Side::kAfter, false,
       std::string("a") + kKelvin + "b", std::string("a") + kKelvin + "|b"},
      {"longer character in the line, before", "AKB", "|", Side::kBefore, false,
       std::string("xa") + kKelvin + "b", std::string("x|a") + kKelvin + "b"},
      {"longer character in the anchor", std::string(kKelvin) + "Y", "|", Side::kAfter, false,
       "akyz", "aky|z"},
      {"dotted capital I folds to i", "i", "|", Side::kAfter, false, "\u0130x", "\u0130|x"},
      {"case-sensitive does not fold other characters", "k", "|", Side::kAfter, true,
       std::string("a") + kKelvin + "k", std::string("a") + kKelvin + "k|"},
      {"undecodable bytes never match", "\u00C4", "|", Side::kBefore, false,
       raw(0xC3) + raw(0xA4) + "\u00E4", raw(0xC3) + raw(0xA4) + "|\u00E4"},
      {"ASCII anchor among characters beyond ASCII and undecodable bytes", "</BODY>", "|",
       Side::kBefore, false, raw(0xA4) + "臺</BOD臺</Body>", raw(0xA4) + "臺</BOD臺|</Body>"},
      {"ASCII anchor in a long line, after near misses", "</BODY>", "|", Side::kAfter, false,
       std::string(300, '<') + "</BOD</body </bodY>x",
       std::string(300, '<') + "</BOD</body </bodY>|x"},
      {"anchor of one character in a long line", "X", "|", Side::kBefore, false,
       std::string(300, 'a') + "xX", std::string(300, 'a') + "|xX"},
      {"undecodable bytes stay whole, case-sensitive", "x", "|", Side::kAfter, true,
       raw(0xA4) + "x" + raw(0x78), raw(0xA4) + "x|" + raw(0x78)},
  };
  // The same row is run twice, each time from a fresh copy of the line, so a fault in either path
  // shows with its own message.
  for (const Case& c : cases) {
    ConversionOptions options;
    options.anchor = c.anchor;
    options.insertText = c.text;
    options.insertBefore = c.side == Side::kBefore;
    options.insertAfter = c.side == Side::kAfter;
    options.anchorCaseSensitive = c.caseSensitive;
    std::string line = c.line;
    applyInsertion(line, options);
    EXPECT_EQ(line, c.expected) << c.what;

    InsertStage stage(options);
    std::string again = c.line;
    stage.apply(again);
    EXPECT_EQ(again, c.expected) << c.what << " (prepared stage)";
  }
}

// With both flags set the text goes before the anchor: abc becomes a|bc, not ab|c.
TEST(InsertStageTest, BeforeWinsWhenBothSidesAreSet) {
  ConversionOptions options;
  options.anchor = "b";
  options.insertText = "|";
  options.insertBefore = true;
  options.insertAfter = true;
  std::string line = "abc";
  applyInsertion(line, options);
  EXPECT_EQ(line, "a|bc");
}

// Fullwidth, accented and Greek capitals fold, while CJK and punctuation stay as they are; the
// casts make a failing check print code point numbers.
TEST(CaseFoldTest, FoldsOneCharacterAtATime) {
  struct Case {
    char32_t in;
    char32_t out;
  };
  const Case cases[] = {
      {U'A', U'a'},      {U'Z', U'z'},           {U'a', U'a'},
      {U'<', U'<'},      {U'\u00C9', U'\u00E9'}, {U'\u0391', U'\u03B1'},
      {U'\u212A', U'k'}, {U'\uFF21', U'\uFF41'}, {U'臺', U'臺'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned>(foldCase(c.in)), static_cast<unsigned>(c.out))
        << static_cast<unsigned>(c.in);
  }
}

// findIn gives the match's byte span in the line, not in the folded text. k in x plus the Kelvin
// sign spans 1 to 4, the sign's three bytes, and the Kelvin needle in xK spans 1 to 2. An empty
// needle finds nothing.
TEST(CaseFoldTest, MatchSpansTheLineCharacters) {
  struct Case {
    std::string needle;
    std::string line;
    bool found;
    std::size_t begin, end;
  };
  const Case cases[] = {
      {"abc", "xxABCxx", true, 2, 5},
      {"k", std::string("x") + kKelvin, true, 1, 4},
      {kKelvin, "xK", true, 1, 2},
      {"", "abc", false, 0, 0},
      {"a", "", false, 0, 0},
      {"ab", "a", false, 0, 0},
      // A stray byte that is not UTF-8 at all matches nothing, not even the same byte.
      {"\xFF", "a\xFF", false, 0, 0},
      {"b",
       "\xFF"
       "b",
       true, 1, 2},
  };
  for (const Case& c : cases) {
    const FoldMatch m = FoldedNeedle(c.needle).findIn(c.line);
    EXPECT_EQ(m.found, c.found) << c.needle << " in " << c.line;
    // Offsets are compared only when both sides report a match, so a wrong found flag fails once
    // rather than three times.
    if (m.found && c.found) {
      EXPECT_EQ(m.begin, c.begin) << c.needle << " in " << c.line;
      EXPECT_EQ(m.end, c.end) << c.needle << " in " << c.line;
    }
  }
}

}  // namespace
}  // namespace htmlbatch
