#include "line_pipeline.h"

namespace htmlbatch {

LinePipeline::LinePipeline(const ConversionOptions& options)
    : options_(options),
      restore_(options.restoreActive()),
      replace_(options.replaceEnabled),
      insert_(options.insertActive()),
      remove_(options.removeCommentContent) {}

void LinePipeline::reset() {
  uncommentState_ = 0;
  stripState_ = 0;
}

void LinePipeline::apply(std::string& line) {
  // The stages arrive in their own units; until then each active stage passes the line through.
  (void)line;
  (void)options_;
  (void)restore_;
  (void)replace_;
  (void)insert_;
  (void)remove_;
}

}  // namespace htmlbatch
