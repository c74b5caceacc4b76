#include "streaming_line_diff.h"

#include <vector>

namespace htmlbatch {

StreamingLineDiff::StreamingLineDiff(DiffEvents& events, Bounds bounds)
    : events_(events), bounds_(bounds) {
  if (bounds_.window < 2) bounds_.window = 2;
}

void StreamingLineDiff::oldLine(std::uint64_t key) {
  old_.push_back(key);
  keepEqualFronts();
  // Lines of the source that no output line has matched for so long (a page joined into one
  // line) are removed; an output line equal to one of them later is then added.
  while (old_.size() > bounds_.held) {
    events_.removed(oldBase_++);
    old_.pop_front();
  }
}

void StreamingLineDiff::newLine(std::uint64_t key) {
  new_.push_back(key);
  keepEqualFronts();
  if (new_.size() >= bounds_.window) settle(false);
}

void StreamingLineDiff::finish() { settle(true); }

void StreamingLineDiff::keepEqualFronts() {
  while (!old_.empty() && !new_.empty() && old_.front() == new_.front()) {
    events_.kept(oldBase_++, newBase_++);
    old_.pop_front();
    new_.pop_front();
  }
}

void StreamingLineDiff::settle(bool all) {
  const std::vector<std::uint64_t> oldKeys(old_.begin(), old_.end());
  const std::vector<std::uint64_t> newKeys(new_.begin(), new_.end());
  const LineDiff diff = diffLineKeys(oldKeys, newKeys);
  std::size_t oldCut = oldKeys.size(), newCut = newKeys.size();
  if (!all) {
    // Placed for good: up to the last line the window keeps. The lines after it may still line
    // up with lines to come. With no line kept, the first half of the window is added.
    oldCut = 0;
    newCut = bounds_.window / 2;
    std::size_t i = 0, j = 0;
    while (i < oldKeys.size() && j < newKeys.size()) {
      if (diff.removed[i]) {
        ++i;
      } else if (diff.added[j]) {
        ++j;
      } else {
        oldCut = ++i, newCut = ++j;
      }
    }
  }
  std::size_t i = 0, j = 0;
  while (i < oldCut || j < newCut) {
    if (i < oldCut && diff.removed[i]) {
      events_.removed(oldBase_ + i++);
    } else if (j < newCut && diff.added[j]) {
      events_.added(newBase_ + j++);
    } else if (i < oldCut && j < newCut) {
      events_.kept(oldBase_ + i++, newBase_ + j++);
    } else if (i < oldCut) {  // a kept line whose partner lies past the cut: it goes
      events_.removed(oldBase_ + i++);
    } else {
      events_.added(newBase_ + j++);
    }
  }
  old_.erase(old_.begin(), old_.begin() + static_cast<long>(oldCut));
  new_.erase(new_.begin(), new_.begin() + static_cast<long>(newCut));
  oldBase_ += oldCut;
  newBase_ += newCut;
  keepEqualFronts();
}

}  // namespace htmlbatch
