#include "big5_plausibility.h"

#include <string>

#include "internal_text.h"

namespace htmlbatch {

Big5Reading readAsBig5(std::string_view sample, bool cut, TextCodec& cp950) {
  Big5Reading reading;
  const auto* s = reinterpret_cast<const unsigned char*>(sample.data());
  std::size_t n = sample.size();
  // Count the double-byte characters: in Big5 every byte from 0x81 leads a pair.
  std::size_t i = 0;
  while (i < n) {
    if (s[i] < 0x81 || s[i] == 0xFF) {
      ++i;
      continue;
    }
    if (i + 1 == n) {
      if (cut) n = i;  // the trail byte was cut off with the rest of the page
      break;
    }
    const unsigned code = (static_cast<unsigned>(s[i]) << 8) | s[i + 1];
    ++reading.doubleByte;
    if (code >= kBig5CommonFirst && code <= kBig5CommonLast) ++reading.common;
    i += 2;
  }
  // Strictly: the codec carries every byte it cannot decode as a raw-byte unit.
  std::string text;
  cp950.decode(sample.substr(0, n), text);
  reading.decodesStrictly = true;
  unsigned char byte;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (isRawByteUnit(text, k, &byte)) {
      reading.decodesStrictly = false;
      break;
    }
  }
  return reading;
}

}  // namespace htmlbatch
