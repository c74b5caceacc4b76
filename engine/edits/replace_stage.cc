#include "replace_stage.h"

#include <cstring>

namespace htmlbatch {

bool isBlankSearch(std::string_view search) {
  return search.find_first_not_of(' ') == std::string_view::npos;
}

namespace {

// How often a byte stands in a page: markup, spaces and common letters often; other bytes seldom.
// Bytes of UTF-8 characters beyond ASCII are common in pages of Chinese text.
int commonness(unsigned char c) {
  static constexpr std::string_view kCommonFirst = " <>/=\"etaionsrdlchpmu.-:_#;&";
  const std::size_t at = kCommonFirst.find(static_cast<char>(c));
  if (at != std::string_view::npos) return static_cast<int>(kCommonFirst.size() - at) + 1;
  return c >= 0x80 ? 1 : 0;
}

}  // namespace

ReplaceStage::ReplaceStage(const ConversionOptions& options) {
  for (const ReplacePair& pair : options.replacePairs) {
    if (isBlankSearch(pair.search)) continue;
    Pair entry{pair.search, pair.replacement};
    for (std::size_t k = 1; k < entry.search.size(); ++k) {
      const auto byte = [&](std::size_t at) {
        return static_cast<unsigned char>(entry.search[at]);
      };
      if (commonness(byte(k)) < commonness(byte(entry.rareAt))) entry.rareAt = k;
    }
    pairs_[count_++] = entry;
  }
}

EditTriggers ReplaceStage::triggers() const {
  EditTriggers triggers;
  for (std::size_t i = 0; i < count_; ++i)
    triggers.texts.push_back({std::string(pairs_[i].search)});
  return triggers;
}

std::size_t ReplaceStage::find(std::string_view line, const Pair& pair) {
  const std::size_t n = pair.search.size();
  if (line.size() < n) return std::string_view::npos;
  const char rare = pair.search[pair.rareAt];
  const char* const base = line.data();
  const char* at = base + pair.rareAt;
  const char* const last = base + (line.size() - n) + pair.rareAt;  // its last possible place
  while (at <= last) {
    const auto* hit =
        static_cast<const char*>(std::memchr(at, rare, static_cast<std::size_t>(last - at) + 1));
    if (!hit) break;
    const char* start = hit - pair.rareAt;
    // The first and last bytes, compared in place, rule out most places before a whole comparison.
    if (start[0] == pair.search[0] && start[n - 1] == pair.search[n - 1] &&
        std::memcmp(start, pair.search.data(), n) == 0)
      return static_cast<std::size_t>(start - base);
    at = hit + 1;
  }
  return std::string_view::npos;
}

void ReplaceStage::apply(std::string& line) {
  // Lines and search texts are UTF-8 (undecodable bytes held as units no typed text can match),
  // so an exact byte search finds whole characters only, and the first byte match is the first
  // character match: byte offsets serve as positions.
  // Each pair looks for its own text by its rare byte: on the lines that reach this edit (the
  // unchanged-line filter has let most others pass), that costs less than one pass that first asks
  // whether any search text occurs.
  for (std::size_t i = 0; i < count_; ++i) {
    const Pair& pair = pairs_[i];
    const std::size_t at = find(line, pair);
    if (at == std::string_view::npos) continue;
    // The untrimmed search text is what was found and what goes.
    line.replace(at, pair.search.size(), pair.replacement);
  }
}

std::unique_ptr<LineEdit> makeReplaceEdit(const ConversionOptions& options) {
  if (!options.replaceEnabled) return nullptr;
  return std::make_unique<ReplaceStage>(options);
}

void applyReplacements(std::string& line, const ConversionOptions& options) {
  ReplaceStage(options).apply(line);
}

}  // namespace htmlbatch
