// Every way a file operation can fail, driven through a whole batch run in a file system held in
// memory: the source stays as it was, nothing new stands under the output's name (an output of an
// earlier run stays as it was), the file gets the right outcome and the system's reason, and the
// run goes on with the next name.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "batch_run.h"
#include "faulty_file_system.h"
#include "memory_file_system.h"
#include "recording_observer.h"

namespace htmlbatch {
namespace {

using testing::RecordingObserver;

using testing::FaultyFileSystem;
using testing::FsCall;

ConversionOptions catToDog() {
  ConversionOptions options;
  options.replaceEnabled = true;
  options.replacePairs[0] = {"<cat>", "<dog>"};
  return options;
}

// A page of several read buffers, so a fault can strike in its middle.
std::string bigPage() {
  std::string page;
  while (page.size() < 700 * 1024) page += "<p>a line with a <cat> in it</p>\r\n";
  return page;
}

std::string converted(std::string page) {
  for (std::size_t at = 0; (at = page.find("<cat>", at)) != std::string::npos;) {
    page.replace(at, 5, "<dog>");
  }
  return page;
}

struct Site {
  MemoryFileSystem disk;
  Site() {
    disk.addFolder("/site/1");
    disk.addFile("/site/big.htm", bigPage());
    disk.addFile("/site/1/big.htm", "an output of an earlier run");
    disk.addFile("/site/small.htm", "<cat>\r\n");
  }
};

TEST(FileSystemFaultsTest, AFailedCallFailsItsFileWithTheReasonAndTheRunGoesOn) {
  const struct Case {
    const char* what;
    FsCall call;
    int nth;
    int error;
    FileOutcome outcome;
  } cases[] = {
      {"the source cannot be opened", FsCall::kOpenSource, 1, EACCES, FileOutcome::kReadFailed},
      {"the source vanished", FsCall::kOpenSource, 1, ENOENT, FileOutcome::kSkippedMissing},
      {"its identity cannot be read", FsCall::kIdentify, 1, EIO, FileOutcome::kReadFailed},
      {"the first read fails", FsCall::kRead, 1, EIO, FileOutcome::kReadFailed},
      {"a read fails in the middle", FsCall::kRead, 3, EIO, FileOutcome::kReadFailed},
      {"the output cannot be created", FsCall::kCreateOutput, 1, EACCES, FileOutcome::kWriteFailed},
      {"the first write fails", FsCall::kWrite, 1, ENOSPC, FileOutcome::kWriteFailed},
      {"a write fails in the middle", FsCall::kWrite, 2, EIO, FileOutcome::kWriteFailed},
      {"closing the output fails", FsCall::kClose, 1, EDQUOT, FileOutcome::kWriteFailed},
      {"naming the output fails", FsCall::kNameOutput, 1, EXDEV, FileOutcome::kWriteFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site;
    FaultyFileSystem faulty(site.disk);
    faulty.failCall(c.call, c.nth, c.error);
    RecordingObserver recorder;
    // One job: the nth call of the whole run is the nth call of the first file.
    const RunResult result = BatchRun(EncodingPolicy{}, faulty, 1)
                                 .run(catToDog(), "/site", {"big.htm", "small.htm"}, &recorder);
    EXPECT_FALSE(result.outputFolderFailed());
    EXPECT_GE(faulty.calls(c.call), c.nth) << "the fault never struck";
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].outcome, c.outcome);
    EXPECT_EQ(recorder.reports[0].error, c.error);
    if (c.outcome != FileOutcome::kSkippedMissing) {
      EXPECT_EQ(recorder.reports[0].detail, std::strerror(c.error));
    }
    EXPECT_EQ(site.disk.file("/site/big.htm"), bigPage());
    EXPECT_EQ(site.disk.file("/site/1/big.htm"), "an output of an earlier run");
    EXPECT_EQ(site.disk.namesIn("/site/1"), (std::vector<std::string>{"big.htm", "small.htm"}));
    EXPECT_EQ(recorder.reports[1].outcome, FileOutcome::kConverted);
    EXPECT_EQ(site.disk.file("/site/1/small.htm"), "<dog>\r\n");
  }
}

TEST(FileSystemFaultsTest, ShortReadsAndWritesStillGiveWholeOutputs) {
  for (const std::size_t limit : {1, 7, 4096}) {
    Site site;
    FaultyFileSystem faulty(site.disk);
    faulty.limitTransfer(limit);
    RecordingObserver recorder;
    const std::vector<std::filesystem::path> names =
        limit == 1 ? std::vector<std::filesystem::path>{"small.htm"}
                   : std::vector<std::filesystem::path>{"big.htm", "small.htm"};
    BatchRun(EncodingPolicy{}, faulty).run(catToDog(), "/site", names, &recorder);
    for (const auto& report : recorder.reports) {
      EXPECT_EQ(report.outcome, FileOutcome::kConverted) << limit << " " << report.name;
    }
    if (limit != 1) {
      EXPECT_EQ(site.disk.file("/site/1/big.htm"), converted(bigPage()));
    }
    EXPECT_EQ(site.disk.file("/site/1/small.htm"), "<dog>\r\n");
  }
}

TEST(FileSystemFaultsTest, AnOutputFolderThatCannotBeMadeEndsTheRunBeforeAnyName) {
  Site site;
  FaultyFileSystem faulty(site.disk);
  faulty.failCall(FsCall::kMakeFolder, 1, EROFS);
  RecordingObserver recorder;
  const RunResult result =
      BatchRun(EncodingPolicy{}, faulty).run(catToDog(), "/site", {"small.htm"}, &recorder);
  EXPECT_EQ(result.outputFolderError, EROFS);
  EXPECT_EQ(result.outputFolderDetail, std::strerror(EROFS));
  EXPECT_TRUE(recorder.reports.empty());
  EXPECT_EQ(faulty.calls(FsCall::kOpenSource), 0);
}

// Asks to stop once the run has read past a number of bytes.
class StopAfter : public RecordingObserver {
 public:
  explicit StopAfter(std::uint64_t bytes) : limit_(bytes) {}
  void progress(std::uint64_t bytes) override { read_ += bytes; }
  bool stopRequested() override { return read_ >= limit_; }

 private:
  std::uint64_t limit_;
  std::uint64_t read_ = 0;
};

TEST(FileSystemFaultsTest, AStopInsideAFileLeavesNothingOfItAndKeepsTheFilesDone) {
  Site site;
  StopAfter stop(100 * 1024);  // small.htm is done; big.htm is read part way
  // One job: the stop comes while big.htm is read, and x.htm is never started.
  const RunResult result = BatchRun(EncodingPolicy{}, site.disk, 1)
                               .run(catToDog(), "/site", {"small.htm", "big.htm", "x.htm"}, &stop);
  EXPECT_TRUE(result.stopped);
  ASSERT_EQ(stop.reports.size(), 2u) << "names after the stop are not reported";
  EXPECT_EQ(stop.reports[0].outcome, FileOutcome::kConverted);
  EXPECT_EQ(stop.reports[1].outcome, FileOutcome::kStopped);
  EXPECT_LT(stop.reports[1].bytesRead, bigPage().size());
  EXPECT_EQ(site.disk.file("/site/1/small.htm"), "<dog>\r\n");
  EXPECT_EQ(site.disk.file("/site/1/big.htm"), "an output of an earlier run");
  EXPECT_EQ(site.disk.namesIn("/site/1"), (std::vector<std::string>{"big.htm", "small.htm"}));
}

}  // namespace
}  // namespace htmlbatch
