/*
 * Hashes each line in fixed 64 KiB stretches counted from the line's start, folding each stretch's
 * hash into a running value. The line's total length is mixed in when the line is taken. Stretches
 * that arrive whole are hashed in place. Only a partial stretch is copied into part_, so memory
 * stays within one stretch per line.
 */
#include "line_keys.h"

#include <algorithm>
#include <functional>

namespace htmlbatch {
namespace {

// SplitMix64's finaliser: spreads every input bit over the whole key.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

std::uint64_t fold(std::uint64_t folded, std::string_view stretch) {
  return mix(folded ^ std::hash<std::string_view>{}(stretch));
}

}  // namespace

void LineKeys::add(std::string_view stretch) {
  length_ += stretch.size();
  while (!stretch.empty()) {
    // Hashing from the input is possible only when nothing is pending, which keeps stretch borders
    // at multiples of kStretch from the line's start.
    if (part_.empty() && stretch.size() >= kStretch) {  // a whole stretch without a copy
      folded_ = fold(folded_, stretch.substr(0, kStretch));
      stretch.remove_prefix(kStretch);
      continue;
    }
    const std::size_t take = std::min(kStretch - part_.size(), stretch.size());
    part_.append(stretch.substr(0, take));
    stretch.remove_prefix(take);
    if (part_.size() == kStretch) {
      folded_ = fold(folded_, part_);
      part_.clear();
    }
  }
}

std::uint64_t LineKeys::take() {
  // The short final stretch is folded in just like a whole one.
  if (!part_.empty()) folded_ = fold(folded_, part_);
  // Mixing in length_ gives lines of different lengths different inputs even where their folded
  // stretches agree.
  const std::uint64_t key = mix(folded_ ^ mix(length_));
  part_.clear();
  // Reset for the next line; finish() tells whether a last line is pending by length_ being above
  // zero.
  folded_ = 0;
  length_ = 0;
  return key;
}

}  // namespace htmlbatch
