#include "comment_stages.h"

#include <cstring>

namespace htmlbatch {
namespace {

// Lines are UTF-8 with undecodable bytes held as units that contain no ASCII byte, so a byte
// search for a marker finds whole characters, and byte offsets compare like character positions.
constexpr std::string_view kOpen = "<!--";
constexpr std::string_view kClose = "-->";
constexpr std::size_t kNone = std::string_view::npos;

// The byte offset of the first "<!--", or kNone. It is looked for by its '!', which few lines
// hold, where most lines of markup hold many '<'.
std::size_t findOpen(std::string_view line) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  // The '!' of an opening marker stands after one byte and before two.
  for (const char* at = begin + 1; end - at > 2;) {
    const auto* bang =
        static_cast<const char*>(std::memchr(at, '!', static_cast<std::size_t>(end - at - 2)));
    if (bang == nullptr) return kNone;
    if (bang[-1] == '<' && bang[1] == '-' && bang[2] == '-')
      return static_cast<std::size_t>(bang - 1 - begin);
    at = bang + 1;
  }
  return kNone;
}

std::size_t findClose(std::string_view line) { return line.find(kClose); }

}  // namespace

void removeComments(std::string& line, CommentState& state) {
  if (state == CommentState::kOutside) {
    const std::size_t open = findOpen(line);
    if (open == kNone) return;
    const std::size_t close = findClose(line);
    if (close == kNone) {
      line.resize(open);  // the comment goes on past this line
      state = CommentState::kInside;
    } else if (close > open) {
      line.erase(open, close + kClose.size() - open);
    }
    return;
  }
  const std::size_t close = findClose(line);
  if (close == kNone) {
    line.clear();  // the whole line lies inside the comment
    return;
  }
  line.erase(0, close + kClose.size());
  state = CommentState::kOutside;
}

void restoreComments(std::string& line, std::string_view keyword, CommentState& state) {
  if (state == CommentState::kOutside) {
    const std::size_t open = findOpen(line);
    if (open == kNone) return;
    // The keyword is looked for in the line as it came, before any marker goes.
    if (std::string_view(line).find(keyword) == kNone) return;
    line.erase(open, kOpen.size());
    const std::size_t close = findClose(line);
    if (close == kNone) {
      state = CommentState::kInside;
    } else if (close > open) {
      line.erase(close, kClose.size());
    }
    return;
  }
  const std::size_t close = findClose(line);
  if (close == kNone) return;
  line.erase(close, kClose.size());
  state = CommentState::kOutside;
}

EditTriggers removalTriggers(CommentState state) {
  EditTriggers triggers;
  if (state == CommentState::kInside) {
    triggers.everyLine = true;  // the line goes, in part or whole
  } else {
    triggers.texts.push_back({std::string(kOpen)});
  }
  return triggers;
}

EditTriggers restoreTriggers(CommentState state) {
  EditTriggers triggers;
  triggers.texts.push_back({std::string(state == CommentState::kInside ? kClose : kOpen)});
  return triggers;
}

namespace {

constexpr int kCommentStateCount = 2;

CommentState asCommentState(int state) { return static_cast<CommentState>(state); }

class CommentRemovalEdit final : public LineEdit {
 public:
  CommentRemovalEdit() : LineEdit(kCommentStateCount) {}
  void apply(std::string& line) override {
    CommentState state = asCommentState(state_);
    removeComments(line, state);
    state_ = static_cast<int>(state);
  }
  EditTriggers triggers(int state) const override { return removalTriggers(asCommentState(state)); }
  const char* name() const override { return "remove comments"; }
};

class CommentRestoreEdit final : public LineEdit {
 public:
  explicit CommentRestoreEdit(std::string_view keyword)
      : LineEdit(kCommentStateCount), keyword_(keyword) {}
  void apply(std::string& line) override {
    CommentState state = asCommentState(state_);
    restoreComments(line, keyword_, state);
    state_ = static_cast<int>(state);
  }
  EditTriggers triggers(int state) const override { return restoreTriggers(asCommentState(state)); }
  const char* name() const override { return "restore"; }

 private:
  std::string_view keyword_;
};

}  // namespace

std::unique_ptr<LineEdit> makeCommentRemovalEdit(const ConversionOptions& options) {
  if (!options.removeCommentContent) return nullptr;
  return std::make_unique<CommentRemovalEdit>();
}

std::unique_ptr<LineEdit> makeCommentRestoreEdit(const ConversionOptions& options) {
  if (!options.restoreActive()) return nullptr;
  return std::make_unique<CommentRestoreEdit>(options.restoreKeyword);
}

}  // namespace htmlbatch
