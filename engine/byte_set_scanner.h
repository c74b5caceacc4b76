// ByteSetScanner finds the next byte that belongs to a small set (up to 16 distinct values), 16
// bytes at a time where the processor offers SSE2. The replacement edit uses it to jump from one
// possible start of a search text to the next instead of looking at every byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace htmlbatch {

class ByteSetScanner {
 public:
  static constexpr int kMaxBytes = 16;

  // Adds a byte to the set; false (and the set unchanged) when it is full.
  bool add(unsigned char byte) {
    if (member_[byte]) return true;
    if (count_ == kMaxBytes) return false;
    member_[byte] = true;
    bytes_[count_] = byte;
#if defined(__SSE2__)
    wanted_[count_] = _mm_set1_epi8(static_cast<char>(byte));
#endif
    ++count_;
    return true;
  }

  bool contains(unsigned char byte) const { return member_[byte]; }

  // The position of the first byte at or after from that is in the set, or n.
  std::size_t next(const unsigned char* s, std::size_t n, std::size_t from) const {
    std::size_t i = from;
#if defined(__SSE2__)
    if (count_ > 0) {
      const __m128i* wanted = wanted_;
      while (i + 16 <= n) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i hit = _mm_cmpeq_epi8(block, wanted[0]);
        for (int k = 1; k < count_; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, wanted[k]));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
        i += 16;
      }
    }
#endif
    while (i < n && !member_[s[i]]) ++i;
    return i;
  }

 private:
  std::array<bool, 256> member_{};
  std::array<unsigned char, kMaxBytes> bytes_{};
#if defined(__SSE2__)
  __m128i wanted_[kMaxBytes];  // each byte of the set, repeated across a vector
#endif
  int count_ = 0;
};

}  // namespace htmlbatch
