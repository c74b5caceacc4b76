// FilterPacing decides, line by line, whether the unchanged-line filter is worth asking. On a page
// whose lines nearly all hold a text some edit looks for, the filter passes almost nothing and
// testing every line costs more than it saves; so once it has failed to pass many more lines than
// it passed, it rests for a number of lines (they go through the edits, which leave an untouched
// line as it came) and is then asked again. Skipping the filter never changes an output.
#pragma once

namespace htmlbatch {

class FilterPacing {
 public:
  // The filter rests once its misses, less what its passes took back, reach this many.
  static constexpr int kMissesBeforeRest = 32;
  // How many misses a passed line takes back.
  static constexpr int kPassWorth = 8;
  // The lines of each rest.
  static constexpr int kRestLines = 128;

  // Whether to ask the filter about the next line; when not, that line counts toward the rest.
  bool worthAsking() {
    if (resting_ == 0) return true;
    --resting_;
    return false;
  }

  // What the filter said about the line it was asked about.
  void answered(bool passed) {
    if (passed) {
      misses_ = misses_ > kPassWorth ? misses_ - kPassWorth : 0;
    } else if (++misses_ >= kMissesBeforeRest) {
      resting_ = kRestLines;
    }
  }

 private:
  int misses_ = 0;   // lines the filter could not pass, less what passed lines took back
  int resting_ = 0;  // lines still to go without asking it
};

}  // namespace htmlbatch
