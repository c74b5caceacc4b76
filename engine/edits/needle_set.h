// NeedleSet answers two questions fast: does any of a few byte strings occur in a line, and where
// does each of them first occur? It jumps from one place where a needle's first two bytes stand to
// the next (PrefixScanner) and compares only there, so one pass over the line serves every needle.
// A needle may ask for ASCII letters to match regardless of case. The unchanged-line filter uses it
// on undecoded lines, the replacement edit to find all its search texts at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "prefix_scanner.h"

namespace htmlbatch {

class NeedleSet {
 public:
  static constexpr int kMaxNeedles = 32;

  // Adds a non-empty needle. False when the set cannot take it (too many needles or prefixes);
  // the set is then unusable and occursIn() answers true for every line.
  bool add(std::string_view needle, bool asciiCaseInsensitive = false);

  // True when some needle occurs in hay (or when the set is unusable).
  bool occursIn(std::string_view hay) const;

  // Bit k: needle k, in the order added.
  static std::uint32_t bitOf(std::size_t needle) { return std::uint32_t{1} << needle; }

  // For every needle whose bit is in wanted, the place of its first occurrence in hay goes to
  // places[k] (k in the order added). Returns the bits of the wanted needles that occur; the places
  // of the others are left as they were. Not for an unusable set.
  std::uint32_t findFirst(std::string_view hay, std::uint32_t wanted, std::size_t* places) const;

  bool usable() const { return !unusable_; }

 private:
  static constexpr std::size_t kSlots = 4096;

  struct Needle {
    std::string bytes;
    bool foldAscii;
    std::uint64_t head = 0;  // the first (up to) eight bytes, for a quick first comparison
    std::uint64_t headMask = 0;
  };

  // The slot of a needle's first two bytes. Pairs may share a slot, which only ever adds needles
  // to compare.
  static std::size_t slotOf(unsigned char first, unsigned char second) {
    return (first ^ (static_cast<std::size_t>(second) << 4)) & (kSlots - 1);
  }
  static bool matchesAt(const Needle& needle, const unsigned char* s, std::size_t room);
  // The needles that may start at s: bit k for needle k.
  std::uint32_t candidatesAt(const unsigned char* s, std::size_t room) const;

  // Pairs of first bytes that start with the same byte are tested as that byte alone once there
  // are this many: one comparison instead of three or more for every place of a line, while the
  // places it adds are ruled out by the tables below.
  static constexpr int kPairsTestedAlone = 3;

  // Adds the first two bytes of a needle to the scanner, or only the first (see above).
  void startPair(unsigned char first, unsigned char second);
  // Adds a first byte alone; the pairs it starts leave the scanner.
  void startAlone(unsigned char first);

  std::vector<std::pair<unsigned char, unsigned char>> pairs_;  // every pair met, once
  std::array<std::uint64_t, 1024> pairSeen_{};                  // one bit for each pair in pairs_
  std::array<int, 256> pairsStartingWith_{};
  std::array<bool, 256> alone_{};  // bytes that the scanner tests alone
  std::vector<Needle> needles_;
  PrefixScanner prefixes_;
  std::array<std::uint32_t, 256> startingWith_{};         // bit k: needle k may start with it
  std::array<std::uint32_t, kSlots> startingWithPair_{};  // the same for the first two bytes
  std::array<std::uint32_t, 256> thirdIs_{};  // bit k: needle k is shorter or has it third
  std::uint32_t singles_ = 0;                 // needles of one byte
  bool unusable_ = false;
};

}  // namespace htmlbatch
