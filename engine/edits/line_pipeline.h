// The edits applied to every line of one file, in their fixed order: restore commented-out text,
// replacement pairs, insertion at the anchor, comment removal. The pipeline holds only the edits
// the options turn on, each behind the LineEdit interface; the order and the list of edits stand
// in one table (line_pipeline.cc). One pipeline serves one file at a time; reset() starts every
// edit's state afresh when the next file is opened.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion_options.h"
#include "edit_triggers.h"
#include "line_edit.h"

namespace htmlbatch {

class LinePipeline {
 public:
  // The options must outlive the pipeline. What does not change from line to line (the pairs
  // that can apply, the lower-cased anchor) is prepared here once.
  explicit LinePipeline(const ConversionOptions& options);

  // The same with another list of edits, in their order (for tests of the pipeline itself).
  LinePipeline(const ConversionOptions& options, std::span<const LineEditMaker> makers);

  // Sets every edit back to its first state.
  void reset();

  // Runs the active edits on one decoded line (see internal_text.h), in place, each on the
  // result of the one before.
  void apply(std::string& line);

  // The states of all active edits before the next line, as one number below stateCount(): the
  // unchanged-line filter keeps what to look for per combined state.
  std::size_t state() const { return state_; }
  std::size_t stateCount() const { return stateCount_; }

  // What can make one of the active edits act on a line when they stand at the combined state.
  EditTriggers triggers(std::size_t state) const;

  // The state of the active edit named name (LineEdit::name()); 0 for an edit that is off.
  int stateOf(std::string_view name) const;

  // The combined state in which the named edits stand at the given states and every other at its
  // first state. Names of edits that are off are ignored.
  std::size_t stateWith(std::initializer_list<std::pair<std::string_view, int>> states) const;

 private:
  // An edit with more than one state, and the weight of its state in the combined state.
  struct Stateful {
    const LineEdit* edit;
    std::size_t weight;
  };

  std::vector<std::unique_ptr<LineEdit>> edits_;
  std::vector<Stateful> stateful_;
  std::size_t state_ = 0;
  std::size_t stateCount_ = 1;
};

}  // namespace htmlbatch
