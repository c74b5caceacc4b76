/*
 * EncodedPair holds a source's and an output's bytes until their encoding is named, then sets up
 * the subclass for that encoding and passes on the waiting bytes before any later ones.
 * LineCompareWatch cuts each text into line keys and gives them to StreamingLineDiff as old and
 * new lines; the diff's events go to a tally and, when given, to another DiffEvents.
 * LineCaptureWatch cuts the same lines but copies the first bytes of the line numbers it was asked
 * for. Both need finish() once both texts have ended.
 */
#include "line_compare_watch.h"

#include <algorithm>

namespace htmlbatch {

void EncodedPair::encoding(const std::string& name) {
  // started_ is set before start() so a second encoding() call, even one made from inside the
  // replay, does nothing.
  if (started_) return;  // one output is written in one encoding
  started_ = true;
  start(name);
  source(waitingSource_);
  output(waitingOutput_);
  // Swapping with an empty string gives up the buffers' memory, which clear() alone would keep.
  std::string().swap(waitingSource_);
  std::string().swap(waitingOutput_);
}

void EncodedPair::sourceBytes(std::string_view bytes) {
  if (started_) {
    source(bytes);
  } else {
    waitingSource_.append(bytes);
  }
}

void EncodedPair::outputBytes(std::string_view bytes) {
  if (started_) {
    output(bytes);
  } else {
    waitingOutput_.append(bytes);
  }
}

void EncodedPair::flush() {
  // After this start() has run, so a subclass's finish() can rely on its per-text state being
  // built even when no encoding was ever told.
  if (!started_) encoding("UTF-8");
}

void LineCompareWatch::Both::kept(std::size_t o, std::size_t n) {
  first_.kept(o, n);
  // second_ is the optional "also" sink and may be null.
  if (second_) second_->kept(o, n);
}
void LineCompareWatch::Both::removed(std::size_t o) {
  first_.removed(o);
  if (second_) second_->removed(o);
}
void LineCompareWatch::Both::added(std::size_t n) {
  first_.added(n);
  if (second_) second_->added(n);
}

// tally_ and events_ are declared before diff_, so events_ is built on a constructed tally and
// diff_ on constructed events_.
LineCompareWatch::LineCompareWatch(DiffEvents* also, StreamingLineDiff::Bounds bounds)
    : events_(tally_, also), diff_(events_, bounds) {}

void LineCompareWatch::start(const std::string& encoding) {
  sourceKeys_.emplace(encoding);
  outputKeys_.emplace(encoding);
}

void LineCompareWatch::source(std::string_view bytes) {
  // Each line the bytes complete becomes the diff's next old line; a line cut across pieces is
  // told once, when its LF arrives.
  sourceKeys_->feed(bytes, [this](std::uint64_t key) { diff_.oldLine(key); });
}

void LineCompareWatch::output(std::string_view bytes) {
  outputKeys_->feed(bytes, [this](std::uint64_t key) { diff_.newLine(key); });
}

void LineCompareWatch::finish() {
  // flush() makes sure both LineKeys exist before they are dereferenced here.
  flush();
  // The source's last line without an LF goes in before the output's; the diff is finished only
  // after both.
  sourceKeys_->finish([this](std::uint64_t key) { diff_.oldLine(key); });
  outputKeys_->finish([this](std::uint64_t key) { diff_.newLine(key); });
  diff_.finish();
}

LineCaptureWatch::LineCaptureWatch(std::vector<std::size_t> sourceLines,
                                   std::vector<std::size_t> outputLines, std::size_t cap)
    : cap_(cap) {
  source_.wanted = std::move(sourceLines);
  output_.wanted = std::move(outputLines);
  // One Captured per wanted entry, in the same order, so an unseen line stays empty.
  source_.captured.resize(source_.wanted.size());
  output_.captured.resize(output_.wanted.size());
}

void LineCaptureWatch::start(const std::string& encoding) {
  source_.cutter.emplace(encoding);
  output_.cutter.emplace(encoding);
}

void LineCaptureWatch::take(Side& side, std::string_view bytes) {
  side.cutter->feed(bytes, [&](std::string_view stretch, bool endsLine) {
    // The same line may be wanted more than once (a kept line is shown with both numbers).
    for (std::size_t k = side.next; k < side.wanted.size() && side.wanted[k] == side.line; ++k) {
      Captured& captured = side.captured[k];
      captured.length += stretch.size();
      // Room left under the cap: cap 10 with 8 bytes kept gives 2, and a full entry gives 0 while
      // length keeps counting.
      const std::size_t room = cap_ - std::min(cap_, captured.bytes.size());
      captured.bytes.append(stretch.substr(0, room));
    }
    if (!endsLine) return;
    while (side.next < side.wanted.size() && side.wanted[side.next] <= side.line) ++side.next;
    ++side.line;
  });
}

}  // namespace htmlbatch
