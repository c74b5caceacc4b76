// Listing a folder, walking a tree, adding up sizes, a dry run's checks and FileExists all reach
// the disk only through the file-system seam: held in memory, with faults injected on chosen
// paths, each gives what it gives on a real disk, and each fault reaches the caller as the
// seam's error value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "batch_run.h"
#include "dry_run_file_system.h"
#include "faulty_file_system.h"
#include "file_exists.h"
#include "file_listing.h"
#include "folder_tree.h"
#include "memory_file_system.h"
#include "recording_observer.h"

namespace htmlbatch {
namespace {

using testing::FaultyFileSystem;
using testing::FsCall;
using testing::RecordingObserver;

std::vector<std::string> strings(const std::vector<std::filesystem::path>& names) {
  std::vector<std::string> out;
  for (const auto& name : names) out.push_back(name.native());
  return out;
}

// A small site: pages, a hidden one, other files, subfolders with an output folder of an
// earlier run, and a deeper level.
void makeSite(MemoryFileSystem& memory) {
  memory.addFolder("/top/1");
  memory.addFolder("/top/b/c");
  memory.addFolder("/top/d");
  memory.addFolder("/top/.hidden");
  memory.addFile("/top/a.htm", "12345");
  memory.addFile("/top/B.HTML", "123");
  memory.addFile("/top/.h.htm", "x");
  memory.addFile("/top/notes.txt", "x");
  memory.addFile("/top/1/old.htm", "x");
  memory.addFile("/top/b/b.htm", "x");
  memory.addFile("/top/b/c/c.htm", "x");
  memory.addFile("/top/d/d.html", "x");
  memory.addFile("/top/.hidden/h.htm", "x");
}

TEST(SeamListingTest, AFolderIsListedThroughTheSeam) {
  MemoryFileSystem memory;
  makeSite(memory);
  FaultyFileSystem faulty(memory);
  std::error_code error;
  EXPECT_EQ(strings(listMatchingFiles("/top", "*.htm;*.html", error, faulty)),
            (std::vector<std::string>{"a.htm", "B.HTML"}));
  EXPECT_FALSE(error);
  EXPECT_EQ(strings(listSubfolders("/top", error, faulty)),
            (std::vector<std::string>{"1", "b", "d"}));
  EXPECT_EQ(strings(listSubfoldersNotLinked("/top/b", error, faulty)),
            (std::vector<std::string>{"c"}));
  EXPECT_EQ(faulty.calls(FsCall::kListFolder), 3);
  // A name that is gone or no file counts nothing.
  EXPECT_EQ(listedBytes("/top", {"a.htm", "B.HTML", "gone.htm", "b"}, faulty), 8u);

  // Each fault reaches the caller as the seam's error, with no names.
  for (const int fault : {EACCES, ENOENT, ENOTDIR, EIO}) {
    SCOPED_TRACE(fault);
    faulty.failPath(FsCall::kListFolder, "/top", fault);
    EXPECT_TRUE(listMatchingFiles("/top", "*", error, faulty).empty());
    EXPECT_EQ(error.value(), fault);
    EXPECT_TRUE(listSubfolders("/top", error, faulty).empty());
    EXPECT_EQ(error.value(), fault);
  }
  faulty.failPath(FsCall::kIdentifyPath, "/top/a.htm", EACCES);
  EXPECT_EQ(listedBytes("/top", {"a.htm", "B.HTML"}, faulty), 3u);
  // A folder that is not there says so.
  EXPECT_TRUE(listMatchingFiles("/nowhere", "*", error, memory).empty());
  EXPECT_EQ(error.value(), ENOENT);
}

// Each listed folder as "RELATIVE: NAME NAME", or "RELATIVE: error N".
std::vector<std::string> describe(const std::vector<TreeFolder>& tree) {
  std::vector<std::string> out;
  for (const TreeFolder& folder : tree) {
    std::string line = folder.relative.native() + ":";
    if (folder.error) line += " error " + std::to_string(folder.error.value());
    for (const auto& name : folder.names) line += " " + name.native();
    out.push_back(line);
  }
  return out;
}

TEST(SeamListingTest, ATreeIsWalkedThroughTheSeamAndAFolderThatCannotBeReadIsNamed) {
  MemoryFileSystem memory;
  makeSite(memory);
  FaultyFileSystem faulty(memory);
  EXPECT_EQ(describe(listFolderTree("/top", "*.htm;*.html", "1", true, nullptr, faulty)),
            (std::vector<std::string>{": a.htm B.HTML", "b: b.htm", "b/c: c.htm", "d: d.html"}));
  EXPECT_EQ(describe(listFolderTree("/top", "*.htm", "1", false, nullptr, faulty)),
            (std::vector<std::string>{": a.htm"}));

  // A folder that cannot be read is named with the seam's error, nothing below it is listed,
  // and the rest of the tree is.
  faulty.failPath(FsCall::kListFolder, "/top/b", EACCES);
  EXPECT_EQ(describe(listFolderTree("/top", "*.htm;*.html", "1", true, nullptr, faulty)),
            (std::vector<std::string>{": a.htm B.HTML", "b: error 13", "d: d.html"}));
  // A folder named like the output folder is left out by its name, also when it cannot be
  // identified.
  faulty.failPath(FsCall::kIdentifyPath, "/top/1", EIO);
  std::vector<LeftOutFolder> leftOut;
  EXPECT_EQ(describe(listFolderTree("/top", "*.htm", "1", true, &leftOut, faulty)),
            (std::vector<std::string>{": a.htm", "b: error 13", "d:"}));
  EXPECT_TRUE(std::any_of(leftOut.begin(), leftOut.end(), [](const LeftOutFolder& folder) {
    return folder.relative == "1" && folder.reason == LeftOutReason::kOutputFolder;
  }));
  // The top folder itself.
  faulty.failPath(FsCall::kListFolder, "/top", ENOENT);
  EXPECT_EQ(describe(listFolderTree("/top", "*.htm", "1", true, nullptr, faulty)),
            (std::vector<std::string>{": error 2"}));
}

TEST(SeamListingTest, FileExistsAsksTheSeam) {
  MemoryFileSystem memory;
  makeSite(memory);
  FaultyFileSystem faulty(memory);
  EXPECT_TRUE(FileExists("/top/a.htm", faulty));
  EXPECT_FALSE(FileExists("/top/b", faulty));  // a folder is no file
  EXPECT_FALSE(FileExists("/top/gone.htm", faulty));
  EXPECT_FALSE(FileExists("", faulty));
  faulty.failPath(FsCall::kIdentifyPath, "/top/a.htm", EACCES);
  EXPECT_FALSE(FileExists("/top/a.htm", faulty));
}

// Every output a dry run would write, by path.
struct Outputs {
  std::map<std::string, std::string> byPath;
  DryRunFileSystem::OutputSink sink() {
    return [this](const std::string& path, std::string /*source*/, std::string bytes) {
      byPath[path] = std::move(bytes);
    };
  }
};

TEST(SeamListingTest, ADryRunChecksThroughTheSeam) {
  struct Case {
    const char* what;
    FsCall call;
    const char* path;
    int error;
    int outputFolderError;  // what making the output folder gives
  };
  const Case cases[] = {
      {"nothing in the way", FsCall::kRead, "", 0, 0},
      {"the source folder may not be written", FsCall::kCheckWritable, "/top", EACCES, EACCES},
      {"the source folder is read-only", FsCall::kCheckWritable, "/top", EROFS, EROFS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem memory;
    memory.addFolder("/top");
    memory.addFile("/top/a.htm", "<!-- x -->a\r\n");
    FaultyFileSystem faulty(memory);
    if (c.error != 0) faulty.failPath(c.call, c.path, c.error);
    Outputs outputs;
    DryRunFileSystem dry(faulty, outputs.sink());
    RecordingObserver observer;
    ConversionOptions options;
    options.removeCommentContent = true;
    const RunResult result =
        BatchRun(EncodingPolicy{}, dry, 1).run(options, "/top", {"a.htm"}, &observer);
    EXPECT_EQ(result.outputFolderError, c.outputFolderError);
    if (c.outputFolderError == 0) {
      ASSERT_EQ(observer.reports.size(), 1u);
      EXPECT_EQ(observer.reports[0].outcome, FileOutcome::kConverted);
      EXPECT_EQ(outputs.byPath["/top/1/a.htm"], "a\r\n");
    }
    // The disk in memory is as it was: the dry run made and wrote nothing.
    EXPECT_EQ(memory.namesIn("/top"), std::vector<std::string>{"a.htm"});
    EXPECT_GE(faulty.calls(FsCall::kCheckWritable), 1);
  }
}

TEST(SeamListingTest, ADryRunSaysAnOutputFolderNameIsTakenWhenOnlyTheNameItselfIsThere) {
  // What a dangling link looks like through the seam: the name stands, what it leads to not.
  class DanglingLink : public MemoryFileSystem {
   public:
    int identifyLink(const std::string& path, FileIdentity* identity) override {
      if (path != "/top/1") return MemoryFileSystem::identifyLink(path, identity);
      *identity = FileIdentity{};
      return 0;
    }
  };
  DanglingLink memory;
  memory.addFolder("/top");
  Outputs outputs;
  DryRunFileSystem dry(memory, outputs.sink());
  EXPECT_EQ(dry.makeFolder("/top/1"), EEXIST);
  EXPECT_EQ(dry.makeFolder("/top/2"), 0);
  EXPECT_EQ(dry.makeFolder("/top/2"), EEXIST);
  EXPECT_EQ(dry.makeFolder("/nowhere/2"), ENOENT);
}

}  // namespace
}  // namespace htmlbatch
