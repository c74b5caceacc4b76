#include "unchanged_line_filter.h"

#include <set>
#include <string>
#include <utility>

namespace htmlbatch {

std::size_t UnchangedLineFilter::indexOf(const CommentStates& states) {
  return (states.restore == CommentState::kInside ? 2 : 0) +
         (states.removal == CommentState::kInside ? 1 : 0);
}

UnchangedLineFilter::UnchangedLineFilter(const LinePipeline& pipeline, TextCodec& codec) {
  if (codec.unitSize() != 1 || !codec.asciiTransparent()) {
    usable_ = false;
    return;
  }
  for (const CommentState restore : {CommentState::kOutside, CommentState::kInside}) {
    for (const CommentState removal : {CommentState::kOutside, CommentState::kInside}) {
      const CommentStates states{restore, removal};
      const EditTriggers triggers = pipeline.triggers(states);
      ForStates& set = sets_[indexOf(states)];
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
}

bool UnchangedLineFilter::unchanged(std::string_view bytes, const CommentStates& states) const {
  if (!usable_) return false;
  const ForStates& set = sets_[indexOf(states)];
  return !set.everyLine && !set.texts.occursIn(bytes);
}

}  // namespace htmlbatch
