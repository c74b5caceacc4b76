// What the window tells the user after a run. Nothing when every listed name was converted;
// otherwise one warning in the window's language: a headline (the run was stopped, the output
// folder could not be made, or names were not converted), the counts, and one line for each name
// that was not converted with its reason: a short phrase, and for a failure the system's error (the common ones in
// Chinese, see system_error_text.h).
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <filesystem>

#include "batch_run.h"
#include "run_observer.h"

namespace htmlbatch {

// The reason shown for an outcome, e.g. "無法讀取" for kReadFailed; empty for kConverted.
QString outcomeReason(FileOutcome outcome);

// A file name as it stands in one line of a message: decoded for display, each control character
// written as an escape ("\n", "\x1b").
QString shownName(const std::filesystem::path& name);

class RunReport {
 public:
  // A report on a run over `listed` names.
  explicit RunReport(std::size_t listed) : listed_(listed) {}

  // The outcome of one name, in list order.
  void add(const FileReport& report);
  // A word on a name that was converted all the same; the report is then shown.
  void addNotice(const std::filesystem::path& name, const QString& notice);
  // How the run ended; error is the text of a fault that ended it before its end, if any.
  void finish(const RunResult& result, const QString& error = {});

  std::size_t converted() const { return counts_.converted; }
  std::size_t skipped() const { return counts_.skipped; }
  std::size_t failed() const { return counts_.failed; }
  // Names the run did not finish: the one in progress when it stopped and those after it, or every
  // name when the output folder could not be made.
  std::size_t notDone() const {
    return listed_ - counts_.converted - counts_.skipped - counts_.failed;
  }

  // True when there is nothing to tell: every listed name converted, nothing else to say.
  bool silent() const;
  // The headline and the counts, lines broken with CR.
  QString text() const;
  // One line per name with something to tell, in list order, broken with CR.
  QString details() const;

 private:
  std::size_t listed_;
  OutcomeCounts counts_;
  QStringList lines_;
  bool notices_ = false;
  RunResult result_;
  QString error_;
};

}  // namespace htmlbatch
