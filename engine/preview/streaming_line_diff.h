// StreamingLineDiff compares two texts line by line while they are still coming, holding only the
// lines it has not placed yet (by their keys), so a page of any size is compared in bounded
// memory. Lines that both texts hold next are kept at once; the rest wait until a window of
// new lines has come, and then Myers' comparison (diffLineKeys) of the waiting lines places them
// for good up to the last line it keeps. A text whose lines all wait in one window is compared as
// diffLineKeys compares it whole; beyond that the result is still a correct edit script, at
// most a longer one than the shortest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "line_diff.h"

namespace htmlbatch {

// Where each line of both texts goes, told in order on each side: a kept line is told once with
// both its numbers (counted from 0); the lines of one change block (between two kept lines) are
// told removed and added, old ones in order and new ones in order.
class DiffEvents {
 public:
  virtual ~DiffEvents() = default;
  virtual void kept(std::size_t oldIndex, std::size_t newIndex) = 0;
  virtual void removed(std::size_t oldIndex) = 0;
  virtual void added(std::size_t newIndex) = 0;
};

class StreamingLineDiff {
 public:
  struct Bounds {
    std::size_t window = 16 * 1024;  // new lines waiting before a part of them is placed
    std::size_t held = 256 * 1024;   // old lines waiting before the first of them is removed
  };

  explicit StreamingLineDiff(DiffEvents& events) : StreamingLineDiff(events, Bounds{}) {}
  StreamingLineDiff(DiffEvents& events, Bounds bounds);

  void oldLine(std::uint64_t key);
  void newLine(std::uint64_t key);
  // Both texts have ended: every waiting line is placed.
  void finish();

 private:
  void keepEqualFronts();
  // Compares the waiting lines and places them all, or (all false) those up to the last kept one.
  void settle(bool all);

  DiffEvents& events_;
  Bounds bounds_;
  std::deque<std::uint64_t> old_, new_;    // the waiting lines' keys
  std::size_t oldBase_ = 0, newBase_ = 0;  // the numbers of the first waiting lines
};

}  // namespace htmlbatch
