// The replacement edit: up to ten search/replacement pairs, applied in index order to each line.
// Each pair replaces only the first occurrence of its search text, compared exactly; a pair whose
// search text is empty or only spaces is skipped. Later pairs see what earlier pairs put in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "byte_set_scanner.h"
#include "conversion_options.h"

namespace htmlbatch {

// The pairs of one run, with the blank ones left out once instead of on every line.
class ReplaceStage {
 public:
  // Keeps views of the options' texts: the options must outlive the stage.
  explicit ReplaceStage(const ConversionOptions& options);

  // Applies every non-blank pair, in index order, to the line in place.
  void apply(std::string& line) const;

 private:
  struct Pair {
    std::string_view search;
    std::string_view replacement;
  };
  // True when some pair's search text occurs in the line. One pass over the line with a filter on
  // the first two bytes of the search texts, instead of one search per pair.
  bool anyPairOccurs(std::string_view line) const;

  std::array<Pair, kReplacePairCount> pairs_{};
  std::size_t count_ = 0;
  ByteSetScanner firstBytes_;                     // first bytes of all search texts
  std::array<bool, 256> startsShort_{};           // first bytes of one-byte search texts
  std::array<std::uint64_t, 1024> startsLong_{};  // first two bytes of longer search texts
};

// True when a search text is empty or holds nothing but spaces (code 32); such a pair never
// applies.
bool isBlankSearch(std::string_view search);

// Applies the options' replacement pairs to one decoded line, in place.
void applyReplacements(std::string& line, const ConversionOptions& options);

}  // namespace htmlbatch
