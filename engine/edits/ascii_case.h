// The case of ASCII letters, byte by byte: what the searches that may ignore the case of ASCII
// letters compare, and the first bytes they look for.
#pragma once

#include <array>

namespace htmlbatch {

inline unsigned char asciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The byte in lower case and in upper case when it is an ASCII letter; else the byte twice.
inline std::array<unsigned char, 2> asciiCases(unsigned char c) {
  const unsigned char lower = asciiLower(c);
  return {lower, lower >= 'a' && lower <= 'z' ? static_cast<unsigned char>(lower - 32) : lower};
}

}  // namespace htmlbatch
