/*
 * Tests a file system wrapper that answers calls as the disk beneath it would but writes nothing,
 * passing each would-be output to a sink instead. The first test makes folders case by case,
 * including inside folders that exist only in the dry run's own record. It then checks that such a
 * folder identifies as a folder and accepts outputs while nothing appears on disk. The second test
 * runs the same batch over two identical folders, one dry and one real, and compares outcomes and
 * output bytes.
 */
#include "dry_run_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "batch_run.h"
#include "posix_file_system.h"
#include "recording_observer.h"
#include "temp_folder.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;
using testing::entriesOf;
using testing::readFile;
using testing::RecordingObserver;
using testing::TempFolder;
using testing::writeFile;

// Every output a dry run would write, by path.
struct Outputs {
  // A later output to the same path replaces an earlier one, so the map's size counts distinct
  // paths.
  std::map<std::string, std::string> byPath;
  DryRunFileSystem::OutputSink sink() {
    // The lambda captures this, so the Outputs must outlive the DryRunFileSystem that calls the
    // sink; the middle argument is ignored.
    return [this](const std::string& path, std::string /*source*/, std::string bytes) {
      byPath[path] = std::move(bytes);
    };
  }
};

TEST(DryRunFileSystemTest, MakingAFolderOnlySaysWhatMkdirWould) {
  TempFolder site;
  writeFile(site / "file", "x");
  fs::create_directory(site / "folder");
  // The link's target does not exist, yet the case below expects EEXIST: a dangling link still
  // takes the name.
  fs::create_symlink(site / "nowhere", site / "dangling");
  PosixFileSystem disk;
  Outputs outputs;
  DryRunFileSystem dry(disk, outputs.sink());
  const struct {
    std::string name;
    int error;
  } cases[] = {
      {"folder", EEXIST},
      {"file", EEXIST},
      {"dangling", EEXIST},
      {"new/", 0},
      {"missing/new", ENOENT},
      {"file/new", ENOTDIR},
      {"new/inner", 0},  // inside a folder the dry
                         // run would have made
      {"new", EEXIST},   // it would exist by now
  };
  // Order matters: "new/inner" succeeds only because "new/" came earlier in the list, and the last
  // "new" gets EEXIST for the same reason.
  for (const auto& c : cases) {
    EXPECT_EQ(dry.makeFolder((site / c.name).native()), c.error) << c.name;
  }
  // Only the three entries made on disk remain; no folder the dry run made was created.
  EXPECT_EQ(entriesOf(site.path()), (std::set<std::string>{"file", "folder", "dangling"}));

  // A folder that would be made takes outputs; one that would not cannot.
  FileIdentity identity;
  ASSERT_EQ(dry.identifyPath((site / "new").native(), &identity), 0);
  EXPECT_EQ(identity.kind, FileKind::kFolder);
  FileHandle output;
  EXPECT_EQ(dry.createOutput((site / "new").native(), &output), 0);
  dry.discardOutput(&output);
  // "missing" was never made, even in the dry run, so it gives ENOENT; "file" is a regular file
  // and gives ENOTDIR, as makeFolder answered above.
  EXPECT_EQ(dry.createOutput((site / "missing").native(), &output), ENOENT);
  EXPECT_EQ(dry.createOutput((site / "file").native(), &output), ENOTDIR);
  EXPECT_FALSE(fs::exists(site / "new"));
}

TEST(DryRunFileSystemTest, ABatchRunChecksAsARealOneAndWritesNothing) {
  // The same folder twice: one for the dry run, one for the real run.
  TempFolder dryFolder, realFolder;
  // Both folders get the same tree: "1" holds an earlier b.htm and a link to own.htm. "gone.htm",
  // named below, is never written, so each run meets a missing source.
  for (const TempFolder* folder : {&dryFolder, &realFolder}) {
    writeFile(*folder / "a.htm", "<!-- x -->a\r\nb");
    writeFile(*folder / "b.htm", "plain\r\n");
    writeFile(*folder / "own.htm", "own");
    fs::create_directory(*folder / "1");
    fs::create_symlink(*folder / "own.htm", *folder / "1" / "own.htm");
    writeFile(*folder / "1" / "b.htm", "an earlier output");
  }
  const std::vector<fs::path> names = {"a.htm", "b.htm", "gone.htm", "own.htm"};
  ConversionOptions options;
  options.removeCommentContent = true;

  PosixFileSystem disk;
  Outputs outputs;
  DryRunFileSystem dry(disk, outputs.sink());
  RecordingObserver dryReports, realReports;
  const RunResult dryResult =
      BatchRun(EncodingPolicy{}, dry).run(options, dryFolder.path(), names, &dryReports);
  const RunResult realResult =
      BatchRun(EncodingPolicy{}, disk).run(options, realFolder.path(), names, &realReports);

  EXPECT_FALSE(dryResult.outputFolderFailed());
  ASSERT_EQ(dryReports.reports.size(), realReports.reports.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(dryReports.reports[i].outcome, realReports.reports[i].outcome) << names[i];
  }
  // What the dry run would have written is what the real run wrote.
  EXPECT_EQ(outputs.byPath.size(), 2u);
  // Two outputs are expected, for a.htm and b.htm only; each must equal the real run's file byte
  // for byte.
  for (const char* name : {"a.htm", "b.htm"}) {
    EXPECT_EQ(outputs.byPath[(dryFolder / "1" / name).native()], readFile(realFolder / "1" / name));
  }
  // The earlier output in the dry folder is unchanged, though the dry run had an output for that
  // path.
  EXPECT_EQ(readFile(dryFolder / "1" / "b.htm"), "an earlier output");
  EXPECT_EQ(entriesOf(dryFolder / "1"), (std::set<std::string>{"b.htm", "own.htm"}));
}

}  // namespace
}  // namespace htmlbatch
