#include "line_pipeline.h"

namespace htmlbatch {

LinePipeline::LinePipeline(const ConversionOptions& options)
    : options_(options),
      restore_(options.restoreActive()),
      replace_(options.replaceEnabled),
      insert_(options.insertActive()),
      remove_(options.removeCommentContent),
      replaceStage_(options),
      insertStage_(options) {}

void LinePipeline::reset() { states_ = CommentStates{}; }

void LinePipeline::apply(std::string& line) {
  if (restore_) restoreComments(line, options_.restoreKeyword, states_.restore);
  if (replace_) replaceStage_.apply(line);
  if (insert_) insertStage_.apply(line);
  if (remove_) removeComments(line, states_.removal);
}

EditTriggers LinePipeline::triggers(const CommentStates& states) const {
  EditTriggers all;
  if (restore_) all.add(restoreTriggers(states.restore));
  if (replace_) all.add(replaceStage_.triggers());
  if (insert_) all.add(insertStage_.triggers());
  if (remove_) all.add(removalTriggers(states.removal));
  return all;
}

}  // namespace htmlbatch
