// LineEdit is what every edit of the pipeline is to the pipeline and to the unchanged-line filter:
// what it does to a line, what can make it act, and its own state from line to line (an edit that
// follows a comment across lines is inside or outside it). The pipeline holds the active edits in
// their order and knows them only through this interface; each edit's rules stand in its own file.
#pragma once

#include <memory>
#include <string>

#include "conversion_options.h"
#include "edit_triggers.h"

namespace htmlbatch {

class LineEdit {
 public:
  // stateCount: how many states the edit has, 1 for an edit without state. Every edit starts a
  // file in state 0.
  explicit LineEdit(int stateCount = 1) : stateCount_(stateCount) {}
  virtual ~LineEdit() = default;
  LineEdit(const LineEdit&) = delete;
  LineEdit& operator=(const LineEdit&) = delete;

  // Applies the edit to one decoded line (see internal_text.h) in place, and moves its state.
  virtual void apply(std::string& line) = 0;

  // What can make the edit change a line, or leave a state other than state, when it stands in
  // state at the start of the line.
  virtual EditTriggers triggers(int state) const = 0;

  // A short name, e.g. "replace".
  virtual const char* name() const = 0;

  int stateCount() const { return stateCount_; }
  // The state before the next line: 0 up to stateCount() - 1.
  int state() const { return state_; }
  // Back to state 0, for the next file.
  void reset() { state_ = 0; }

 protected:
  int state_ = 0;

 private:
  int stateCount_;
};

// Makes an edit from a run's options, or nothing when the options leave it off. The options must
// outlive the edit.
using LineEditMaker = std::unique_ptr<LineEdit> (*)(const ConversionOptions& options);

}  // namespace htmlbatch
