#include "insert_stage.h"

namespace htmlbatch {

InsertStage::InsertStage(const ConversionOptions& options)
    : anchor_(options.anchor),
      text_(options.insertText),
      before_(options.insertBefore),
      after_(options.insertAfter),
      caseSensitive_(options.anchorCaseSensitive),
      // Only the case-insensitive search needs the folded anchor.
      foldedAnchor_(options.anchorCaseSensitive ? std::string_view() : anchor_) {}

void InsertStage::apply(std::string& line) {
  if (anchor_.empty() || !(before_ || after_)) return;
  FoldMatch match;
  if (caseSensitive_) {
    // A byte search of a UTF-8 anchor in a UTF-8 line finds whole characters only (see
    // internal_text.h), so the byte offsets are the anchor's place.
    const std::size_t at = std::string_view(line).find(anchor_);
    if (at == std::string_view::npos) return;
    match = {true, at, at + anchor_.size()};
  } else {
    // The matched characters may differ from the anchor in their UTF-8 length; the match tells
    // where the anchor's characters end in this line.
    match = foldedAnchor_.findIn(line);
    if (!match.found) return;
  }
  line.insert(before_ ? match.begin : match.end, text_);
}

EditTriggers InsertStage::triggers() const {
  EditTriggers triggers;
  if (caseSensitive_) {
    triggers.texts.push_back({std::string(anchor_)});
    return triggers;
  }
  triggers.texts.push_back({std::string(anchor_), true});
  for (const char c : anchor_) {
    if (static_cast<unsigned char>(c) >= 0x80) triggers.listable = false;
    // The two characters beyond ASCII that lower-case to ASCII letters may stand for one.
    if (c == 'k' || c == 'K') triggers.texts.push_back({"\u212A"});
    if (c == 'i' || c == 'I') triggers.texts.push_back({"\u0130"});
  }
  return triggers;
}

std::unique_ptr<LineEdit> makeInsertEdit(const ConversionOptions& options) {
  if (!options.insertActive()) return nullptr;
  return std::make_unique<InsertStage>(options);
}

void applyInsertion(std::string& line, const ConversionOptions& options) {
  InsertStage(options).apply(line);
}

}  // namespace htmlbatch
