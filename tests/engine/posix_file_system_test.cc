// Outputs on the real disk, by both ways of writing them (unnamed files, and hidden temporary
// names where a file system refuses those): an output replaces what stood under its name in one
// step, a symbolic link is replaced rather than written through, an output of an earlier run
// keeps its permissions, and nothing else is left in the output folder, also after a failure.
#include "posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/vfs.h>
#include <sys/stat.h>

#include <set>

#include "batch_run.h"
#include "faulty_file_system.h"
#include "recording_observer.h"
#include "temp_folder.h"

namespace htmlbatch {
namespace {

using testing::entriesOf;

using testing::RecordingObserver;

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

TEST(PosixFileSystemTest, OutputsReplaceWhatStoodUnderTheirNamesAndLeaveNothingElse) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed outputs" : "hidden temporary names");
    TempFolder folder;
    writeFile(folder / "new.htm", "n<!--x-->");
    writeFile(folder / "old.htm", "o<!--x-->");
    writeFile(folder / "link.htm", "l<!--x-->");
    writeFile(folder / "elsewhere.txt", "the target of a link");
    fs::create_directory(folder / "1");
    writeFile(folder / "1" / "old.htm", "an earlier output, longer than the new one");
    fs::permissions(folder / "1" / "old.htm", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("../elsewhere.txt", folder / "1" / "link.htm");

    PosixFileSystem disk(unnamed);
    ConversionOptions options;
    options.removeCommentContent = true;
    RecordingObserver recorder;
    BatchRun(EncodingPolicy{}, disk)
        .run(options, folder.path(), {"new.htm", "old.htm", "link.htm"}, &recorder);
    for (const auto& report : recorder.reports) {
      EXPECT_EQ(report.outcome, FileOutcome::kConverted) << report.name;
    }
    EXPECT_EQ(readFile(folder / "1" / "new.htm"), "n\r\n");
    EXPECT_EQ(readFile(folder / "1" / "old.htm"), "o\r\n");
    EXPECT_EQ(fs::status(folder / "1" / "old.htm").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::is_symlink(folder / "1" / "link.htm"));
    EXPECT_EQ(readFile(folder / "1" / "link.htm"), "l\r\n");
    EXPECT_EQ(readFile(folder / "elsewhere.txt"), "the target of a link");
    EXPECT_EQ(entriesOf(folder / "1"), (std::set<std::string>{"link.htm", "new.htm", "old.htm"}));

    // A new output gets the mode a new file gets: 0666 less the umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(folder / "1" / "new.htm").permissions()),
              0666 & ~mask);
  }
}

TEST(PosixFileSystemTest, AFailureLeavesNoHiddenFileBehind) {
  for (const bool unnamed : {true, false}) {
    TempFolder folder;
    writeFile(folder / "a.htm", "a");
    fs::create_directory(folder / "1");
    writeFile(folder / "1" / "a.htm", "earlier");
    PosixFileSystem disk(unnamed);
    for (const auto call :
         {testing::FsCall::kWrite, testing::FsCall::kClose, testing::FsCall::kNameOutput}) {
      testing::FaultyFileSystem faulty(disk);
      faulty.failCall(call, 1, EIO);
      ConversionOptions options;
      options.trimAndJoin = true;
      RecordingObserver recorder;
      BatchRun(EncodingPolicy{}, faulty).run(options, folder.path(), {"a.htm"}, &recorder);
      ASSERT_EQ(recorder.reports.size(), 1u);
      EXPECT_EQ(recorder.reports[0].outcome, FileOutcome::kWriteFailed);
      EXPECT_EQ(readFile(folder / "1" / "a.htm"), "earlier");
      EXPECT_EQ(entriesOf(folder / "1"), (std::set<std::string>{"a.htm"})) << unnamed;
    }
  }
}

// The permissions given say that an earlier output stood under the name when the run looked; the
// naming is right whether one still stands there or not.
TEST(PosixFileSystemTest, ANameIsGivenWhetherAnEarlierOutputStandsUnderItOrNot) {
  struct Case {
    bool stands;
    int permissions;
  };
  for (const bool unnamed : {true, false}) {
    for (const Case c : {Case{true, 0600}, Case{false, 0600}, Case{true, -1}, Case{false, -1}}) {
      SCOPED_TRACE(std::string(unnamed ? "unnamed" : "hidden") + (c.stands ? ", stands" : "") +
                   ", permissions " + std::to_string(c.permissions));
      TempFolder folder;
      fs::create_directory(folder / "1");
      if (c.stands) writeFile(folder / "1" / "a.htm", "earlier");
      PosixFileSystem disk(unnamed);
      FileHandle output;
      ASSERT_EQ(disk.createOutput((folder / "1").native(), &output), 0);
      ASSERT_EQ(disk.write(output, "new", 3), 3);
      ASSERT_EQ(disk.close(&output), 0);
      EXPECT_EQ(disk.nameOutput(&output, (folder / "1" / "a.htm").native(), c.permissions), 0);
      EXPECT_EQ(readFile(folder / "1" / "a.htm"), "new");
      EXPECT_EQ(entriesOf(folder / "1"), (std::set<std::string>{"a.htm"}));
      if (c.permissions >= 0) {
        EXPECT_EQ(static_cast<int>(fs::status(folder / "1" / "a.htm").permissions()),
                  c.permissions);
      }
    }
  }
}

// Only a file system known to keep no error back for close spares an output's extra close: an
// output on tmpfs asks nothing more of the system at its close.
TEST(PosixFileSystemTest, OnlyAFileSystemKnownToKeepNoErrorBackSkipsTheExtraClose) {
  struct Case {
    unsigned long type;
    bool quiet;
  };
  for (const Case c : {Case{0xEF53, true}, Case{0x58465342, true}, Case{0x9123683E, true},
                       Case{0x01021994, true}, Case{0x6969, false} /* NFS */,
                       Case{0xFF534D42, false} /* CIFS */, Case{0x65735546, false} /* FUSE */,
                       Case{0x794C7630, false} /* overlay */, Case{0xF2F52010, false} /* F2FS */}) {
    EXPECT_EQ(closeKeepsNoErrorBack(c.type), c.quiet) << std::hex << c.type;
  }
  struct statfs st;
  if (::statfs("/dev/shm", &st) != 0 || st.f_type != 0x01021994) GTEST_SKIP() << "no tmpfs";
  for (const bool unnamed : {true, false}) {
    PosixFileSystem disk(unnamed);
    FileHandle output;
    ASSERT_EQ(disk.createOutput("/dev/shm", &output), 0);
    EXPECT_TRUE(output.quietClose) << unnamed;
    EXPECT_EQ(disk.close(&output), 0);
    disk.discardOutput(&output);
  }
}

TEST(PosixFileSystemTest, ANamingThatFailsAfterAHiddenLinkLeavesNoHiddenFile) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed outputs" : "hidden temporary names");
    TempFolder folder;
    // A folder that is not empty stands under the name: linking there gives EEXIST, so the
    // output is linked under a hidden name first, and the rename over the folder then fails.
    fs::create_directories(folder / "1" / "taken" / "inside");
    PosixFileSystem disk(unnamed);
    FileHandle output;
    ASSERT_EQ(disk.createOutput((folder / "1").native(), &output), 0);
    ASSERT_EQ(disk.write(output, "x", 1), 1);
    ASSERT_EQ(disk.close(&output), 0);
    EXPECT_NE(disk.nameOutput(&output, (folder / "1" / "taken").native(), 0600), 0);
    EXPECT_FALSE(output.valid());
    EXPECT_EQ(entriesOf(folder / "1"), (std::set<std::string>{"taken"}));
  }
}

}  // namespace
}  // namespace htmlbatch
