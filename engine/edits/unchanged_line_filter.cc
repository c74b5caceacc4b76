#include "unchanged_line_filter.h"

#include <set>
#include <string>
#include <utility>

namespace htmlbatch {

UnchangedLineFilter::UnchangedLineFilter(const LinePipeline& pipeline, TextCodec& codec) {
  if (codec.unitSize() != 1 || !codec.asciiTransparent()) {
    usable_ = false;
    return;
  }
  sets_.resize(pipeline.stateCount());
  for (std::size_t state = 0; state < sets_.size(); ++state) {
    const EditTriggers triggers = pipeline.triggers(state);
    ForState& set = sets_[state];
    if (!triggers.listable) usable_ = false;
    set.everyLine = triggers.everyLine;
    std::set<std::pair<std::string, bool>> added;  // two edits may look for the same text
    for (const Trigger& trigger : triggers.texts) {
      std::string encoded;
      codec.encode(trigger.text, encoded);
      if (!added.insert({encoded, trigger.asciiCaseInsensitive}).second) continue;
      // A text the file's encoding cannot hold never occurs in it; its character reference is
      // a harmless stand-in.
      if (!set.texts.add(encoded, trigger.asciiCaseInsensitive)) usable_ = false;
    }
  }
}

}  // namespace htmlbatch
