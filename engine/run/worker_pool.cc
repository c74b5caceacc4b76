#include "worker_pool.h"

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "system_error.h"

namespace htmlbatch {
namespace {

using Names = std::vector<std::filesystem::path>;

// What the workers and the calling thread share during a run. Workers wake the calling thread
// only when the last of them ends; in between it looks at what they published once per tick, so a
// run of many small pages costs no wake-up per read or per page.
struct SharedState {
  std::atomic<std::uint64_t> bytesRead{0};
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> next{0};  // the next name a worker takes
  std::mutex mutex;                  // guards what follows
  std::condition_variable ended;     // running reached 0
  std::vector<std::optional<FileReport>> slots;
  std::vector<std::size_t> finished;  // names finished since the calling thread last looked
  int running = 0;                    // workers that have not ended yet

  void publish(std::size_t index, FileReport report) {
    std::lock_guard lock(mutex);
    slots[index] = std::move(report);
    finished.push_back(index);
  }
};

// A converter reports here. On a worker thread it never calls the run's observer: it counts the
// bytes and answers the stop from the flag the calling thread sets.
// On the calling thread (one job) it hands everything to the observer at once.
class Relay : public RunObserver {
 public:
  explicit Relay(SharedState& shared) : shared_(shared) {}
  // On the calling thread: progress and the stop go to the observer (may be null) at once.
  void answerDirectly(RunObserver* observer) {
    onCallingThread_ = true;
    direct_ = observer;
  }
  void fileDone(const FileReport&) override {}
  void progress(std::uint64_t bytes) override {
    if (onCallingThread_) {
      if (direct_) direct_->progress(bytes);
      return;
    }
    shared_.bytesRead.fetch_add(bytes, std::memory_order_relaxed);
  }
  bool stopRequested() override {
    if (shared_.stop.load(std::memory_order_relaxed)) return true;
    if (direct_ && direct_->stopRequested()) shared_.stop.store(true, std::memory_order_relaxed);
    return shared_.stop.load(std::memory_order_relaxed);
  }

 private:
  SharedState& shared_;
  bool onCallingThread_ = false;
  RunObserver* direct_ = nullptr;
};

FileReport failedReport(const std::filesystem::path& name, int error, std::string detail) {
  FileReport report;
  report.name = name;
  report.outcome = FileOutcome::kReadFailed;
  report.error = error;
  report.detail = std::move(detail);
  return report;
}

// Converts one name; an exception that leaves the conversion fails that name with its reason.
// The converter's scoped handles have closed the source and thrown the output away by then.
FileReport convertGuarded(FileConverter& converter, const std::filesystem::path& name) {
  try {
    return converter.convert(name);
  } catch (const std::bad_alloc&) {
    return failedReport(name, ENOMEM, systemErrorText(ENOMEM));
  } catch (const std::exception& e) {
    return failedReport(name, 0, e.what());
  } catch (...) {
    return failedReport(name, 0, "the conversion failed");
  }
}

// The loop every job runs: before each name, the stop; then the next name of the list.
template <typename AfterEach>
void convertNames(FileConverter& converter, RunObserver& relay, SharedState& shared,
                  const Names& names, AfterEach afterEach) {
  while (shared.next.load(std::memory_order_relaxed) < names.size() && !relay.stopRequested()) {
    const std::size_t index = shared.next.fetch_add(1);
    if (index >= names.size()) break;
    shared.publish(index, convertGuarded(converter, names[index]));
    afterEach();
  }
}

// The calling thread's side: hands what the workers published to the observer.
class Reporter {
 public:
  Reporter(SharedState& shared, const Names& names, RunObserver* observer)
      : shared_(shared), names_(names), observer_(observer) {}

  // Reports the bytes read, the names finished since the last call, and, in list order, every
  // name whose turn has come; then, when askStop, asks the observer whether to stop. The lock
  // is held on entry and on return, and let go while the observer is called.
  void report(std::unique_lock<std::mutex>& lock, bool askStop) {
    finished_.clear();
    finished_.swap(shared_.finished);
    std::vector<FileReport> ready;
    while (done_ + ready.size() < names_.size() && shared_.slots[done_ + ready.size()]) {
      ready.push_back(std::move(*shared_.slots[done_ + ready.size()]));
    }
    // A report moved out above stays readable for fileFinished through ready.
    lock.unlock();
    if (observer_) {
      const std::uint64_t bytes = shared_.bytesRead.load(std::memory_order_relaxed);
      if (bytes > reported_) {
        observer_->progress(bytes - reported_);
        reported_ = bytes;
      }
      for (const std::size_t index : finished_)
        observer_->fileFinished(finishedReport(index, ready));
      for (const FileReport& report : ready) {
        observer_->fileDone(report);
        if (report.outcome == FileOutcome::kStopped) stopped_ = true;
      }
      done_ += ready.size();
      if (askStop && !stopped_ && done_ < names_.size() && observer_->stopRequested()) {
        stopped_ = true;
      }
    } else {
      done_ += ready.size();
    }
    if (stopped_) shared_.stop.store(true, std::memory_order_relaxed);
    lock.lock();
  }

  bool stopped() const { return stopped_ || done_ < names_.size(); }

 private:
  // The report of a finished name: still in its slot, or among the ones just taken out.
  const FileReport& finishedReport(std::size_t index, const std::vector<FileReport>& ready) const {
    if (index >= done_ && index < done_ + ready.size()) return ready[index - done_];
    return *shared_.slots[index];  // its turn in list order has not come yet
  }

  SharedState& shared_;
  const Names& names_;
  RunObserver* observer_;
  std::vector<std::size_t> finished_;
  std::uint64_t reported_ = 0;
  std::size_t done_ = 0;  // names reported in list order so far
  bool stopped_ = false;
};

// Ends the workers, also when the calling thread leaves by an exception of the observer.
struct JoinedWorkers {
  SharedState& shared;
  std::vector<std::thread> threads;
  ~JoinedWorkers() {
    shared.stop.store(true, std::memory_order_relaxed);
    for (std::thread& thread : threads) thread.join();
  }
};

}  // namespace

int defaultJobCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

WorkerPool::WorkerPool(int jobs, ConverterFactory makeConverter)
    : jobs_(jobs), makeConverter_(std::move(makeConverter)) {}

bool WorkerPool::run(const Names& names, RunObserver* observer) {
  SharedState shared;
  shared.slots.resize(names.size());
  Reporter reporter(shared, names, observer);
  const std::size_t workerCount = std::max<std::size_t>(
      1, std::min<std::size_t>(static_cast<std::size_t>(jobs_), names.size()));

  // One job: the same loop on the calling thread, each name reported as soon as it is done.
  auto convertHere = [&](FileConverter& converter, Relay& relay) {
    relay.answerDirectly(observer);
    std::unique_lock lock(shared.mutex, std::defer_lock);
    convertNames(converter, relay, shared, names, [&] {
      lock.lock();
      reporter.report(lock, false);
      lock.unlock();
    });
    return reporter.stopped();
  };
  Relay relay(shared);
  if (workerCount == 1) return convertHere(*makeConverter_(&relay), relay);

  if (observer && observer->stopRequested()) return true;
  std::vector<std::unique_ptr<FileConverter>> converters;
  for (std::size_t w = 0; w < workerCount; ++w) converters.push_back(makeConverter_(&relay));

  JoinedWorkers workers{shared, {}};
  {
    std::lock_guard lock(shared.mutex);
    shared.running = static_cast<int>(workerCount);
  }
  for (std::size_t w = 0; w < workerCount; ++w) {
    auto work = [&shared, &relay, &names, converter = converters[w].get()] {
      convertNames(*converter, relay, shared, names, [] {});
      bool last;
      {
        std::lock_guard lock(shared.mutex);
        last = --shared.running == 0;
      }
      if (last) shared.ended.notify_one();
    };
    try {
      workers.threads.emplace_back(work);
    } catch (const std::system_error&) {
      // No more threads to be had: the workers that started take the rest of the names.
      std::lock_guard lock(shared.mutex);
      shared.running -= static_cast<int>(workerCount - w);
      break;
    }
  }
  // Not even one worker could start: convert on the calling thread, as with one job.
  if (workers.threads.empty()) return convertHere(*converters.front(), relay);

  // The calling thread: progress, finished names, the reports in list order and the stop, once
  // per tick and when the last worker ends. A stop asked of the observer is seen within a tick.
  constexpr auto kTick = std::chrono::milliseconds(10);
  std::unique_lock lock(shared.mutex);
  while (true) {
    shared.ended.wait_for(lock, kTick, [&] { return shared.running == 0; });
    const bool allEnded = shared.running == 0;
    reporter.report(lock, true);
    // Every worker has ended and every report was taken: the started names are all reported.
    if (allEnded) break;
  }
  lock.unlock();
  return reporter.stopped();
}

}  // namespace htmlbatch
