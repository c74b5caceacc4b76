#include "replace_stage.h"

#include <cstring>

namespace htmlbatch {

bool isBlankSearch(std::string_view search) {
  return search.find_first_not_of(' ') == std::string_view::npos;
}

ReplaceStage::ReplaceStage(const ConversionOptions& options) {
  for (const ReplacePair& pair : options.replacePairs) {
    if (isBlankSearch(pair.search)) continue;
    pairs_[count_++] = {pair.search, pair.replacement};
    const auto first = static_cast<unsigned char>(pair.search[0]);
    firstBytes_.add(first);  // at most ten pairs: never full
    if (pair.search.size() == 1) {
      startsShort_[first] = true;
    } else {
      const unsigned bigram = first | static_cast<unsigned char>(pair.search[1]) << 8;
      startsLong_[bigram >> 6] |= std::uint64_t{1} << (bigram & 63);
    }
  }
}

bool ReplaceStage::anyPairOccurs(std::string_view line) const {
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  for (std::size_t i = firstBytes_.next(s, n, 0); i < n; i = firstBytes_.next(s, n, i + 1)) {
    if (startsShort_[s[i]]) return true;
    if (i + 1 == n) break;
    const unsigned bigram = s[i] | s[i + 1] << 8;
    if (!((startsLong_[bigram >> 6] >> (bigram & 63)) & 1)) continue;
    for (std::size_t k = 0; k < count_; ++k) {
      const std::string_view search = pairs_[k].search;
      if (search.size() <= n - i && std::memcmp(s + i, search.data(), search.size()) == 0) {
        return true;
      }
    }
  }
  return false;
}

void ReplaceStage::apply(std::string& line) const {
  // Lines and search texts are UTF-8 (undecodable bytes held as units no typed text can match),
  // so an exact byte search finds whole characters only, and the first byte match is the first
  // character match: byte offsets serve as positions.
  // A pair can only apply to what an earlier pair put in when some pair applied before it, so a
  // line in which no search text occurs is left as it is after one pass.
  if (count_ == 0 || !anyPairOccurs(line)) return;
  for (std::size_t i = 0; i < count_; ++i) {
    const Pair& pair = pairs_[i];
    const std::size_t at = std::string_view(line).find(pair.search);
    if (at == std::string_view::npos) continue;
    // The untrimmed search text is what was found and what goes.
    line.replace(at, pair.search.size(), pair.replacement);
  }
}

void applyReplacements(std::string& line, const ConversionOptions& options) {
  ReplaceStage(options).apply(line);
}

}  // namespace htmlbatch
