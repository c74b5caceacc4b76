// UnchangedLineFilter looks at a line's undecoded bytes and tells when no edit of the run can
// change it, so the line goes to the output as it came, without being decoded and encoded again.
// Most lines of a page hold none of the texts an edit looks for ("<!--", the anchor, the search
// texts), and one pass over the bytes is far cheaper than the whole pipeline.
//
// It is exact, not a guess: every decoded character encodes back to the very bytes it came from
// (see text_codec.h), so a text can only occur in the decoded line when its encoded form occurs
// in the bytes. It judges a line without its terminator; the writer adds the line end the line is
// written with, for a passed line as for an edited one.
#pragma once

#include <string_view>

#include "conversion_options.h"
#include "needle_set.h"
#include "text_codec.h"

namespace htmlbatch {

class UnchangedLineFilter {
 public:
  UnchangedLineFilter(const ConversionOptions& options, TextCodec& codec);

  // False when the filter cannot judge lines of this codec (UTF-16, or a character set that is
  // not ASCII-transparent), or when the anchor is searched regardless of case and holds a
  // character beyond ASCII.
  bool usable() const { return usable_; }

  // True when no edit can change the line, given the two comment states of the pipeline.
  bool unchanged(std::string_view bytes, int uncommentState, int stripState) const;

 private:
  void add(std::string_view text, TextCodec& codec, bool asciiCaseInsensitive = false);

  bool usable_ = true;
  bool restore_;
  bool remove_;
  NeedleSet outside_;        // texts that matter while no comment is open
  NeedleSet insideRestore_;  // texts that matter while the restore edit is inside a comment
};

}  // namespace htmlbatch
