// The replacement edit: up to ten search/replacement pairs, applied in index order to each line.
// Each pair replaces only the first occurrence of its search text, compared exactly; a pair whose
// search text is empty or only spaces is skipped. Later pairs see what earlier pairs put in.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "conversion_options.h"
#include "edit_triggers.h"
#include "line_edit.h"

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
  std::array<Pair, kReplacePairCount> pairs_{};
  std::size_t count_ = 0;
};

// True when a search text is empty or holds nothing but spaces (code 32); such a pair never
// applies.
bool isBlankSearch(std::string_view search);

// The replacement edit of a run, or nothing when the options leave it off.
std::unique_ptr<LineEdit> makeReplaceEdit(const ConversionOptions& options);

// Applies the options' replacement pairs to one decoded line, in place.
void applyReplacements(std::string& line, const ConversionOptions& options);

}  // namespace htmlbatch
