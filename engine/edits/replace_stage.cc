#include "replace_stage.h"

#include <algorithm>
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

// The places d, relative to the start of a replacement made in a line, where search could stand
// and overlap it (from search.size() - 1 bytes before it to its last byte; just before it for an
// empty replacement) with every byte they share equal. In rising order.
std::vector<int> placesWhereMade(std::string_view search, std::string_view made) {
  std::vector<int> places;
  const int n = static_cast<int>(search.size());
  const int m = static_cast<int>(made.size());
  for (int d = 1 - n; d < m; ++d) {
    bool agrees = true;
    for (int j = std::max(0, d); agrees && j < std::min(m, d + n); ++j) {
      agrees = search[static_cast<std::size_t>(j - d)] == made[static_cast<std::size_t>(j)];
    }
    if (agrees) places.push_back(d);
  }
  return places;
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
    searches_.add(entry.search);
  }
  for (std::size_t i = 0; i < count_; ++i) {
    for (std::size_t k = i + 1; k < count_; ++k) {
      madeAt_[i][k] = placesWhereMade(pairs_[k].search, pairs_[i].replacement);
      if (!madeAt_[i][k].empty()) canMake_[i] |= NeedleSet::bitOf(k);
    }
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

std::uint32_t ReplaceStage::findAll(std::string_view line, std::uint32_t wanted,
                                    std::size_t* first) const {
  // One pass tests every pair's first bytes at every place of the line; pair by pair, memchr
  // strides from one place of a pair's rare byte to the next.
  if (searches_.usable() && line.size() <= kScanPaysUpTo) {
    return searches_.findFirst(line, wanted, first);
  }
  std::uint32_t present = 0;
  for (std::uint32_t bits = wanted; bits != 0; bits &= bits - 1) {
    const auto k = static_cast<std::size_t>(__builtin_ctz(bits));
    first[k] = find(line, pairs_[k]);
    if (first[k] != std::string_view::npos) present |= NeedleSet::bitOf(k);
  }
  return present;
}

void ReplaceStage::followChange(std::string_view line, std::size_t changed, std::size_t at,
                                std::size_t* first, std::uint32_t* present) const {
  const std::size_t oldEnd = at + pairs_[changed].search.size();  // where the change ended before
  const std::size_t newEnd = at + pairs_[changed].replacement.size();
  const std::uint32_t later = ~(NeedleSet::bitOf(changed + 1) - 1);
  // The change broke pair k's first occurrence: the next lies among the old bytes after it.
  const auto nextAfterChange = [&](std::size_t k) {
    const std::size_t hit = find(line.substr(newEnd), pairs_[k]);
    if (hit == std::string_view::npos) {
      *present &= ~NeedleSet::bitOf(k);
    } else {
      first[k] = newEnd + hit;
    }
  };
  // An occurrence that ends before the change is untouched, and nothing before it matched; one
  // after it is the same bytes, moved. For a pair the change cannot make, that is all.
  for (std::uint32_t bits = later & *present & ~canMake_[changed]; bits != 0; bits &= bits - 1) {
    const auto k = static_cast<std::size_t>(__builtin_ctz(bits));
    if (first[k] >= oldEnd) {
      first[k] = first[k] - oldEnd + newEnd;
    } else if (first[k] + pairs_[k].search.size() > at) {
      nextAfterChange(k);
    }
  }
  // A pair the change can make, whether it occurred or not.
  for (std::uint32_t bits = later & canMake_[changed]; bits != 0; bits &= bits - 1) {
    const auto k = static_cast<std::size_t>(__builtin_ctz(bits));
    const std::uint32_t bit = NeedleSet::bitOf(k);
    const std::string_view search = pairs_[k].search;
    const bool had = (*present & bit) != 0;
    if (had && first[k] + search.size() <= at) continue;
    // Otherwise no occurrence ends at or before the change, so the first one either overlaps the
    // changed text or lies among the old bytes after it.
    std::size_t made = std::string_view::npos;
    for (const int d : madeAt_[changed][k]) {
      if (d < 0 && at < static_cast<std::size_t>(-d)) continue;
      const std::size_t place = at + static_cast<std::size_t>(static_cast<std::ptrdiff_t>(d));
      if (place + search.size() > line.size()) break;
      if (std::memcmp(line.data() + place, search.data(), search.size()) == 0) {
        made = place;
        break;
      }
    }
    if (made != std::string_view::npos) {
      first[k] = made;
      *present |= bit;
    } else if (!had) {
      // no occurrence before, and the change made none
    } else if (first[k] >= oldEnd) {
      first[k] = first[k] - oldEnd + newEnd;
    } else {
      nextAfterChange(k);
    }
  }
}

void ReplaceStage::apply(std::string& line) {
  // Lines and search texts are UTF-8 (undecodable bytes held as units no typed text can match),
  // so an exact byte search finds whole characters only, and the first byte match is the first
  // character match: byte offsets serve as positions.
  // One pass over the line finds where every pair's search text first occurs; a replacement then
  // moves, breaks or makes later pairs' occurrences only around the text it changed.
  std::array<std::size_t, kReplacePairCount> first;
  std::uint32_t present = findAll(line, NeedleSet::bitOf(count_) - 1, first.data());
  while (present != 0) {
    const auto k = static_cast<std::size_t>(__builtin_ctz(present));
    present &= present - 1;
    const Pair& pair = pairs_[k];
    // The untrimmed search text is what was found and what goes.
    line.replace(first[k], pair.search.size(), pair.replacement);
    if (k + 1 < count_) followChange(line, k, first[k], first.data(), &present);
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
