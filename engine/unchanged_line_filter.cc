#include "unchanged_line_filter.h"

#include <string>

#include "replace_stage.h"

namespace htmlbatch {

void UnchangedLineFilter::add(std::string_view text, TextCodec& codec, bool asciiCaseInsensitive) {
  std::string encoded;
  codec.encode(text, encoded);
  // A text the file's encoding cannot hold never occurs in it; its character reference is a
  // harmless stand-in.
  if (!outside_.add(encoded, asciiCaseInsensitive)) usable_ = false;
  if (!insideRestore_.add(encoded, asciiCaseInsensitive)) usable_ = false;
}

UnchangedLineFilter::UnchangedLineFilter(const ConversionOptions& options, TextCodec& codec)
    : restore_(options.restoreActive()), remove_(options.removeCommentContent) {
  if (codec.unitSize() != 1 || !codec.asciiTransparent()) {
    usable_ = false;
    return;
  }
  // Both comment edits start at "<!--"; inside a comment the restore edit looks for "-->", and the
  // removal edit changes every line.
  if (restore_ || remove_) outside_.add("<!--");
  if (restore_) {
    insideRestore_.add("-->");
    if (remove_) insideRestore_.add("<!--");
  }
  if (options.replaceEnabled) {
    for (const ReplacePair& pair : options.replacePairs) {
      if (!isBlankSearch(pair.search)) add(pair.search, codec);
    }
  }
  if (options.insertActive()) {
    const std::string_view anchor = options.anchor;
    if (options.anchorCaseSensitive) {
      add(anchor, codec);
    } else {
      for (char c : anchor) {
        if (static_cast<unsigned char>(c) >= 0x80) usable_ = false;
      }
      add(anchor, codec, true);
      // The two characters beyond ASCII that lower-case to ASCII letters may stand for one.
      for (char c : anchor) {
        if (c == 'k' || c == 'K') add("\u212A", codec);
        if (c == 'i' || c == 'I') add("\u0130", codec);
      }
    }
  }
}

bool UnchangedLineFilter::unchanged(std::string_view bytes, int uncommentState,
                                    int stripState) const {
  if (!usable_) return false;
  if (remove_ && stripState == 1) return false;
  const NeedleSet& set = (restore_ && uncommentState == 1) ? insideRestore_ : outside_;
  return !set.occursIn(bytes);
}

}  // namespace htmlbatch
