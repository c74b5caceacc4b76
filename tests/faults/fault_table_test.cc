// The fault table: each row builds a real folder with one fault (or input that is hard to
// handle), runs a batch over it, and checks that the run finishes, that every source is
// byte-identical afterwards, that every output that exists is a whole and correct conversion, and
// that the headless front end names what it skipped. Each row runs twice: through the engine in
// this process, reported by the front end's own reporter, and through the real htmlbatch-cli
// executable. Rows whose fault strikes between the listing and the run, or during the run, cannot
// be staged from outside the process and run through the engine only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "batch_run.h"
#include "child_process.h"
#include "console_report.h"
#include "fault_site.h"
#include "file_listing.h"

namespace htmlbatch::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPatterns = "*.htm;*.html";

struct FaultRow {
  const char* name = "";
  std::function<void(FaultSite&)> make{};
  std::string outputFolder = "1";
  // The names that are not converted, with their outcome; every other listed name is converted.
  std::map<std::string, FileOutcome> notConverted{};
  // A fault that strikes after the listing, before the run (the engine only).
  std::function<void(FaultSite&)> beforeRun{};
  // A fault that strikes while the named file is read (the engine only).
  std::function<void(FaultSite&, const std::string&)> whileReading{};
  // Relies on file permissions: run as an unprivileged user when the tests run as root.
  bool permissions = false;
  // Writes its outputs into a small file system of their own, so the disk fills up.
  bool smallDisk = false;
  std::size_t listed = 0;  // how many names the listing must find
};

std::string lines(int count, std::string_view line) {
  std::string out;
  for (int i = 0; i < count; ++i) out.append(line).append("\r\n");
  return out;
}

std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

void makeABC(FaultSite& s) {
  s.write("a.htm", "<p>a<cat></p>\r\n<p>a2</p>");
  s.write("b.htm", "<p>b <cat><cat></p>\r\n");
  s.write("c.html", "c\r\n<cat>\nx<cat>\r");
}

std::map<std::string, FileOutcome> all(FileOutcome outcome) {
  return {{"a.htm", outcome}, {"b.htm", outcome}, {"c.html", outcome}};
}

// Bytes written as a literal, NUL bytes included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::vector<FaultRow> faultRows() {
  std::vector<FaultRow> rows;
  rows.push_back({.name = "UnreadableSource",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        fs::permissions(s.sitePath("b.htm"), fs::perms::none);
                      },
                  .notConverted = {{"b.htm", FileOutcome::kReadFailed}},
                  .permissions = true,
                  .listed = 3});
  rows.push_back({.name = "SourceDeletedBetweenListingAndRun",
                  .make = makeABC,
                  .notConverted = {{"b.htm", FileOutcome::kSkippedMissing}},
                  .beforeRun = [](FaultSite& s) { fs::remove(s.sitePath("b.htm")); },
                  .listed = 3});
  rows.push_back({.name = "SourceReplacedByAFolder",
                  .make = makeABC,
                  .notConverted = {{"b.htm", FileOutcome::kSkippedMissing}},
                  .beforeRun =
                      [](FaultSite& s) {
                        fs::remove(s.sitePath("b.htm"));
                        fs::create_directory(s.sitePath("b.htm"));
                        writeFile(s.sitePath("b.htm") + "/inside.htm", "<cat>");
                      },
                  .listed = 3});
  rows.push_back({.name = "SourceReplacedByAFifo",
                  .make = makeABC,
                  .notConverted = {{"b.htm", FileOutcome::kReadFailed}},
                  .beforeRun =
                      [](FaultSite& s) {
                        fs::remove(s.sitePath("b.htm"));
                        ASSERT_EQ(::mkfifo(s.sitePath("b.htm").c_str(), 0644), 0);
                      },
                  .listed = 3});
  rows.push_back({.name = "SourceTruncatedWhileBeingRead",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        s.write("b.htm", lines(40000, "<p>a line of the big page <cat></p>"));
                      },
                  .notConverted = {{"b.htm", FileOutcome::kReadFailed}},
                  .whileReading =
                      [](FaultSite& s, const std::string& name) {
                        if (name != "b.htm") return;
                        const std::string kept = lines(10, "<p>a line of the big page <cat></p>");
                        ASSERT_EQ(::truncate(s.sitePath(name).c_str(), kept.size()), 0);
                        s.sourceChangedTo(s.sitePath(name), kept);
                      },
                  .listed = 3});
  rows.push_back({.name = "SourceGrowsWhileBeingRead",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        s.write("b.htm", lines(40000, "<p>a line of the big page <cat></p>"));
                      },
                  .notConverted = {{"b.htm", FileOutcome::kReadFailed}},
                  .whileReading =
                      [](FaultSite& s, const std::string& name) {
                        if (name != "b.htm") return;
                        const std::string more = "<p>written during the run</p>\r\n";
                        const int fd = ::open(s.sitePath(name).c_str(), O_WRONLY | O_APPEND);
                        ASSERT_GE(fd, 0);
                        ASSERT_EQ(::write(fd, more.data(), more.size()),
                                  static_cast<ssize_t>(more.size()));
                        ::close(fd);
                        s.sourceChangedTo(s.sitePath(name), readFile(s.sitePath(name)));
                      },
                  .listed = 3});
  rows.push_back({.name = "OutputFolderReadOnly",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        fs::create_directory(s.sitePath("1"));
                        fs::permissions(s.sitePath("1"),
                                        fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
                      },
                  .notConverted = all(FileOutcome::kWriteFailed),
                  .permissions = true,
                  .listed = 3});
  rows.push_back({.name = "OutputFolderNameEmpty",
                  .make = makeABC,
                  .outputFolder = "",
                  .notConverted = all(FileOutcome::kSkippedOwnOutput),
                  .listed = 3});
  rows.push_back({.name = "OutputFolderNameDot",
                  .make = makeABC,
                  .outputFolder = ".",
                  .notConverted = all(FileOutcome::kSkippedOwnOutput),
                  .listed = 3});
  rows.push_back({.name = "OutputFolderNameDotDotWritesBesideTheSourceFolder",
                  .make = makeABC,
                  .outputFolder = "..",
                  .listed = 3});
  rows.push_back({.name = "OutputFolderWhoseParentIsMissing",
                  .make = makeABC,
                  .outputFolder = "a/b",
                  .notConverted = all(FileOutcome::kWriteFailed),
                  .listed = 3});
  rows.push_back({.name = "OutputFolderIsALinkToTheSourceFolder",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        fs::create_directory_symlink(s.site(), s.sitePath("out"));
                      },
                  .outputFolder = "out",
                  .notConverted = all(FileOutcome::kSkippedOwnOutput),
                  .listed = 3});
  rows.push_back({.name = "LinksInsideTheOutputFolderPointAtSources",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        fs::create_directory(s.sitePath("1"));
                        fs::create_symlink("../a.htm", s.sitePath("1/a.htm"));
                        fs::create_symlink(s.sitePath("c.html"), s.sitePath("1/b.htm"));
                      },
                  .notConverted = {{"a.htm", FileOutcome::kSkippedOwnOutput},
                                   {"b.htm", FileOutcome::kSkippedOwnOutput}},
                  .listed = 3});
  rows.push_back({.name = "DiskFullWhileWriting",
                  .make =
                      [](FaultSite& s) {
                        s.write("a.htm", "<p>before<cat></p>");
                        s.write("big.htm", lines(20000, "<p>more than the disk holds <cat></p>"));
                        s.write("small.htm", lines(100, "<p>fits<cat></p>"));
                      },
                  .notConverted = {{"big.htm", FileOutcome::kWriteFailed}},
                  .smallDisk = true,
                  .listed = 3});
  rows.push_back({.name = "NamesWithSpacesNewlinesAndBytesInvalidInUtf8",
                  .make =
                      [](FaultSite& s) {
                        s.write("with space.htm", "a <cat>\r\n");
                        s.write("new\nline.htm", "b <cat>\r\n");
                        s.write("bad\xFF\xFE.htm", "c <cat>\r\n");
                        s.write("\xA5\xFE\xAA\xED.htm", "d <cat>\r\n");  // a Big5 name
                        s.write(" leading and trailing .html", "e <cat>\r\n");
                      },
                  .listed = 5});
  rows.push_back(
      {.name = "FortyThousandListedFiles",
       .make =
           [](FaultSite& s) {
             char name[32];
             for (int i = 0; i < 40000; ++i) {
               std::snprintf(name, sizeof name, "p%05d.htm", i);
               const std::string text = "<p>" + std::to_string(i) + "<cat></p>\r\n";
               const int fd =
                   ::open(s.sitePath(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
               ASSERT_GE(fd, 0);
               ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
               ::close(fd);
             }
           },
       .listed = 40000});
  rows.push_back({.name = "A200MegabyteSingleLine",
                  .make =
                      [](FaultSite& s) {
                        std::string line(200u * 1024 * 1024, 'x');
                        line.replace(line.size() / 2, 5, "<cat>");
                        s.write("long.htm", line);
                      },
                  .listed = 1});
  rows.push_back({.name = "BinaryFilesNamedAsPages",
                  .make =
                      [](FaultSite& s) {
                        s.write("photo.htm", "\x89PNG\r\n\x1A\n" + randomBytes(8192, 1));
                        s.write("photo2.htm", "\xFF\xD8\xFF\xE0" + randomBytes(8192, 2));
                        s.write("anim.html", "GIF89a" + randomBytes(8192, 3));
                        s.write("wide.htm", "\xFF\xFE" + randomBytes(8191, 4));
                      },
                  .listed = 4});
  rows.push_back({.name = "NulBytes",
                  .make =
                      [](FaultSite& s) {
                        s.write("nul.htm", bytes("a\0b<cat>\0\r\n\0\0\r\0<cat>"));
                        s.write("nul-only.htm", std::string(1000, '\0'));
                      },
                  .listed = 2});
  rows.push_back({.name = "Utf16WithAnOddByteCount",
                  .make =
                      [](FaultSite& s) {
                        s.write("le.htm", bytes("\xFF\xFE<\0c\0a\0t\0>\0\r\0\n\0x\0A"));
                        s.write("be.htm", bytes("\xFE\xFF\0<\0c\0a\0t\0>\0\r\0\n\0x\r"));
                        s.write("cr.htm", bytes("\xFF\xFEx\0\r"));
                      },
                  .listed = 3});
  return rows;
}

// A small file system mounted on the output folder, taken away again at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& at) : at_(at) {
    fs::create_directory(at_);
    mounted_ = ::mount("htmlbatch-test", at_.c_str(), "tmpfs", 0, "size=128k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string at_;
  bool mounted_ = false;
};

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
  BatchRun(EncodingPolicy{})
      .run(faultTableOptions(row.outputFolder), site.site(), names, &observer);
  console.finish();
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
  std::size_t at = 0;
  while (at < text.size() && text.compare(at, 9, "messages\n") != 0) {
    std::size_t next;
    const int outcome = std::stoi(text.substr(at), &next);
    at += next + 1;
    const std::size_t length = std::stoul(text.substr(at), &next);
    at += next + 1;
    (*outcomes)[text.substr(at, length)] = static_cast<FileOutcome>(outcome);
    at += length + 1;
  }
  *messages = at < text.size() ? text.substr(at + 9) : "";
}

enum class FrontEnd { kEngine, kCli };

// How GoogleTest names a row and a front end in its messages.
void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }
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
  const std::vector<fs::path> names = listMatchingFiles(site.site(), kPatterns, error);
  ASSERT_FALSE(error) << error.message();
  ASSERT_EQ(names.size(), row.listed);
  std::vector<std::string> nameTexts;
  for (const auto& name : names) nameTexts.push_back(name.native());
  if (row.beforeRun) row.beforeRun(site);
  if (HasFatalFailure()) return;
  site.recordBefore(row.outputFolder, nameTexts);

  std::map<std::string, FileOutcome> expected;
  for (const auto& name : nameTexts) {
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
    const ChildResult cli =
        runProgram(HTMLBATCH_CLI,
                   {"-o", row.outputFolder, "--replace", "<cat>", "<dog>", site.site().native()},
                   unprivileged);
    if (!cli.started) GTEST_SKIP() << "cannot become an unprivileged user here";
    ASSERT_TRUE(cli.exited) << "the run did not finish";
    EXPECT_EQ(cli.exitCode, row.notConverted.empty() ? 0 : 1) << cli.errorText;
    outcomes = expected;
    messages = cli.errorText;
  }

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
    if (!row.beforeRun && !row.whileReading) out.emplace_back(row, FrontEnd::kCli);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTableTest, ::testing::ValuesIn(rowsAndFrontEnds()), rowName);

}  // namespace
}  // namespace htmlbatch::testing
