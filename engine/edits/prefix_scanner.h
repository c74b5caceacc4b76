// PrefixScanner finds the next place in a line where one of a few short prefixes starts: single
// bytes, or pairs of bytes. It tests sixteen places at a time where the processor offers SSE2. The
// needle set uses it to jump from one possible start of a needle to the next, so the bytes in
// between are looked at only once and cheaply.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace htmlbatch {

// The longest line worth scanning for prefixes when memchr could stride to a rarer byte instead:
// on a short line memchr's calls cost more than one pass; on a long one its strides cost less.
inline constexpr std::size_t kScanPaysUpTo = 256;

class PrefixScanner {
 public:
  static constexpr int kMaxPrefixes = 16;

  // Adds a one-byte prefix; false when the scanner is full.
  bool addByte(unsigned char byte) {
    if (single_[byte]) return true;
    if (count_ == kMaxPrefixes) return false;
    single_[byte] = true;
    add(byte, 0, false);
    return true;
  }

  // Adds a two-byte prefix; false when the scanner is full.
  bool addPair(unsigned char first, unsigned char second) {
    const unsigned key = first | second << 8;
    if ((pairs_[key >> 6] >> (key & 63)) & 1) return true;
    if (count_ == kMaxPrefixes) return false;
    pairs_[key >> 6] |= std::uint64_t{1} << (key & 63);
    add(first, second, true);
    return true;
  }

  // Calls visit(i) for every position i at or after from where a prefix starts, in order, until
  // visit returns false. Each block of sixteen bytes is tested once, however many prefixes it
  // holds.
  template <typename Visit>
  void visitAll(const unsigned char* s, std::size_t n, std::size_t from, Visit visit) const {
    std::size_t i = from;
#if defined(__SSE2__)
    if (count_ > 0) {
      for (; i + 17 <= n; i += 16) {
        for (int mask = matchMask(s + i); mask != 0; mask &= mask - 1) {
          if (!visit(i + static_cast<std::size_t>(__builtin_ctz(mask)))) return;
        }
      }
      if (i >= n) return;
      if (n >= 17) {
        // The last block ends at the line's last byte: the places it shares with the block before
        // are masked off; the last place has no second byte and is tested on its own.
        const std::size_t last = n - 17;
        for (int mask = matchMask(s + last) & (0xFFFF << (i - last)); mask != 0; mask &= mask - 1) {
          if (!visit(last + static_cast<std::size_t>(__builtin_ctz(mask)))) return;
        }
        if (single_[s[n - 1]]) visit(n - 1);
        return;
      }
      unsigned char tail[32] = {};
      std::memcpy(tail, s + i, n - i);
      for (int mask = matchMask(tail); mask != 0; mask &= mask - 1) {
        const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
        if (at >= n || !visit(at)) return;
      }
      return;
    }
#endif
    for (i = next(s, n, i); i < n; i = next(s, n, i + 1)) {
      if (!visit(i)) return;
    }
  }

  // The first position at or after from where a prefix starts, or n.
  std::size_t next(const unsigned char* s, std::size_t n, std::size_t from) const {
    std::size_t i = from;
#if defined(__SSE2__)
    if (count_ > 0) {
      while (i + 17 <= n) {
        const int mask = matchMask(s + i);
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
        i += 16;
      }
      if (i >= n) return n;
      // The last few bytes, copied into a padded block so they are tested the same way.
      unsigned char tail[32] = {};
      std::memcpy(tail, s + i, n - i);
      const int mask = matchMask(tail);
      if (mask == 0) return n;
      return std::min(n, i + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
#endif
    for (; i < n; ++i) {
      if (single_[s[i]]) return i;
      if (i + 1 < n) {
        const unsigned key = s[i] | s[i + 1] << 8;
        if ((pairs_[key >> 6] >> (key & 63)) & 1) return i;
      }
    }
    return n;
  }

 private:
#if defined(__SSE2__)
  // Bit k set: a prefix starts at p[k] (reads p[0] to p[16]).
  int matchMask(const unsigned char* p) const {
    const __m128i at0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i at1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i hit = _mm_setzero_si128();
    for (int k = 0; k < count_; ++k) {
      __m128i match = _mm_cmpeq_epi8(at0, first_[k]);
      if (isPair_[k]) match = _mm_and_si128(match, _mm_cmpeq_epi8(at1, second_[k]));
      hit = _mm_or_si128(hit, match);
    }
    return _mm_movemask_epi8(hit);
  }
#endif

  void add(unsigned char first, unsigned char second, bool isPair) {
#if defined(__SSE2__)
    first_[count_] = _mm_set1_epi8(static_cast<char>(first));
    second_[count_] = _mm_set1_epi8(static_cast<char>(second));
#else
    (void)first;
    (void)second;
#endif
    isPair_[count_] = isPair;
    ++count_;
  }

  std::array<bool, 256> single_{};
  std::array<std::uint64_t, 1024> pairs_{};  // one bit for each two-byte prefix
  std::array<bool, kMaxPrefixes> isPair_{};
  int count_ = 0;
#if defined(__SSE2__)
  __m128i first_[kMaxPrefixes];
  __m128i second_[kMaxPrefixes];
#endif
};

}  // namespace htmlbatch
