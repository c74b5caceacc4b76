// Case-insensitive search in a decoded line (see internal_text.h). Every character is lower-cased
// on its own by a simple one-to-one mapping, so a match covers as many characters of the line as
// the needle has, and the line itself is never changed. A character's lower-case form may be
// shorter or longer in UTF-8 (U+212A KELVIN SIGN becomes "k"), so the search walks the line
// character by character instead of lower-casing a copy and mapping offsets back. A needle that
// only ASCII characters can match is compared byte by byte, without decoding the line, and in a
// short line only where its first two bytes stand.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "prefix_scanner.h"

namespace htmlbatch {

// The lower-case form of one code point: ASCII directly, any other character by the C.UTF-8
// locale's towlower (ASCII only when that locale is not available).
char32_t foldCase(char32_t c);

// Where a needle was found: byte offsets of its first character and one past its last character,
// in the searched text. found is false when there is no match.
struct FoldMatch {
  bool found = false;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// A needle lower-cased once, to be searched for in many lines without allocating.
class FoldedNeedle {
 public:
  // needle is UTF-8. An empty needle is never found.
  explicit FoldedNeedle(std::string_view needle);

  // The first place in line where the needle occurs, comparing lower-case forms. A unit that
  // stands for an undecodable byte, or any other byte that is not valid UTF-8, matches nothing.
  FoldMatch findIn(std::string_view line) const;

 private:
  std::u32string folded_;
  // Set when only ASCII characters can match the needle: it is ASCII, and holds no letter that a
  // character beyond ASCII folds to (k, i). Then comparing bytes, ASCII letters in either case,
  // is exact.
  bool asciiOnly_ = false;
  // For such a needle of two characters or more: the places where its first two can stand, found
  // sixteen bytes at a time in a short line (a long one is searched with memchr).
  bool scanned_ = false;
  PrefixScanner starts_;
  // For such a needle: whether its characters from the from-th on stand at s[from...], ASCII
  // letters in either case (the caller makes sure the line has room for the whole needle).
  bool asciiMatchesAt(const unsigned char* s, std::size_t from) const;
};

}  // namespace htmlbatch
