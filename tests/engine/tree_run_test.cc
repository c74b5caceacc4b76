// The tree run over real folders: no output of any folder replaces a source of any other folder,
// whatever the output folder's name leads to; an absolute output folder mirrors the tree below it
// with its parents made; and outputFolderProblem() refuses the output folders a front end must not
// use.
#include "tree_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "batch_run.h"
#include "folder_tree.h"
#include "posix_file_system.h"
#include "temp_folder.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Keeps each report by its name relative to the top folder, and the folders said.
class TreeRecorder : public TreeObserver {
 public:
  void fileDone(const FileReport& report) override { outcomes[report.name.native()] = report; }
  void folderUnreadable(const fs::path& relative, const std::string&) override {
    unreadable.push_back(relative.native());
  }
  void outputFolderFailed(const std::string& folder, const std::string&) override {
    failedOutputs.push_back(folder);
  }
  std::map<std::string, FileReport> outcomes;
  std::vector<std::string> unreadable, failedOutputs;
};

// A site whose sources hold their own names, so any output written over one shows.
class TreeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top = scratch / "t";
    for (const char* page : kPages) {
      fs::create_directories((top / page).parent_path());
      writeFile(top / page, std::string("<p>cat ") + page + "\r\n");
    }
  }
  TreeRecorder run(const std::string& outputFolder) {
    ConversionOptions options;
    options.replaceEnabled = true;
    options.replacePairs[0] = {"cat", "dog"};
    options.outputFolderName = outputFolder;
    const auto tree = listFolderTree(top, "*.html", outputFolder, true);
    BatchRun batch(EncodingPolicy{}, defaultFileSystem(), 1);
    TreeRecorder recorder;
    TreeRun(batch).run(options, top, tree, recorder);
    return recorder;
  }
  void expectSourcesKept() {
    for (const char* page : kPages) {
      EXPECT_EQ(readFile(top / page), std::string("<p>cat ") + page + "\r\n") << page;
    }
  }
  static constexpr const char* kPages[] = {"a.html", "sub/a.html", "sub/deeper/b.html"};
  TempFolder scratch;
  fs::path top;
};

// Output folder names that lead from one folder of the tree into another: each output that would
// stand on a source of any folder is skipped, the others are written.
TEST_F(TreeRunTest, NoOutputReplacesASourceOfAnyFolder) {
  struct Case {
    const char* outputFolder;
    std::map<std::string, FileOutcome> outcomes;
  };
  const std::vector<Case> cases = {
      // sub/a.html would go to t/a.html, sub/deeper/b.html to sub/b.html (no source there).
      {"..",
       {{"a.html", FileOutcome::kConverted},
        {"sub/a.html", FileOutcome::kSkippedOwnOutput},
        {"sub/deeper/b.html", FileOutcome::kConverted}}},
      // t/a.html goes beside t; sub/a.html onto itself; sub/deeper/b.html into t/sub/sub.
      {"../sub",
       {{"a.html", FileOutcome::kConverted},
        {"sub/a.html", FileOutcome::kSkippedOwnOutput},
        {"sub/deeper/b.html", FileOutcome::kConverted}}},
      {".",
       {{"a.html", FileOutcome::kSkippedOwnOutput},
        {"sub/a.html", FileOutcome::kSkippedOwnOutput},
        {"sub/deeper/b.html", FileOutcome::kSkippedOwnOutput}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputFolder);
    for (const auto& entry : fs::directory_iterator(scratch.path())) fs::remove_all(entry.path());
    SetUp();
    const TreeRecorder recorder = run(c.outputFolder);
    expectSourcesKept();
    std::map<std::string, FileOutcome> outcomes;
    for (const auto& [name, report] : recorder.outcomes) outcomes[name] = report.outcome;
    EXPECT_EQ(outcomes, c.outcomes);
  }
}

// A link below the tree, named like the output folder, that leads back up: sub's output would be
// written into the top folder, over its source.
TEST_F(TreeRunTest, ALinkNamedLikeTheOutputFolderLeadsToNoSource) {
  fs::create_directory_symlink("..", top / "sub" / "1");
  const TreeRecorder recorder = run("1");
  expectSourcesKept();
  EXPECT_EQ(recorder.outcomes.at("sub/a.html").outcome, FileOutcome::kSkippedOwnOutput);
  EXPECT_EQ(recorder.outcomes.at("sub/a.html").detail, "the output is another source of the run");
  EXPECT_EQ(readFile(top / "1" / "a.html"), "<p>dog a.html\r\n");
  EXPECT_EQ(readFile(top / "sub/deeper/1/b.html"), "<p>dog sub/deeper/b.html\r\n");
}

TEST_F(TreeRunTest, AnAbsoluteOutputFolderMirrorsTheTreeWithItsParentsMade) {
  const fs::path out = scratch / "elsewhere" / "out";
  const TreeRecorder recorder = run(out.native());
  expectSourcesKept();
  EXPECT_TRUE(recorder.failedOutputs.empty());
  EXPECT_EQ(readFile(out / "a.html"), "<p>dog a.html\r\n");
  EXPECT_EQ(readFile(out / "sub/a.html"), "<p>dog sub/a.html\r\n");
  EXPECT_EQ(readFile(out / "sub/deeper/b.html"), "<p>dog sub/deeper/b.html\r\n");
  EXPECT_FALSE(fs::exists(top / "1"));
}

// Counts how often each path is identified, and whether any source was opened on a thread other
// than the one that started the run (a run of more than one job).
class WatchedDisk : public PosixFileSystem {
 public:
  int identifyPath(const std::string& path, FileIdentity* identity) override {
    std::lock_guard lock(mutex_);
    ++identified[path];
    return PosixFileSystem::identifyPath(path, identity);
  }
  int openSource(const std::string& path, FileHandle* source) override {
    if (std::this_thread::get_id() != caller_) openedElsewhere = true;
    return PosixFileSystem::openSource(path, source);
  }
  std::map<std::string, int> identified;
  std::atomic<bool> openedElsewhere{false};

 private:
  std::mutex mutex_;
  const std::thread::id caller_ = std::this_thread::get_id();
};

// Each source is looked at once, before the first output, and what that look found (the bytes of a
// folder) still gives a folder of big pages its jobs.
TEST_F(TreeRunTest, EachSourceIsIdentifiedOnceAndBigPagesStillGetTheirJobs) {
  const std::string big = "<p>cat " + std::string(100 * 1024, 'x') + "\r\n";
  for (const char* page : {"sub/big1.html", "sub/big2.html"}) writeFile(top / page, big);
  ConversionOptions options;
  options.replaceEnabled = true;
  options.replacePairs[0] = {"cat", "dog"};
  const auto tree = listFolderTree(top, "*.html", "1", true);
  WatchedDisk disk;
  BatchRun batch(EncodingPolicy{}, disk, 2);
  TreeRecorder recorder;
  TreeRun(batch).run(options, top, tree, recorder);
  ASSERT_EQ(recorder.outcomes.size(), 5u);
  for (const auto& [name, report] : recorder.outcomes) {
    EXPECT_EQ(report.outcome, FileOutcome::kConverted) << name;
    EXPECT_EQ(disk.identified[(top / name).native()], 1) << name;
  }
  EXPECT_TRUE(disk.openedElsewhere) << "the folder of 200 KB ran with one job";
}

TEST_F(TreeRunTest, OutputFoldersAFrontEndMustRefuse) {
  fs::create_directory_symlink(top / "sub", scratch / "into-sub");
  struct Case {
    std::string outputFolder;
    bool recursive;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"", false, true},
      {"", true, true},
      {"1", true, false},
      {".hidden", true, false},
      {".", true, true},
      {"..", true, true},
      {"a/b", true, true},
      {"../sub", true, true},
      {"..", false, false},
      {"a/b", false, false},
      {top.native(), true, true},
      {top.native() + "/", true, true},
      {(top / "new" / "deep").native(), true, true},
      {(top / "sub" / "out").native(), false, true},
      {(scratch / "into-sub" / "out").native(), true, true},  // inside, through a link
      {(scratch / "out").native(), true, false},
      {(scratch / "t-out" / "x").native(), true, false},
  };
  for (const Case& c : cases) {
    const std::string problem =
        outputFolderProblem(defaultFileSystem(), top, c.outputFolder, c.recursive);
    EXPECT_EQ(!problem.empty(), c.refused)
        << "'" << c.outputFolder << "' recursive " << c.recursive << ": " << problem;
  }
}

}  // namespace
}  // namespace htmlbatch
