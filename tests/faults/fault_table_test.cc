// The fault table: each row builds a real folder with one fault (or input that is hard to
// handle), runs a batch over it, and checks that the run finishes, that every source is
// byte-identical afterwards, that every output that exists is a whole and correct conversion, and
// that the headless front end names what it skipped. Each row runs twice: through the engine in
// this process, reported by the front end's own reporter, and through the real htmlbatch-cli
// executable. Rows whose fault strikes between the listing and the run, or during the run, cannot
// be staged from outside the process and run through the engine only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "batch_run.h"
#include "child_process.h"
#include "console_report.h"
#include "fault_rows.h"
#include "fault_site.h"
#include "file_listing.h"

namespace htmlbatch::testing {
namespace {

namespace fs = std::filesystem;

// Records each name's outcome for the checks and hands every report on to the front end's
// reporter; brings the row's fault on while a file is read.
class TableObserver : public RunObserver {
 public:
  TableObserver(RunObserver& console, const std::vector<fs::path>& names,
                std::function<void(const std::string&)> whileReading)
      : console_(console), names_(names), whileReading_(std::move(whileReading)) {}

  void fileDone(const FileReport& report) override {
    outcomes[report.name.native()] = report.outcome;
    console_.fileDone(report);
    ++current_;
    struck_ = false;
  }
  void progress(std::uint64_t bytes) override {
    console_.progress(bytes);
    if (whileReading_ && !struck_ && current_ < names_.size()) {
      struck_ = true;
      whileReading_(names_[current_].native());
    }
  }

  std::map<std::string, FileOutcome> outcomes;

 private:
  RunObserver& console_;
  const std::vector<fs::path>& names_;
  std::function<void(const std::string&)> whileReading_;
  std::size_t current_ = 0;
  bool struck_ = false;
};

// A row that strikes while a file is read counts on the files being read one after the other; so
// does a row on a small disk, where a page written beside the one that fills the disk would meet
// the full disk too.
bool oneAtATime(const FaultRow& row) { return row.whileReading || row.smallDisk; }

// Runs the engine over names as the headless front end does; returns the outcomes, as lines of
// "OUTCOME LENGTH NAME", followed by what the front end's reporter printed.
std::string runEngine(FaultSite& site, const FaultRow& row, const std::vector<fs::path>& names) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* messages = ::open_memstream(&text, &size);
  ConsoleReport console(messages, false, names.size(), 0);
  std::function<void(const std::string&)> whileReading;
  if (row.whileReading) {
    whileReading = [&](const std::string& name) { row.whileReading(site, name); };
  }
  TableObserver observer(console, names, whileReading);
  const RunResult result =
      BatchRun(EncodingPolicy{}, defaultFileSystem(), oneAtATime(row) ? 1 : 0)
          .run(faultTableOptions(row.outputFolder), site.site(), names, &observer);
  console.finish();
  if (result.outputFolderFailed()) std::fprintf(messages, "output folder failed\n");
  std::fclose(messages);
  std::string out;
  for (const auto& [name, outcome] : observer.outcomes) {
    out += std::to_string(static_cast<int>(outcome)) + " " + std::to_string(name.size()) + " " +
           name + "\n";
  }
  out += "messages\n" + std::string(text, size);
  std::free(text);
  return out;
}

void parseEngineResult(const std::string& text, std::map<std::string, FileOutcome>* outcomes,
                       std::string* messages) {
  const char* at = text.c_str();
  const char* const end = at + text.size();
  while (at < end && std::string_view(at, end - at).substr(0, 9) != "messages\n") {
    char* next;
    const long outcome = std::strtol(at, &next, 10);
    const std::size_t length = std::strtoul(next + 1, &next, 10);
    at = next + 1;
    (*outcomes)[std::string(at, length)] = static_cast<FileOutcome>(outcome);
    at += length + 1;
  }
  *messages = at < end ? std::string(at + 9, end) : "";
}

enum class FrontEnd { kEngine, kCli };

// How GoogleTest names a front end in its messages.
void PrintTo(FrontEnd frontEnd, std::ostream* out) {
  *out << (frontEnd == FrontEnd::kEngine ? "engine" : "htmlbatch-cli");
}

class FaultTableTest : public ::testing::TestWithParam<std::tuple<FaultRow, FrontEnd>> {};

TEST_P(FaultTableTest, RunFinishesAndNothingIsLost) {
  const FaultRow& row = std::get<0>(GetParam());
  const FrontEnd frontEnd = std::get<1>(GetParam());
  const bool root = ::geteuid() == 0;
  const bool unprivileged = row.permissions && root;

  FaultSite site;
  std::unique_ptr<SmallDisk> disk;
  if (row.smallDisk) {
    if (!root) GTEST_SKIP() << "mounting a small file system needs root";
    disk = std::make_unique<SmallDisk>(site.sitePath("1"));
    if (!disk->mounted()) GTEST_SKIP() << "mounting a small file system is not permitted here";
  }
  row.make(site);
  if (HasFatalFailure()) return;
  if (unprivileged) {
    // The unprivileged user must reach the folders and make the output folder.
    fs::permissions(site.root(),
                    fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
    fs::permissions(site.site(), fs::perms::all);
  }

  std::error_code error;
  const std::vector<fs::path> names = listMatchingFiles(site.site(), kFaultPatterns, error);
  ASSERT_FALSE(error) << error.message();
  ASSERT_EQ(names.size(), row.listed);
  std::vector<std::string> nameTexts;
  for (const auto& name : names) nameTexts.push_back(name.native());
  if (row.beforeRun) row.beforeRun(site);
  if (HasFatalFailure()) return;
  site.recordBefore(row.outputFolder, nameTexts);

  std::map<std::string, FileOutcome> expected;
  for (const auto& name : nameTexts) {
    if (row.outputFolderFails) break;  // no name is reported
    const auto special = row.notConverted.find(name);
    expected[name] = special == row.notConverted.end() ? FileOutcome::kConverted : special->second;
  }

  std::map<std::string, FileOutcome> outcomes;
  std::string messages;
  if (frontEnd == FrontEnd::kEngine) {
    if (unprivileged) {
      const ChildResult child = runForked([&] { return runEngine(site, row, names); }, true);
      if (!child.started) GTEST_SKIP() << "cannot become an unprivileged user here";
      ASSERT_TRUE(child.exited && child.exitCode == 0) << "the run did not finish";
      parseEngineResult(child.output, &outcomes, &messages);
    } else {
      parseEngineResult(runEngine(site, row, names), &outcomes, &messages);
    }
    EXPECT_EQ(outcomes, expected);
  } else {
    std::vector<std::string> arguments = {"-o", row.outputFolder, "--replace", "<cat>", "<dog>"};
    if (oneAtATime(row)) arguments.push_back("--jobs=1");
    arguments.push_back(site.site().native());
    const ChildResult cli = runProgram(HTMLBATCH_CLI, arguments, unprivileged);
    if (!cli.started) GTEST_SKIP() << "cannot become an unprivileged user here";
    ASSERT_TRUE(cli.exited) << "the run did not finish";
    EXPECT_EQ(cli.errorText.find("Sanitizer"), std::string::npos) << cli.errorText;
    EXPECT_EQ(cli.exitCode, row.outputFolderFails      ? 2
                            : row.notConverted.empty() ? 0
                                                       : 1)
        << cli.errorText;
    outcomes = expected;
    messages = cli.errorText;
  }

  // A failed output folder is said once, with its cause, and no name is reported.
  const std::string folderLine =
      frontEnd == FrontEnd::kEngine ? "output folder failed" : "cannot make the output folder ";
  EXPECT_EQ(messages.find(folderLine) != std::string::npos, row.outputFolderFails) << messages;
  // The front end names every name it did not convert, with the reason, and no other.
  for (const auto& [name, outcome] : expected) {
    const std::string line = "htmlbatch-cli: " + name + ": ";
    if (outcome == FileOutcome::kConverted) {
      EXPECT_EQ(messages.find(line), std::string::npos) << messages;
    } else {
      EXPECT_NE(messages.find(line + describe(outcome)), std::string::npos)
          << "'" << name << "' is not named as " << describe(outcome) << " in:\n"
          << messages;
    }
  }
  site.checkAfter(outcomes);
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<FaultRow, FrontEnd>>& info) {
  return std::string(std::get<0>(info.param).name) +
         (std::get<1>(info.param) == FrontEnd::kEngine ? "_Engine" : "_Cli");
}

// Every row through the engine; the rows that can be staged before the run also through the
// executable.
std::vector<std::tuple<FaultRow, FrontEnd>> rowsAndFrontEnds() {
  std::vector<std::tuple<FaultRow, FrontEnd>> out;
  for (const FaultRow& row : faultRows()) {
    out.emplace_back(row, FrontEnd::kEngine);
    // An empty output folder name is a usage error of the command line, tested with it.
    if (!row.beforeRun && !row.whileReading && !row.outputFolder.empty()) {
      out.emplace_back(row, FrontEnd::kCli);
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTableTest, ::testing::ValuesIn(rowsAndFrontEnds()), rowName);

}  // namespace
}  // namespace htmlbatch::testing
