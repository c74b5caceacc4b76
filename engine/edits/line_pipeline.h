// The edits applied to every line of one file, in their fixed order: restore commented-out text,
// replacement pairs, insertion at the anchor, comment removal. One pipeline serves one file at a
// time; reset() starts the two comment states afresh when the next file is opened.
#pragma once

#include <string>

#include "comment_stages.h"
#include "conversion_options.h"
#include "edit_triggers.h"
#include "insert_stage.h"
#include "replace_stage.h"

namespace htmlbatch {

class LinePipeline {
 public:
  // The options must outlive the pipeline. What does not change from line to line (the pairs
  // that can apply, the lower-cased anchor) is prepared here once.
  explicit LinePipeline(const ConversionOptions& options);

  // Sets both comment states to outside.
  void reset();

  // Runs the active stages on one decoded line (see internal_text.h), in place, each on the
  // result of the one before. A stage that is off leaves the line and its state alone.
  void apply(std::string& line);

  // Where the two comment edits stand before the next line.
  const CommentStates& commentStates() const { return states_; }

  // What can make one of the active edits act on a line when the comment edits stand at states.
  EditTriggers triggers(const CommentStates& states) const;

 private:
  const ConversionOptions& options_;
  bool restore_;
  bool replace_;
  bool insert_;
  bool remove_;
  ReplaceStage replaceStage_;
  InsertStage insertStage_;
  CommentStates states_;
};

}  // namespace htmlbatch
