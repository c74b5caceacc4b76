#include "needle_set.h"

#include <cstring>

namespace htmlbatch {
namespace {

unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

}  // namespace

bool NeedleSet::add(std::string_view needle, bool asciiCaseInsensitive) {
  if (needle.empty() || needles_.size() == kMaxNeedles) {
    unusable_ = true;
    return false;
  }
  const auto first = static_cast<unsigned char>(needle[0]);
  const unsigned char lower = asciiCaseInsensitive ? lowerAscii(first) : first;
  const unsigned char upper =
      lower >= 'a' && lower <= 'z' && asciiCaseInsensitive ? lower - 32 : lower;
  const unsigned char variants[2] = {lower, upper};
  for (unsigned char b : variants) {
    if (!firstBytes_.add(b)) {
      unusable_ = true;
      return false;
    }
    startingWith_[b] |= std::uint32_t{1} << needles_.size();
    if (needle.size() == 1) {
      wholeNeedle_[b] = true;
      continue;
    }
    const auto second = static_cast<unsigned char>(needle[1]);
    const unsigned char lowerSecond = asciiCaseInsensitive ? lowerAscii(second) : second;
    const unsigned char upperSecond =
        lowerSecond >= 'a' && lowerSecond <= 'z' && asciiCaseInsensitive ? lowerSecond - 32
                                                                         : lowerSecond;
    for (unsigned char c : {lowerSecond, upperSecond}) {
      const unsigned pair = b | c << 8;
      firstTwo_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    }
  }
  needles_.push_back({std::string(needle), asciiCaseInsensitive});
  return true;
}

bool NeedleSet::matchesAt(const Needle& needle, const unsigned char* s, std::size_t room) const {
  const std::size_t n = needle.bytes.size();
  if (n > room) return false;
  if (!needle.foldAscii) return std::memcmp(s, needle.bytes.data(), n) == 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (lowerAscii(s[k]) != lowerAscii(static_cast<unsigned char>(needle.bytes[k]))) return false;
  }
  return true;
}

bool NeedleSet::occursIn(std::string_view hay) const {
  if (unusable_) return true;
  if (needles_.empty()) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(hay.data());
  const std::size_t n = hay.size();
  for (std::size_t i = firstBytes_.next(s, n, 0); i < n; i = firstBytes_.next(s, n, i + 1)) {
    if (wholeNeedle_[s[i]]) return true;
    if (i + 1 == n) break;
    const unsigned pair = s[i] | s[i + 1] << 8;
    if (!((firstTwo_[pair >> 6] >> (pair & 63)) & 1)) continue;
    for (std::uint32_t bits = startingWith_[s[i]]; bits != 0; bits &= bits - 1) {
      if (matchesAt(needles_[static_cast<std::size_t>(__builtin_ctz(bits))], s + i, n - i)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace htmlbatch
