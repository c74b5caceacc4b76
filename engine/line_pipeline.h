// The edits applied to every line of one file, in their fixed order: restore commented-out text,
// replacement pairs, insertion at the anchor, comment removal. One pipeline serves one file at a
// time; reset() starts the two comment states afresh when the next file is opened.
#pragma once

#include <string>

#include "conversion_options.h"
#include "insert_stage.h"
#include "replace_stage.h"

namespace htmlbatch {

class LinePipeline {
 public:
  // The options must outlive the pipeline. What does not change from line to line (the pairs
  // that can apply, the lower-cased anchor) is prepared here once.
  explicit LinePipeline(const ConversionOptions& options);

  // Sets both comment states to "outside a comment".
  void reset();

  // Runs the active stages on one decoded line (see internal_text.h), in place, each on the
  // result of the one before. A stage that is off leaves the line and its state alone.
  void apply(std::string& line);

  int uncommentState() const { return uncommentState_; }
  int stripState() const { return stripState_; }

 private:
  const ConversionOptions& options_;
  bool restore_;
  bool replace_;
  bool insert_;
  bool remove_;
  ReplaceStage replaceStage_;
  InsertStage insertStage_;
  int uncommentState_ = 0;  // restore stage: 1 inside a comment opened on an earlier line
  int stripState_ = 0;      // removal stage: 1 inside a comment opened on an earlier line
};

}  // namespace htmlbatch
