// LineKeys turns a page's bytes, given piece by piece, into one key per line (lines as
// LineCutter cuts them): a 64-bit hash of the line's bytes, so two lines are the same when their
// keys are, all but surely. A line of any length costs a bounded amount of memory: it is hashed
// in stretches of fixed size counted from its start, which two equal lines share wherever the
// pieces they came in were cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "line_cutter.h"

namespace htmlbatch {

class LineKeys {
 public:
  explicit LineKeys(const std::string& encoding) : cutter_(encoding) {}

  // Calls line(key) for each line the bytes complete, in order.
  template <class Line>
  void feed(std::string_view bytes, Line&& line) {
    cutter_.feed(bytes, [&](std::string_view stretch, bool endsLine) {
      add(stretch);
      if (endsLine) line(take());
    });
  }

  // Calls line(key) for a last line that has no LF, if there is one.
  template <class Line>
  void finish(Line&& line) {
    if (length_ > 0) line(take());
  }

  static constexpr std::size_t kStretch = 64 * 1024;

 private:
  void add(std::string_view stretch);
  std::uint64_t take();

  LineCutter cutter_;
  std::string part_;          // the line's bytes since its last whole stretch
  std::uint64_t folded_ = 0;  // the hash of the line's whole stretches so far
  std::uint64_t length_ = 0;  // the line's bytes so far
};

}  // namespace htmlbatch
