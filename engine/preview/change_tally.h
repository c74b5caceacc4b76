// ChangeTally counts what a streamed comparison tells: the change blocks, and the lines that go,
// that come and that change, as countChanges() counts a whole diff.
#pragma once

#include <algorithm>
#include <cstddef>

#include "line_diff.h"
#include "streaming_line_diff.h"

namespace htmlbatch {

class ChangeTally : public DiffEvents {
 public:
  void kept(std::size_t, std::size_t) override { endBlock(); }
  void removed(std::size_t) override { ++gone_; }
  void added(std::size_t) override { ++come_; }

  // After the comparison's finish().
  ChangeCount count() {
    endBlock();
    return count_;
  }
  std::size_t blocks() {
    endBlock();
    return blocks_;
  }

 private:
  void endBlock() {
    if (gone_ == 0 && come_ == 0) return;
    ++blocks_;
    count_.removed += gone_;
    count_.added += come_;
    count_.changed += std::max(gone_, come_);
    gone_ = come_ = 0;
  }

  ChangeCount count_;
  std::size_t blocks_ = 0;
  std::size_t gone_ = 0, come_ = 0;  // of the block being told
};

}  // namespace htmlbatch
