#include "utf8_text.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace htmlbatch {

std::size_t utf8SequenceLength(std::string_view bytes, std::size_t i) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const unsigned char b0 = s[i];
  if (b0 < 0x80) return 1;
  auto cont = [&](std::size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    const unsigned char b1 = s[i + 1];
    if (b0 == 0xE0 && b1 < 0xA0) return 0;   // overlong
    if (b0 == 0xED && b1 >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    const unsigned char b1 = s[i + 1];
    if (b0 == 0xF0 && b1 < 0x90) return 0;   // overlong
    if (b0 == 0xF4 && b1 >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

std::size_t validUtf8Prefix(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Whole blocks of ASCII are skipped sixteen (or eight) bytes at a time.
#if defined(__SSE2__)
    while (i + 16 <= n &&
           _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))) == 0) {
      i += 16;
    }
#else
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, s + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
#endif
    // Then up to a block's worth of mixed text, character by character.
    const std::size_t stop = std::min(n, i + 16);
    while (i < stop) {
      const unsigned char b0 = s[i];
      if (b0 < 0x80) {
        ++i;
        continue;
      }
      // The common three-byte form (CJK text, lead E1 to EC: no overlong form, no surrogate)
      // checked with one load; the rest by the full rules.
      if (i + 4 <= n) {
        std::uint32_t word;
        std::memcpy(&word, s + i, 4);
        if ((word & 0x00C0C0F0u) == 0x008080E0u && b0 != 0xE0 && b0 < 0xED) {
          i += 3;
          continue;
        }
      } else if (b0 >= 0xE1 && b0 <= 0xEC && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 &&
                 (s[i + 2] & 0xC0) == 0x80) {
        i += 3;
        continue;
      }
      const std::size_t len = utf8SequenceLength(bytes, i);
      if (len == 0) return i;
      i += len;
    }
  }
  return n;
}

std::uint32_t readCodePoint(std::string_view text, std::size_t i, std::size_t* length) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const unsigned char b0 = s[i];
  auto at = [&](std::size_t k) -> std::uint32_t { return i + k < n ? (s[i + k] & 0x3F) : 0; };
  if (b0 < 0x80) {
    *length = 1;
    return b0;
  }
  if (b0 < 0xE0) {
    *length = 2;
    return ((b0 & 0x1Fu) << 6) | at(1);
  }
  if (b0 < 0xF0) {
    *length = 3;
    return ((b0 & 0x0Fu) << 12) | (at(1) << 6) | at(2);
  }
  *length = 4;
  return ((b0 & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  char bytes[4];
  char* end = bytes;
  putUtf8(end, cp);
  out.append(bytes, end);
}

}  // namespace htmlbatch
