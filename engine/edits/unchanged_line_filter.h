// UnchangedLineFilter looks at a line's undecoded bytes and tells when no edit of the run can
// change it, so the line goes to the output as it came, without being decoded and encoded again.
// Most lines of a page hold none of the texts an edit looks for ("<!--", the anchor, the search
// texts), and one pass over the bytes is far cheaper than the whole pipeline. What each edit looks
// for is the edit's own word (LinePipeline::triggers); the filter only encodes those texts and
// looks for them.
//
// It is exact, not a guess: every decoded character encodes back to the very bytes it came from
// (see text_codec.h), so a text can only occur in the decoded line when its encoded form occurs
// in the bytes. It judges a line without its terminator; the writer adds the line end the line is
// written with, for a passed line as for an edited one.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "line_pipeline.h"
#include "needle_set.h"
#include "text_codec.h"

namespace htmlbatch {

class UnchangedLineFilter {
 public:
  // Prepares the texts of the pipeline's active edits in codec's encoding, for each combined
  // state the edits can be in (LinePipeline::state()).
  UnchangedLineFilter(const LinePipeline& pipeline, TextCodec& codec);

  // False when the filter cannot judge lines of this codec (UTF-16, or a character set that is
  // not ASCII-transparent), or when an edit cannot tell its triggers as texts.
  bool usable() const { return usable_; }

  // True when no edit can change the line or its own state, given the edits' combined state.
  bool unchanged(std::string_view bytes, std::size_t state) const {
    if (!usable_) return false;
    const ForState& set = sets_[state];
    return !set.everyLine && !set.texts.occursIn(bytes);
  }

 private:
  // What to look for when the edits stand in one combined state.
  struct ForState {
    // User-provided, so that making the sets does not zero their tables before constructing them.
    ForState() {}
    bool everyLine = false;  // some edit may change any line: nothing passes
    NeedleSet texts;
  };

  bool usable_ = true;
  std::vector<ForState> sets_;
};

}  // namespace htmlbatch
