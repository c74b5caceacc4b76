// Several jobs convert the same files as one job: the observer hears the same reports in the same
// order and the outputs hold the same bytes, whatever the number of workers; and a stop with
// several workers leaves only whole outputs.
#include "worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "batch_run.h"
#include "held_file_system.h"
#include "memory_file_system.h"
#include "held_file_system.h"
#include "recording_observer.h"

namespace htmlbatch {
namespace {

using testing::RecordingObserver;
using Names = std::vector<std::filesystem::path>;

// A file system in memory where the files named "bad-read*" cannot be read, reading "throw-oom*"
// throws std::bad_alloc and reading "throw-other*" another exception, and the outputs of
// "bad-name*" cannot be named, whichever worker gets to them and whenever.
class NamedFaults : public MemoryFileSystem {
 public:
  int openSource(const std::string& path, FileHandle* source) override {
    const int err = MemoryFileSystem::openSource(path, source);
    if (err == 0 && path.find("/bad-read") != std::string::npos) {
      std::lock_guard lock(mutex_);
      unreadable_[source->fd] = true;
    }
    if (err == 0 && path.find("/throw-") != std::string::npos) {
      std::lock_guard lock(mutex_);
      throwing_[source->fd] = path.find("/throw-oom") != std::string::npos ? 1 : 2;
    }
    return err;
  }
  long read(const FileHandle& source, char* buffer, std::size_t size,
            std::uint64_t offset) override {
    {
      std::lock_guard lock(mutex_);
      // Every read of them fails, the first too: a small page is read in one read.
      if (unreadable_[source.fd]) return -EIO;
      const auto throwing = throwing_.find(source.fd);
      if (throwing != throwing_.end()) {
        if (throwing->second == 1) throw std::bad_alloc();
        throw std::runtime_error("the disk went away");
      }
    }
    return MemoryFileSystem::read(source, buffer, size, offset);
  }
  int close(FileHandle* file) override {
    {
      std::lock_guard lock(mutex_);
      unreadable_.erase(file->fd);
      throwing_.erase(file->fd);
    }
    return MemoryFileSystem::close(file);
  }
  int nameOutput(FileHandle* output, const std::string& path, int permissions) override {
    if (path.find("/bad-name") == std::string::npos) {
      return MemoryFileSystem::nameOutput(output, path, permissions);
    }
    discardOutput(output);
    return EXDEV;
  }

 private:
  std::mutex mutex_;
  std::map<int, bool> unreadable_;
  std::map<int, int> throwing_;  // 1: bad_alloc, 2: another exception
};

ConversionOptions catToDog() {
  ConversionOptions options;
  options.replaceEnabled = true;
  options.replacePairs[0] = {"<cat>", "<dog>"};
  options.insertBefore = true;
  options.insertText = "<hr>";
  return options;
}

// Pages of very different sizes (empty to several read buffers), line ends, encodings and
// outcomes, so that the workers finish them out of list order.
Names makeSite(NamedFaults& disk) {
  disk.addFolder("/site/sub");
  Names names;
  for (int i = 0; i < 24; ++i) {
    std::string page = i % 5 == 0 ? "\xEF\xBB\xBF" : "";
    const std::string line = i % 3 == 0 ? "<p>a <cat> \xE4\xB8\xAD</p>\n" : "<td><cat></td>\r\n";
    const std::size_t lines = (i * 7919) % 23 == 0 ? 0 : static_cast<std::size_t>(1) << (i % 15);
    for (std::size_t k = 0; k < lines; ++k) page += line;
    page += "</BODY>";
    std::string name = (i == 4    ? "bad-read-"
                        : i == 9  ? "bad-name-"
                        : i == 11 ? "throw-oom-"
                        : i == 17 ? "bad-read-"
                        : i == 20 ? "throw-other-"
                                  : "page-") +
                       std::to_string(i) + ".htm";
    disk.addFile("/site/" + name, page);
    names.push_back(name);
    if (i == 6) names.push_back("missing.htm");
    if (i == 12) names.push_back("sub");
  }
  disk.addFolder("/site/1");
  disk.addFile("/site/1/page-3.htm", "an output of an earlier run");
  return names;
}

// What the observer heard about one name, as one comparable text.
std::string describeReport(const FileReport& r) {
  return r.name.native() + " " + describe(r.outcome) + " " + std::to_string(r.error) + " " +
         r.detail + " " + r.encoding + " " + std::to_string(r.bytesRead);
}

struct RunRecord {
  std::vector<std::string> reports;
  std::map<std::string, std::string> outputs;
  std::uint64_t progressBytes = 0;
  bool stopped = false;
};

RunRecord runWith(int jobs, RecordingObserver& observer) {
  NamedFaults disk;
  const Names names = makeSite(disk);
  RunRecord run;
  run.stopped =
      BatchRun(EncodingPolicy{}, disk, jobs).run(catToDog(), "/site", names, &observer).stopped;
  for (const FileReport& report : observer.reports) run.reports.push_back(describeReport(report));
  for (const std::string& name : disk.namesIn("/site/1")) {
    run.outputs[name] = *disk.file("/site/1/" + name);
  }
  run.progressBytes = observer.progressBytes;
  return run;
}

TEST(WorkerPoolTest, ReportsAndOutputsDoNotDependOnTheNumberOfJobs) {
  RecordingObserver oneObserver;
  const RunRecord one = runWith(1, oneObserver);
  ASSERT_EQ(one.reports.size(), 26u);
  EXPECT_FALSE(one.stopped);
  for (const int jobs : {2, 3, 7, 64}) {
    SCOPED_TRACE(jobs);
    RecordingObserver observer;
    const RunRecord several = runWith(jobs, observer);
    EXPECT_FALSE(several.stopped);
    EXPECT_EQ(several.reports, one.reports);
    EXPECT_EQ(several.outputs, one.outputs);
    EXPECT_EQ(several.progressBytes, one.progressBytes);
  }
}

// Asks to stop once the run has read past a number of bytes; counts the questions.
class StopAfter : public RecordingObserver {
 public:
  explicit StopAfter(std::uint64_t bytes) : limit_(bytes) {}
  bool stopRequested() override { return progressBytes >= limit_; }

 private:
  std::uint64_t limit_;
};

TEST(WorkerPoolTest, AStopWithSeveralJobsLeavesOnlyWholeOutputs) {
  RecordingObserver oneObserver;
  const RunRecord whole = runWith(1, oneObserver);
  for (const int jobs : {2, 7}) {
    for (const std::uint64_t limit : {0u, 1u, 40000u, 200000u}) {
      SCOPED_TRACE(std::to_string(jobs) + " jobs, stop after " + std::to_string(limit));
      StopAfter stop(limit);
      const RunRecord run = runWith(jobs, stop);
      ASSERT_LE(run.reports.size(), whole.reports.size());
      // The names reported are the first ones of the list, in order.
      for (std::size_t k = 0; k < run.reports.size(); ++k) {
        EXPECT_EQ(stop.reports[k].name, oneObserver.reports[k].name);
        if (stop.reports[k].outcome != FileOutcome::kStopped) {
          EXPECT_EQ(run.reports[k], whole.reports[k]);
        }
      }
      // Every output is whole: the one a run without a stop writes, or the earlier run's.
      for (const auto& [name, bytes] : run.outputs) {
        if (name == "page-3.htm" && bytes == "an output of an earlier run") continue;
        EXPECT_EQ(bytes, whole.outputs.at(name)) << name;
      }
      // A name in progress at the stop, or never reported, left no new output.
      for (const FileReport& report : stop.reports) {
        if (report.outcome != FileOutcome::kStopped) continue;
        const auto output = run.outputs.find(report.name.native());
        if (report.name == "page-3.htm") {
          ASSERT_NE(output, run.outputs.end());
          EXPECT_EQ(output->second, "an output of an earlier run");
        } else {
          EXPECT_EQ(output, run.outputs.end()) << report.name;
        }
      }
      for (std::size_t k = run.reports.size(); k < oneObserver.reports.size(); ++k) {
        const std::string name = oneObserver.reports[k].name.native();
        if (name != "page-3.htm") {
          EXPECT_EQ(run.outputs.count(name), 0u) << name;
        }
      }
      if (limit == 0) {
        EXPECT_TRUE(run.stopped);
        EXPECT_TRUE(run.reports.empty()) << "a stop before the first name converts nothing";
      }
    }
  }
}

TEST(WorkerPoolTest, AnExceptionInAFilesConversionFailsThatFileWithItsReason) {
  for (const int jobs : {1, 2}) {
    SCOPED_TRACE(std::to_string(jobs) + " jobs");
    RecordingObserver observer;
    const RunRecord run = runWith(jobs, observer);
    ASSERT_EQ(observer.reports.size(), 26u);
    std::map<std::string, const FileReport*> byName;
    for (const FileReport& report : observer.reports) byName[report.name.native()] = &report;
    const FileReport& oom = *byName.at("throw-oom-11.htm");
    EXPECT_EQ(oom.outcome, FileOutcome::kReadFailed);
    EXPECT_EQ(oom.error, ENOMEM);
    EXPECT_EQ(oom.detail, "Cannot allocate memory");
    const FileReport& other = *byName.at("throw-other-20.htm");
    EXPECT_EQ(other.outcome, FileOutcome::kReadFailed);
    EXPECT_EQ(other.detail, "the disk went away");
    EXPECT_EQ(run.outputs.count("throw-oom-11.htm"), 0u);
    EXPECT_EQ(run.outputs.count("throw-other-20.htm"), 0u);
    // The names after them are converted all the same.
    EXPECT_EQ(byName.at("page-12.htm")->outcome, FileOutcome::kConverted);
    EXPECT_EQ(byName.at("page-23.htm")->outcome, FileOutcome::kConverted);
    EXPECT_EQ(run.outputs.count("page-23.htm"), 1u);
  }
}

// Hears each name as it finishes and in list order; lets the held first name go once the second
// has finished, so the second certainly finishes first.
class FinishOrder : public RecordingObserver {
 public:
  explicit FinishOrder(testing::HeldFileSystem& held) : held_(held) {}
  void fileFinished(const FileReport& report) override {
    EXPECT_EQ(done.count(report.name.native()), 0u) << "fileDone came before fileFinished";
    finished.push_back(report.name.native());
    if (report.name == "b.htm") held_.release();
  }
  void fileDone(const FileReport& report) override {
    EXPECT_EQ(std::count(finished.begin(), finished.end(), report.name.native()), 1);
    done.insert(report.name.native());
    RecordingObserver::fileDone(report);
  }
  std::vector<std::string> finished;
  std::set<std::string> done;

 private:
  testing::HeldFileSystem& held_;
};

TEST(WorkerPoolTest, AFileIsHeardAsSoonAsItFinishesAndStillReportedInListOrder) {
  // Pages big enough for the run to take several jobs.
  MemoryFileSystem memory;
  memory.addFolder("/site");
  for (const char* name : {"a.htm", "b.htm", "c.htm"}) {
    memory.addFile("/site/" + std::string(name), std::string(200000, 'x'));
  }
  {
    // Several jobs: b finishes while a is held.
    testing::HeldFileSystem held(memory, "/site/a.htm");
    FinishOrder observer(held);
    BatchRun(EncodingPolicy{}, held, 2)
        .run(catToDog(), "/site", {"a.htm", "b.htm", "c.htm"}, &observer);
    ASSERT_EQ(observer.reports.size(), 3u);
    EXPECT_EQ(observer.reports[0].name, "a.htm");
    EXPECT_EQ(observer.reports[1].name, "b.htm");
    EXPECT_EQ(observer.reports[2].name, "c.htm");
    ASSERT_EQ(observer.finished.size(), 3u);
    EXPECT_EQ(observer.finished[0], "b.htm");
  }
  {
    // One job: each name is heard finished, then done, one after the other.
    testing::HeldFileSystem held(memory, "/none");
    FinishOrder observer(held);
    BatchRun(EncodingPolicy{}, held, 1)
        .run(catToDog(), "/site", {"a.htm", "b.htm", "c.htm"}, &observer);
    EXPECT_EQ(observer.finished, (std::vector<std::string>{"a.htm", "b.htm", "c.htm"}));
    EXPECT_EQ(observer.reports.size(), 3u);
  }
}

// A file system in memory whose reads move 4 KB at most, and where every read of a file after
// its first waits until the run's observer has been asked to stop and said yes, and then a
// moment more.
class ReadsWaitForTheStop : public MemoryFileSystem {
 public:
  long read(const FileHandle& source, char* buffer, std::size_t size,
            std::uint64_t offset) override {
    if (offset > 0) {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::minutes(1), [this] { return stopAnswered_; });
      // The yes is given before the run has handed it to the workers: reads go on slowly, so
      // a loaded machine cannot finish a whole file in between.
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return MemoryFileSystem::read(source, buffer, std::min<std::size_t>(size, 4096), offset);
  }
  void stopAnswered() {
    std::lock_guard lock(mutex_);
    stopAnswered_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopAnswered_ = false;
};

// Says stop once any byte was read.
class StopOnceRead : public RecordingObserver {
 public:
  explicit StopOnceRead(ReadsWaitForTheStop& disk) : disk_(disk) {}
  bool stopRequested() override {
    if (progressBytes == 0) return false;
    disk_.stopAnswered();
    return true;
  }

 private:
  ReadsWaitForTheStop& disk_;
};

TEST(WorkerPoolTest, AStopInsideAFileIsHonouredWithSeveralJobs) {
  ReadsWaitForTheStop disk;
  disk.addFolder("/site");
  const std::string big(1 << 20, 'x');
  disk.addFile("/site/a.htm", big);
  disk.addFile("/site/b.htm", big);
  disk.addFile("/site/c.htm", big);
  StopOnceRead observer(disk);
  const RunResult result = BatchRun(EncodingPolicy{}, disk, 2)
                               .run(catToDog(), "/site", {"a.htm", "b.htm", "c.htm"}, &observer);
  EXPECT_TRUE(result.stopped);
  // The names in progress (a, and b when the second worker took it before the stop) are
  // stopped and leave nothing; c is never begun.
  ASSERT_GE(observer.reports.size(), 1u);
  ASSERT_LE(observer.reports.size(), 2u);
  EXPECT_EQ(observer.reports[0].name, "a.htm");
  for (const FileReport& report : observer.reports) {
    EXPECT_EQ(report.outcome, FileOutcome::kStopped) << report.name;
    EXPECT_LT(report.bytesRead, big.size()) << report.name;
  }
  EXPECT_TRUE(disk.namesIn("/site/1").empty());
}

}  // namespace
}  // namespace htmlbatch
