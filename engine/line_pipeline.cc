/*
 * Decides once, from the options, which of the four line edits run, then applies them to each line
 * in order, carrying both comment states across lines until reset().
 */
#include "line_pipeline.h"

#include "comment_stages.h"

namespace htmlbatch {

// The four flags are read once here, so apply() tests one bool per stage on every line.
LinePipeline::LinePipeline(const ConversionOptions& options)
    : options_(options),
      restore_(options.restoreActive()),
      replace_(options.replaceEnabled),
      insert_(options.insertActive()),
      remove_(options.removeCommentContent),
      replaceStage_(options),
      insertStage_(options) {}

void LinePipeline::reset() {
  uncommentState_ = 0;
  stripState_ = 0;
}

void LinePipeline::apply(std::string& line) {
  if (restore_) restoreComments(line, options_.restoreKeyword, uncommentState_);
  if (replace_) replaceStage_.apply(line);
  if (insert_) insertStage_.apply(line);
  if (remove_) removeComments(line, stripState_);
}

}  // namespace htmlbatch
