// The insertion edit: puts a text before or after the first occurrence of an anchor on each line,
// finding the anchor either exactly or regardless of letter case. The anchor itself is never
// changed, and the text goes in exactly as typed, line breaks included.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "case_fold.h"
#include "conversion_options.h"
#include "edit_triggers.h"
#include "line_edit.h"

namespace htmlbatch {

// The insertion of one run, with the anchor lower-cased once. An edit without state.
class InsertStage final : public LineEdit {
 public:
  // Keeps views of the options' texts: the options must outlive the stage.
  explicit InsertStage(const ConversionOptions& options);

  // Inserts the text at the first occurrence of the anchor in the line, in place. Lines without
  // the anchor, an empty anchor, or no side chosen leave the line unchanged.
  void apply(std::string& line) override;

  // The anchor, as it is looked for: a line without it is left as it is. A case-insensitive
  // anchor beyond ASCII cannot be told as texts.
  EditTriggers triggers() const;
  EditTriggers triggers(int /*state*/) const override { return triggers(); }

  const char* name() const override { return "insert"; }

 private:
  std::string_view anchor_;
  std::string_view text_;
  bool before_;
  bool after_;
  bool caseSensitive_;
  FoldedNeedle foldedAnchor_;
};

// The insertion of a run, or nothing when the options leave it off (no anchor, text or side).
std::unique_ptr<LineEdit> makeInsertEdit(const ConversionOptions& options);

// Applies the options' insertion to one decoded line, in place.
void applyInsertion(std::string& line, const ConversionOptions& options);

}  // namespace htmlbatch
