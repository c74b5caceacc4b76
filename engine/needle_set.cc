/*
 * Indexes up to 32 needles by their first two bytes: PrefixScanner jumps to candidate places, a
 * per-byte bitmask names the needles that may start there, and only those are compared whole. A
 * needle the index cannot hold makes the set answer yes for every line.
 */
#include "needle_set.h"

#include <cstring>

namespace htmlbatch {
namespace {

unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The byte itself, and its other case when it is an ASCII letter and case does not matter.
std::array<unsigned char, 2> variants(unsigned char c, bool foldAscii) {
  if (!foldAscii) return {c, c};
  const unsigned char lower = lowerAscii(c);
  // For 'q' with folding this gives {'q', 'Q'}; for '5' both entries are '5', so the callers'
  // loops just add it twice.
  return {lower, lower >= 'a' && lower <= 'z' ? static_cast<unsigned char>(lower - 32) : lower};
}

bool matchesAt(std::string_view needle, bool foldAscii, const unsigned char* s, std::size_t room) {
  const std::size_t n = needle.size();
  if (n > room) return false;
  if (!foldAscii) return std::memcmp(s, needle.data(), n) == 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (lowerAscii(s[k]) != lowerAscii(static_cast<unsigned char>(needle[k]))) return false;
  }
  return true;
}

}  // namespace

bool NeedleSet::add(std::string_view needle, bool asciiCaseInsensitive) {
  // An empty or 33rd needle marks the set unusable rather than being dropped, so occursIn() errs
  // toward yes and no line is skipped wrongly.
  if (needle.empty() || needles_.size() == kMaxNeedles) {
    unusable_ = true;
    return false;
  }
  for (unsigned char first :
       variants(static_cast<unsigned char>(needle[0]), asciiCaseInsensitive)) {
    // Bit k stands for needles_[k], which holds because the push_back below gives this needle
    // index needles_.size().
    startingWith_[first] |= std::uint32_t{1} << needles_.size();
    if (needle.size() == 1) {
      if (!prefixes_.addByte(first)) unusable_ = true;
      continue;
    }
    for (unsigned char second :
         variants(static_cast<unsigned char>(needle[1]), asciiCaseInsensitive)) {
      if (!prefixes_.addPair(first, second)) unusable_ = true;
    }
  }
  needles_.push_back({std::string(needle), asciiCaseInsensitive});
  return !unusable_;
}

bool NeedleSet::occursIn(std::string_view hay) const {
  if (unusable_) return true;
  if (needles_.empty()) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(hay.data());
  const std::size_t n = hay.size();
  for (std::size_t i = prefixes_.next(s, n, 0); i < n; i = prefixes_.next(s, n, i + 1)) {
    // bits &= bits - 1 clears the lowest set bit, and __builtin_ctz gives that bit's index, the
    // next needle to compare.
    for (std::uint32_t bits = startingWith_[s[i]]; bits != 0; bits &= bits - 1) {
      const Needle& needle = needles_[static_cast<std::size_t>(__builtin_ctz(bits))];
      if (matchesAt(needle.bytes, needle.foldAscii, s + i, n - i)) return true;
    }
  }
  return false;
}

}  // namespace htmlbatch
