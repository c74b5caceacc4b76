// Whether a page's bytes read plausibly as Big5: the check that keeps a Big5 page in Big5 when a
// detector names some other, non-CJK encoding for it. Short Big5 pages look like Latin text to a
// statistical detector; their bytes, though, decode in CP950 and their double-byte characters are
// mostly symbols and frequent (level-1) characters. Latin text read as Big5 is neither: an accented
// letter before a blank or a stop is no character at all, and one before a letter makes a rare
// (level-2) character, since the accented letters (E0-FF) lead there.
#pragma once

#include <cstddef>
#include <string_view>

#include "text_codec.h"

namespace htmlbatch {

// Big5 symbols and level-1 characters: double-byte codes from A140 to C67E.
inline constexpr unsigned kBig5CommonFirst = 0xA140;
inline constexpr unsigned kBig5CommonLast = 0xC67E;

struct Big5Reading {
  bool decodesStrictly = false;  // every byte of the sample decodes in CP950
  std::size_t doubleByte = 0;    // double-byte characters in the sample
  std::size_t common = 0;        // of those, the ones from A140 to C67E

  // Decodes strictly, and at least half of its double-byte characters are common ones: in doubt
  // (a page naming two shops, one with a rare character), Big5 stays. A sample without any (pure
  // ASCII) is plausible too: nothing speaks against it.
  bool plausible() const { return decodesStrictly && common * 2 >= doubleByte; }
};

// Reads sample with cp950, the engine's CP950 codec. cut says that the sample is the start of a
// longer page, so that a lead byte at its very end, whose trail byte was cut off, does not count
// against it.
Big5Reading readAsBig5(std::string_view sample, bool cut, TextCodec& cp950);

}  // namespace htmlbatch
