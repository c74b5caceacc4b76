/*
 * Builds one file's chain of line edits from a table of makers, keeping only those the options
 * turn on, and tracks their joint state as a single mixed-radix number. Each edit with more than
 * one state gets a weight, the product of the state counts of the stateful edits before it.
 * apply() runs the edits in order and then recomputes the number. triggers() and stateWith()
 * decode and encode it with the same weights.
 */
#include "line_pipeline.h"

#include "comment_stages.h"
#include "insert_stage.h"
#include "replace_stage.h"

namespace htmlbatch {
namespace {

// Every edit, in the order in which they act on a line. An edit is its own LineEdit, with its
// maker, and one entry here.
constexpr LineEditMaker kEdits[] = {
    makeCommentRestoreEdit,
    makeReplaceEdit,
    makeInsertEdit,
    makeCommentRemovalEdit,
};

}  // namespace

LinePipeline::LinePipeline(const ConversionOptions& options) : LinePipeline(options, kEdits) {}

LinePipeline::LinePipeline(const ConversionOptions& options,
                           std::span<const LineEditMaker> makers) {
  for (const LineEditMaker make : makers) {
    std::unique_ptr<LineEdit> edit = make(options);
    if (!edit) continue;
    if (edit->stateCount() > 1) {
      stateful_.push_back({edit.get(), stateCount_});
      // With two stateful edits of 2 and 3 states, the weights are 1 and 2 and stateCount_ becomes
      // 6; states 1 and 2 combine to 1*1 + 2*2 = 5.
      stateCount_ *= static_cast<std::size_t>(edit->stateCount());
    }
    edits_.push_back(std::move(edit));
  }
}

void LinePipeline::reset() {
  for (const auto& edit : edits_) edit->reset();
  state_ = 0;
}

void LinePipeline::apply(std::string& line) {
  for (const auto& edit : edits_) edit->apply(line);
  std::size_t state = 0;
  for (const Stateful& s : stateful_) state += static_cast<std::size_t>(s.edit->state()) * s.weight;
  state_ = state;
}

EditTriggers LinePipeline::triggers(std::size_t state) const {
  EditTriggers all;
  for (const auto& edit : edits_) {
    int own = 0;
    for (const Stateful& s : stateful_) {
      if (s.edit == edit.get()) {
        // This edit's digit of the combined state: for 5 above, the second edit gets 5 / 2 % 3 =
        // 2.
        own = static_cast<int>(state / s.weight % static_cast<std::size_t>(edit->stateCount()));
      }
    }
    all.add(edit->triggers(own));
  }
  return all;
}

int LinePipeline::stateOf(std::string_view name) const {
  for (const auto& edit : edits_) {
    if (name == edit->name()) return edit->state();
  }
  return 0;
}

std::size_t LinePipeline::stateWith(
    std::initializer_list<std::pair<std::string_view, int>> states) const {
  std::size_t combined = 0;
  for (const auto& [name, state] : states) {
    for (const Stateful& s : stateful_) {
      if (name == s.edit->name()) combined += static_cast<std::size_t>(state) * s.weight;
    }
  }
  return combined;
}

}  // namespace htmlbatch
