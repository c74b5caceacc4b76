// HunkPlanner lays out what a streamed comparison tells as the lines of a unified diff, the way
// walkUnifiedDiff() walks a whole one (hunks with their context, blocks no more than twice the
// context apart in one hunk), within a window's bounds: the first bounds.changes change blocks,
// the first bounds.lines lines, the rest counted. Lines are given by their numbers only, so the
// plan costs the same for any page; their texts are looked up afterwards.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "preview.h"
#include "streaming_line_diff.h"

namespace htmlbatch {

class HunkPlanner : public DiffEvents {
 public:
  // The plan is made in out (lines without text, and the counts); out must outlive the planner.
  HunkPlanner(const DiffBounds& bounds, std::size_t context, FileDiffLines& out);

  void kept(std::size_t oldIndex, std::size_t newIndex) override;
  void removed(std::size_t oldIndex) override;
  void added(std::size_t newIndex) override;
  // After the comparison's finish().
  void finish();

 private:
  struct Place {
    std::size_t oldIndex, newIndex;
  };
  // A line of one side of the block being told: kept in side, or counted in leftOut.
  void changed(std::vector<std::size_t>& side, std::size_t& leftOut, std::size_t index);
  void startBlock();
  void endBlock();
  void closeHunk(std::size_t trail);
  void keptLine(const Place& place);
  // Adds a line to the open hunk, or only counts it when the bound on lines leaves no room.
  void store(char mark, std::size_t oldNumber, std::size_t newNumber);
  bool shown() const { return blocks_ <= bounds_.changes; }

  DiffBounds bounds_;
  std::size_t context_;
  FileDiffLines& out_;

  std::size_t nextOld_ = 0, nextNew_ = 0;  // the numbers of the next lines of both texts
  std::size_t blocks_ = 0;                 // change blocks begun
  bool inBlock_ = false;
  // The block being told, old and new lines apart (a diff shows the old ones first).
  std::vector<std::size_t> blockOld_, blockNew_;
  std::size_t blockOldLeftOut_ = 0, blockNewLeftOut_ = 0;

  // Kept lines since the last block: how many, the first context of them, the last 2 × context.
  std::size_t keptSince_ = 0;
  std::vector<Place> trail_;
  std::deque<Place> recent_;

  bool open_ = false;                                // a hunk is open
  std::size_t hunkOldStart_ = 0, hunkNewStart_ = 0;  // numbers of the hunk's first lines
  std::vector<FileDiffLines::Line> hunk_;
  std::size_t hunkLeftOut_ = 0;
};

}  // namespace htmlbatch
