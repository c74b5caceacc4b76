// The record of everything the user chose for one batch run: which edits are on, their texts and
// the name of the output subfolder. The window fills one per press of OK; the engine reads only
// this record, never a control.
#pragma once

#include <array>
#include <string>

namespace htmlbatch {

// One search/replacement pair. Texts are UTF-8, exactly as typed (no trimming, no case change).
struct ReplacePair {
  std::string search;
  std::string replacement;
};

inline constexpr int kReplacePairCount = 10;

// Which units end the lines of a page (in UTF-16 pages, CR and LF are 16-bit units).
enum class LineEnds {
  // A page that holds an LF and no CR has its lines end at LF, each line keeping its LF and a
  // line break inside an inserted text becoming LF; every other page is read as kCr reads it.
  kAuto,
  // A line ends at CR or CR LF; an LF alone stays in the line's text; every plain line is written
  // with CR LF after it.
  kCr,
  // CR LF, CR and LF each end a line, and every line is written back with the end it had.
  kAny,
};

struct ConversionOptions {
  bool removeCommentContent = false;  // remove comments with their content
  bool trimAndJoin = false;           // write lines trimmed and joined into one
  bool restoreEnabled = false;        // restore commented-out text marked by restoreKeyword
  std::string restoreKeyword;
  bool anchorCaseSensitive = false;  // modifier of the insertion, never an edit on its own
  bool replaceEnabled = false;
  std::array<ReplacePair, kReplacePairCount> replacePairs;  // applied in index order
  std::string anchor = "</BODY>";
  std::string insertText;  // may hold line breaks (CR LF) typed by the user
  bool insertBefore = false;
  bool insertAfter = false;
  std::string outputFolderName = "1";
  LineEnds lineEnds = LineEnds::kAuto;

  // The restore edit runs only with a keyword to look for.
  bool restoreActive() const { return restoreEnabled && !restoreKeyword.empty(); }

  // The insertion runs only with an anchor, a text, and a side chosen.
  bool insertActive() const {
    return !anchor.empty() && !insertText.empty() && (insertBefore || insertAfter);
  }

  // False means there is nothing to do: the run is refused.
  bool anyEditActive() const {
    return removeCommentContent || trimAndJoin || restoreActive() || insertActive() ||
           replaceEnabled;
  }
};

}  // namespace htmlbatch
