// What can make an edit act on a line: the decoded texts without which the edit leaves the line
// as it is. Each edit tells its own, and the unchanged-line filter is built from the triggers of
// the pipeline's edits, so an edit's rules stand in one place.
#pragma once

#include <string>
#include <vector>

namespace htmlbatch {

struct Trigger {
  std::string text;                   // decoded text (UTF-8)
  bool asciiCaseInsensitive = false;  // ASCII letters match either case
};

struct EditTriggers {
  std::vector<Trigger> texts;  // the edit may act only on a line that holds one of these
  bool everyLine = false;      // the edit may change any line, whatever it holds
  bool listable = true;        // false: what can make the edit act cannot be told as texts

  // Adds what can make another edit act: a line is unchanged only when neither may act.
  void add(const EditTriggers& other) {
    texts.insert(texts.end(), other.texts.begin(), other.texts.end());
    everyLine = everyLine || other.everyLine;
    listable = listable && other.listable;
  }
};

}  // namespace htmlbatch
