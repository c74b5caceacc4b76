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

#if defined(__SSE2__)
namespace {

// Bytes of x that lie in [lo, hi], as 0xFF.
__m128i inRange(__m128i x, unsigned char lo, unsigned char hi) {
  const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(lo)));
  const __m128i above = _mm_subs_epu8(shifted, _mm_set1_epi8(static_cast<char>(hi - lo)));
  return _mm_cmpeq_epi8(above, _mm_setzero_si128());
}

// Sixteen bytes that start at a character boundary, checked at once when they hold only ASCII
// and the three-byte forms that need no check beyond their lead (E1 to EC, EE, EF: no overlong
// form, no surrogate), the text of pages in Chinese. Returns how many bytes are whole valid
// characters (a character cut by the block's end is left for the next block), or 0 when the block
// holds any other byte, valid or not: those go the long way.
// The first `checked` bytes of the block may be left out of the check: they are known to be whole
// characters already, and the check starts at the character boundary after them.
std::size_t threeByteBlock(__m128i x, int checked = 0) {
  const __m128i nonAscii = _mm_cmplt_epi8(x, _mm_setzero_si128());
  const __m128i cont = inRange(x, 0x80, 0xBF);
  const __m128i lead = _mm_or_si128(inRange(x, 0xE1, 0xEC), inRange(x, 0xEE, 0xEF));
  // The two bytes after each lead, and only those, must be continuation bytes.
  const __m128i expected = _mm_or_si128(_mm_slli_si128(lead, 1), _mm_slli_si128(lead, 2));
  const __m128i other = _mm_andnot_si128(_mm_or_si128(cont, lead), nonAscii);
  const __m128i bad = _mm_or_si128(_mm_xor_si128(cont, expected), other);
  if ((_mm_movemask_epi8(bad) >> checked) != 0) return 0;
  const int leads = _mm_movemask_epi8(lead);
  if (leads & 0x8000) return 15;
  if (leads & 0x4000) return 14;
  return 16;
}

}  // namespace
#endif

std::size_t validUtf8Prefix(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Whole blocks of ASCII, and of ASCII mixed with the common three-byte characters, are
    // checked sixteen bytes at a time (eight bytes of ASCII without SSE2).
#if defined(__SSE2__)
    while (i + 16 <= n) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const int nonAscii = _mm_movemask_epi8(block);
      if (nonAscii == 0) {
        i += 16;
        continue;
      }
      const std::size_t whole = threeByteBlock(block);
      if (whole == 0) {
        i += static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(nonAscii)));
        break;
      }
      i += whole;
    }
    if (i < n && i + 16 > n && n >= 16) {
      // The last few bytes, in the block that ends with them: the bytes it shares with what was
      // checked before are left out.
      const std::size_t from = n - 16;
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from));
      const int known = static_cast<int>(i - from);
      if ((_mm_movemask_epi8(block) >> known) == 0) return n;
      i = std::max(i, from + threeByteBlock(block, known));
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
