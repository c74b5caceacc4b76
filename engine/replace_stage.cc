#include "replace_stage.h"

namespace htmlbatch {

bool isBlankSearch(std::string_view search) {
  return search.find_first_not_of(' ') == std::string_view::npos;
}

ReplaceStage::ReplaceStage(const ConversionOptions& options) {
  for (const ReplacePair& pair : options.replacePairs) {
    if (isBlankSearch(pair.search)) continue;
    pairs_[count_++] = {pair.search, pair.replacement};
    searches_.add(pair.search);
  }
}

void ReplaceStage::apply(std::string& line) const {
  // Lines and search texts are UTF-8 (undecodable bytes held as units no typed text can match),
  // so an exact byte search finds whole characters only, and the first byte match is the first
  // character match: byte offsets serve as positions.
  // A pair can only apply to what an earlier pair put in when some pair applied before it, so a
  // line in which no search text occurs is left as it is after one pass.
  if (count_ == 0 || !searches_.occursIn(line)) return;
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
