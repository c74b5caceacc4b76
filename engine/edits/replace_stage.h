// The replacement edit: up to ten search/replacement pairs, applied in index order to each line.
// Each pair replaces only the first occurrence of its search text, compared exactly; a pair whose
// search text is empty or only spaces is skipped. Later pairs see what earlier pairs put in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_options.h"
#include "edit_triggers.h"
#include "line_edit.h"
#include "needle_set.h"

namespace htmlbatch {

// The pairs of one run, with the blank ones left out once instead of on every line. An edit
// without state.
class ReplaceStage final : public LineEdit {
 public:
  // Keeps views of the options' texts: the options must outlive the stage.
  explicit ReplaceStage(const ConversionOptions& options);

  // Applies every non-blank pair, in index order, to the line in place.
  void apply(std::string& line) override;

  // The search texts of the non-blank pairs: a line without any of them is left as it is.
  EditTriggers triggers() const;
  EditTriggers triggers(int /*state*/) const override { return triggers(); }

  const char* name() const override { return "replace"; }

 private:
  struct Pair {
    std::string_view search;
    std::string_view replacement;
    std::size_t rareAt = 0;  // the search text's byte least likely to stand in a page
  };
  // The first occurrence of the pair's search text in line: the jumps go from one place of its
  // rare byte to the next, not from one "<" to the next.
  static std::size_t find(std::string_view line, const Pair& pair);
  // The first occurrence in line of every pair whose bit is in wanted, in first[k] for pair k;
  // bit k of the result is set when pair k occurs.
  std::uint32_t findAll(std::string_view line, std::uint32_t wanted, std::size_t* first) const;
  // After pair `changed` replaced its search text at `at`, the first occurrence of each later pair
  // in the changed line: only the text around the change is searched again.
  void followChange(std::string_view line, std::size_t changed, std::size_t at, std::size_t* first,
                    std::uint32_t* present) const;
  std::array<Pair, kReplacePairCount> pairs_{};
  std::size_t count_ = 0;
  // madeAt_[i][k]: the places, relative to the start of pair i's replacement and in rising order,
  // where pair k's search text agrees with that replacement wherever the two overlap (from the
  // search text's length less one before it to its last byte). Only there can pair i's change
  // make an occurrence of pair k's text that overlaps the changed text.
  std::array<std::array<std::vector<int>, kReplacePairCount>, kReplacePairCount> madeAt_;
  std::array<std::uint32_t, kReplacePairCount> canMake_{};  // bit k: madeAt_[i][k] is not empty
  NeedleSet searches_;  // every pair's search text, needle k for pair k
};

// True when a search text is empty or holds nothing but spaces (code 32); such a pair never
// applies.
bool isBlankSearch(std::string_view search);

// The replacement edit of a run, or nothing when the options leave it off.
std::unique_ptr<LineEdit> makeReplaceEdit(const ConversionOptions& options);

// Applies the options' replacement pairs to one decoded line, in place.
void applyReplacements(std::string& line, const ConversionOptions& options);

}  // namespace htmlbatch
