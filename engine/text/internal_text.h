// How decoded text is held inside the engine.
//
// A line is UTF-8. A source byte that does not decode in its file's encoding is held as the code
// point U+DC00 + byte, written as the three bytes ED B0..B3 xx (a lone surrogate, which no valid
// text contains). No search text typed by a user can match such a unit or any part of it, no edit
// splits it, and the writer turns it back into the very byte it came from. Every search in the
// stages is a search of valid UTF-8 in this form, so a match always starts and ends on a character
// boundary and byte offsets order exactly like character positions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace htmlbatch {

// Writes the unit that stands for an undecodable source byte at d (three bytes) and moves d past
// it.
inline void putRawByte(char*& d, unsigned char byte) {
  const std::uint32_t cp = 0xDC00u + byte;
  *d++ = static_cast<char>(0xE0 | (cp >> 12));
  *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  *d++ = static_cast<char>(0x80 | (cp & 0x3F));
}

// Appends the unit that stands for an undecodable source byte.
inline void appendRawByte(std::string& out, unsigned char byte) {
  char unit[3];
  char* end = unit;
  putRawByte(end, byte);
  out.append(unit, end);
}

// True when the three bytes at s[i] are such a unit; *byte receives the source byte.
inline bool isRawByteUnit(std::string_view s, std::size_t i, unsigned char* byte) {
  if (i + 2 >= s.size() || static_cast<unsigned char>(s[i]) != 0xED) return false;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  if (b1 < 0xB0 || b1 > 0xB3) return false;
  *byte = static_cast<unsigned char>(((b1 & 0x03) << 6) |
                                     (static_cast<unsigned char>(s[i + 2]) & 0x3F));
  return true;
}

}  // namespace htmlbatch
