// NeedleSet answers one question fast: does any of a few byte strings occur in a line? It jumps
// from one place where a needle's first two bytes stand to the next (PrefixScanner) and compares
// only there. A needle may ask for ASCII letters to match regardless of case. The replacement
// edit uses it to skip lines in which no search text occurs; the unchanged-line filter uses it on
// undecoded lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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

 private:
  struct Needle {
    std::string bytes;
    bool foldAscii;
  };

  std::vector<Needle> needles_;
  PrefixScanner prefixes_;
  std::array<std::uint32_t, 256> startingWith_{};  // bit k: needle k may start with this byte
  bool unusable_ = false;
};

}  // namespace htmlbatch
