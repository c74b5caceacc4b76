#include "hunk_planner.h"

#include <algorithm>

namespace htmlbatch {

HunkPlanner::HunkPlanner(const DiffBounds& bounds, std::size_t context, FileDiffLines& out)
    : bounds_(bounds), context_(context), out_(out) {}

void HunkPlanner::store(char mark, std::size_t oldNumber, std::size_t newNumber) {
  // Room for the hunk's own line, the lines stored before, and this one.
  if (out_.lines.size() + 1 + hunk_.size() < bounds_.lines) {
    hunk_.push_back({mark, oldNumber, newNumber, {}, 0});
  } else {
    ++hunkLeftOut_;
  }
}

void HunkPlanner::keptLine(const Place& place) {
  store(' ', place.oldIndex + 1, place.newIndex + 1);
}

void HunkPlanner::kept(std::size_t oldIndex, std::size_t newIndex) {
  if (inBlock_) endBlock();
  nextOld_ = oldIndex + 1;
  nextNew_ = newIndex + 1;
  const Place place{oldIndex, newIndex};
  if (trail_.size() < context_) trail_.push_back(place);
  recent_.push_back(place);
  if (recent_.size() > 2 * context_) recent_.pop_front();
  ++keptSince_;
  // The next block cannot share this hunk any more.
  if (open_ && keptSince_ > 2 * context_) closeHunk(context_);
}

void HunkPlanner::removed(std::size_t oldIndex) {
  if (!inBlock_) startBlock();  // which starts where the lines told so far end
  nextOld_ = oldIndex + 1;
  changed(blockOld_, blockOldLeftOut_, oldIndex);
}

void HunkPlanner::added(std::size_t newIndex) {
  if (!inBlock_) startBlock();
  nextNew_ = newIndex + 1;
  changed(blockNew_, blockNewLeftOut_, newIndex);
}

void HunkPlanner::changed(std::vector<std::size_t>& side, std::size_t& leftOut,
                          std::size_t index) {
  if (!shown()) return;
  if (side.size() < bounds_.lines) {
    side.push_back(index);
  } else {
    ++leftOut;
  }
}

void HunkPlanner::startBlock() {
  inBlock_ = true;
  ++blocks_;
  if (!shown()) {
    // The first block past the bound: the hunk before it ends with the context it has.
    if (open_) closeHunk(std::min(context_, keptSince_));
  } else if (open_) {
    for (const Place& place : recent_) keptLine(place);  // no more than 2 × context of them
  } else {
    const std::size_t lead = std::min(context_, recent_.size());
    open_ = true;
    hunkOldStart_ = lead ? recent_[recent_.size() - lead].oldIndex : nextOld_;
    hunkNewStart_ = lead ? recent_[recent_.size() - lead].newIndex : nextNew_;
    for (std::size_t k = recent_.size() - lead; k < recent_.size(); ++k) keptLine(recent_[k]);
  }
  keptSince_ = 0;
  trail_.clear();
  recent_.clear();
}

void HunkPlanner::endBlock() {
  inBlock_ = false;
  if (!shown()) return;
  for (const std::size_t oldIndex : blockOld_) store('-', oldIndex + 1, 0);
  for (const std::size_t newIndex : blockNew_) store('+', 0, newIndex + 1);
  // A side longer than the bound on lines has filled the room already.
  hunkLeftOut_ += blockOldLeftOut_ + blockNewLeftOut_;
  blockOld_.clear();
  blockNew_.clear();
  blockOldLeftOut_ = blockNewLeftOut_ = 0;
}

void HunkPlanner::closeHunk(std::size_t trail) {
  for (std::size_t k = 0; k < trail && k < trail_.size(); ++k) keptLine(trail_[k]);
  if (out_.lines.size() < bounds_.lines) {
    out_.lines.push_back({'@', hunkOldStart_ + 1, hunkNewStart_ + 1, {}, 0});
    out_.lines.insert(out_.lines.end(), hunk_.begin(), hunk_.end());
  } else {
    out_.linesLeftOut += hunk_.size();
  }
  out_.linesLeftOut += hunkLeftOut_;
  hunk_.clear();
  hunkLeftOut_ = 0;
  open_ = false;
}

void HunkPlanner::finish() {
  if (inBlock_) endBlock();
  if (open_) closeHunk(std::min(context_, keptSince_));
  out_.changesShown = std::min(blocks_, bounds_.changes);
  out_.changesLeftOut = blocks_ - out_.changesShown;
}

}  // namespace htmlbatch
