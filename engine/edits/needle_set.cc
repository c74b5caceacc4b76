/*
 * Indexes up to 32 needles so that a line is scanned once. add() records each needle's first byte,
 * first pair and third byte in bit tables, in every case variant when folding, and gives the
 * scanner its first two bytes or its first byte alone. occursIn() and findFirst() jump between
 * scanner hits, intersect the tables into candidate needles, and compare only those in full.
 */
#include "needle_set.h"

#include <algorithm>
#include <cstring>

#include "ascii_case.h"

namespace htmlbatch {
namespace {

// The byte itself, and its other case when it is an ASCII letter and case does not matter.
std::array<unsigned char, 2> variants(unsigned char c, bool foldAscii) {
  if (!foldAscii) return {c, c};
  return asciiCases(c);
}

}  // namespace

bool NeedleSet::add(std::string_view needle, bool asciiCaseInsensitive) {
  // An empty or surplus needle marks the whole set unusable rather than being dropped, so
  // occursIn() then errs toward true.
  if (needle.empty() || needles_.size() == kMaxNeedles) {
    unusable_ = true;
    return false;
  }
  const std::uint32_t bit = std::uint32_t{1} << needles_.size();
  for (unsigned char first :
       variants(static_cast<unsigned char>(needle[0]), asciiCaseInsensitive)) {
    startingWith_[first] |= bit;
    // A one-byte needle has no second byte, so its first byte must be scanned for alone.
    if (needle.size() == 1) {
      startAlone(first);
      continue;
    }
    for (unsigned char second :
         variants(static_cast<unsigned char>(needle[1]), asciiCaseInsensitive)) {
      startPair(first, second);
      startingWithPair_[slotOf(first, second)] |= bit;
    }
  }
  if (needle.size() == 1) singles_ |= bit;
  // A needle shorter than three bytes makes no demand on the third byte, so every thirdIs_ entry
  // accepts it.
  if (needle.size() < 3) {
    for (std::uint32_t& third : thirdIs_) third |= bit;
  } else {
    for (unsigned char third :
         variants(static_cast<unsigned char>(needle[2]), asciiCaseInsensitive)) {
      thirdIs_[third] |= bit;
    }
  }
  Needle entry{std::string(needle), asciiCaseInsensitive};
  const std::size_t headLength = std::min<std::size_t>(needle.size(), 8);
  std::memcpy(&entry.head, needle.data(), headLength);
  // For a three-byte needle the mask is (1 << 24) - 1, so only 24 bits of each eight-byte word are
  // compared.
  entry.headMask = headLength == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * headLength)) - 1;
  needles_.push_back(std::move(entry));
  // Also false when an earlier step, such as a full scanner, already made the set unusable, even
  // though the needle is stored.
  return !unusable_;
}

void NeedleSet::startPair(unsigned char first, unsigned char second) {
  if (alone_[first]) return;  // the byte alone stands for every pair it starts
  const unsigned key = first | static_cast<unsigned>(second) << 8;
  if ((pairSeen_[key >> 6] >> (key & 63)) & 1) return;
  pairSeen_[key >> 6] |= std::uint64_t{1} << (key & 63);
  pairs_.push_back({first, second});
  // The third distinct pair starting with one byte replaces those pairs with the byte alone; the
  // candidate tables filter out the extra places this adds.
  if (++pairsStartingWith_[first] >= kPairsTestedAlone) {
    startAlone(first);
  } else if (!prefixes_.addPair(first, second)) {
    unusable_ = true;
  }
}

void NeedleSet::startAlone(unsigned char first) {
  if (alone_[first]) return;
  alone_[first] = true;
  // The scanner cannot forget prefixes: it is made anew, with the pairs of this byte left out.
  prefixes_ = PrefixScanner();
  // Lone bytes go in first, then the pairs whose first byte is not alone; fits records any refusal
  // while the rest are still added.
  bool fits = true;
  for (int byte = 0; byte < 256; ++byte) {
    if (alone_[byte]) fits = prefixes_.addByte(static_cast<unsigned char>(byte)) && fits;
  }
  for (const auto& [a, b] : pairs_) {
    if (!alone_[a]) fits = prefixes_.addPair(a, b) && fits;
  }
  if (!fits) unusable_ = true;
}

bool NeedleSet::matchesAt(const Needle& needle, const unsigned char* s, std::size_t room) {
  const std::size_t n = needle.bytes.size();
  if (n > room) return false;
  if (!needle.foldAscii) {
    if (room >= 8) {  // most needles are short: one comparison of eight bytes settles it
      std::uint64_t word;
      std::memcpy(&word, s, 8);
      if (((word ^ needle.head) & needle.headMask) != 0) return false;
      if (n <= 8) return true;
    }
    return std::memcmp(s, needle.bytes.data(), n) == 0;
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (asciiLower(s[k]) != asciiLower(static_cast<unsigned char>(needle.bytes[k]))) return false;
  }
  return true;
}

std::uint32_t NeedleSet::candidatesAt(const unsigned char* s, std::size_t room) const {
  // A candidate starts with s[0], is one byte or has its pair in this slot, and accepts s[2]; with
  // no third byte every needle passes, and matchesAt() rejects those longer than room.
  const std::uint32_t longer = room >= 2 ? startingWithPair_[slotOf(s[0], s[1])] : 0;
  const std::uint32_t third = room >= 3 ? thirdIs_[s[2]] : ~std::uint32_t{0};
  return startingWith_[s[0]] & (singles_ | longer) & third;
}

bool NeedleSet::occursIn(std::string_view hay) const {
  if (unusable_) return true;
  if (needles_.empty()) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(hay.data());
  const std::size_t n = hay.size();
  for (std::size_t i = prefixes_.next(s, n, 0); i < n; i = prefixes_.next(s, n, i + 1)) {
    for (std::uint32_t bits = candidatesAt(s + i, n - i); bits != 0; bits &= bits - 1) {
      if (matchesAt(needles_[static_cast<std::size_t>(__builtin_ctz(bits))], s + i, n - i)) {
        return true;
      }
    }
  }
  return false;
}

std::uint32_t NeedleSet::findFirst(std::string_view hay, std::uint32_t wanted,
                                   std::size_t* places) const {
  const auto* s = reinterpret_cast<const unsigned char*>(hay.data());
  const std::size_t n = hay.size();
  std::uint32_t missing = wanted;
  if (missing == 0) return 0;
  // Positions arrive in rising order, so the first match recorded for a needle is its first
  // occurrence; the scan stops once every wanted needle is placed.
  prefixes_.visitAll(s, n, 0, [&](std::size_t i) {
    for (std::uint32_t bits = candidatesAt(s + i, n - i) & missing; bits != 0; bits &= bits - 1) {
      const auto k = static_cast<std::size_t>(__builtin_ctz(bits));
      if (matchesAt(needles_[k], s + i, n - i)) {
        places[k] = i;
        missing &= ~bitOf(k);
      }
    }
    return missing != 0;
  });
  return wanted & ~missing;
}

}  // namespace htmlbatch
