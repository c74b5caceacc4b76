// The rows of the fault table: each builds one fault (or input that is hard to handle) in a
// FaultSite and says what a batch run over it must make of every listed name. The fault table
// runs them through the engine and the headless front end, the window tests through the window.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "fault_site.h"
#include "run_observer.h"

namespace htmlbatch::testing {

// One row: how to build the fault, and what the run must make of each listed name.
struct FaultRow {
  const char* name = "";
  std::function<void(FaultSite&)> make{};
  std::string outputFolder = "1";
  // The names that are not converted, with their outcome; every other listed name is converted.
  std::map<std::string, FileOutcome> notConverted{};
  // A fault that strikes after the listing, before the run.
  std::function<void(FaultSite&)> beforeRun{};
  // A fault that strikes while the named file is read (needs a run observer).
  std::function<void(FaultSite&, const std::string&)> whileReading{};
  // Relies on file permissions: run as an unprivileged user when the tests run as root.
  bool permissions = false;
  // The output folder cannot be made: the run reports that once and converts no name.
  bool outputFolderFails = false;
  // Writes its outputs into a small file system of their own, so the disk fills up.
  bool smallDisk = false;
  std::size_t listed = 0;  // how many names the listing must find
};

// The file patterns every row is listed with.
inline constexpr const char* kFaultPatterns = "*.htm;*.html";

std::vector<FaultRow> faultRows();

// How GoogleTest names a row in its messages.
void PrintTo(const FaultRow& row, std::ostream* out);

}  // namespace htmlbatch::testing
