#include "worker_pool.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>

namespace htmlbatch {
namespace {

// What the workers and the calling thread share during a run.
struct SharedState {
  std::atomic<std::uint64_t> bytesRead{0};
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> next{0};  // the next name a worker takes
  std::mutex mutex;                  // guards slots and running
  std::condition_variable changed;
  std::vector<std::optional<FileReport>> slots;
  int running = 0;
  std::vector<std::size_t> finished;  // the slots in the order they were filled
};

// A worker's converter reports here: thread-safe, and never calls the run's observer.
class Relay : public RunObserver {
 public:
  explicit Relay(SharedState& shared) : shared_(shared) {}
  void fileDone(const FileReport&) override {}
  void progress(std::uint64_t bytes) override {
    shared_.bytesRead.fetch_add(bytes, std::memory_order_relaxed);
  }
  bool stopRequested() override { return shared_.stop.load(std::memory_order_relaxed); }

 private:
  SharedState& shared_;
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

bool WorkerPool::run(const std::vector<std::filesystem::path>& names, RunObserver* observer) {
  SharedState shared;
  shared.slots.resize(names.size());
  if (observer && observer->stopRequested()) return true;

  const std::size_t workerCount =
      std::min<std::size_t>(static_cast<std::size_t>(jobs_), names.size());
  shared.running = static_cast<int>(workerCount);
  std::vector<std::thread> workers;
  workers.reserve(workerCount);
  for (std::size_t w = 0; w < workerCount; ++w) {
    workers.emplace_back([&] {
      Relay relay(shared);
      const std::unique_ptr<FileConverter> converter = makeConverter_(&relay);
      // Once a worker has taken a name it converts it: a stop that came meanwhile ends it at its
      // first read, so every name taken gets a report.
      while (!shared.stop.load(std::memory_order_relaxed)) {
        const std::size_t index = shared.next.fetch_add(1);
        if (index >= names.size()) break;
        FileReport report = converter->convert(names[index]);
        std::lock_guard lock(shared.mutex);
        shared.slots[index] = std::move(report);
        shared.finished.push_back(index);
        shared.changed.notify_one();
      }
      std::lock_guard lock(shared.mutex);
      --shared.running;
      shared.changed.notify_one();
    });
  }

  // The calling thread: progress, the stop question and the reports, in list order.
  bool stopped = false;
  std::uint64_t reported = 0;
  std::size_t done = 0;          // names reported so far
  std::size_t finishedSaid = 0;  // finished names told to the observer so far
  std::unique_lock lock(shared.mutex);
  while (true) {
    shared.changed.wait_for(lock, std::chrono::milliseconds(50));
    const bool allIdle = shared.running == 0;
    // Files count as finished as soon as their slots are filled, not when their turn comes.
    std::vector<FileReport> finished;
    for (; finishedSaid < shared.finished.size(); ++finishedSaid) {
      finished.push_back(*shared.slots[shared.finished[finishedSaid]]);
    }
    std::vector<FileReport> ready;
    while (done + ready.size() < names.size() && shared.slots[done + ready.size()]) {
      ready.push_back(std::move(*shared.slots[done + ready.size()]));
    }
    lock.unlock();
    if (observer) {
      for (const FileReport& report : finished) observer->fileFinished(report);
      const std::uint64_t bytes = shared.bytesRead.load(std::memory_order_relaxed);
      if (bytes > reported) {
        observer->progress(bytes - reported);
        reported = bytes;
      }
      for (const FileReport& report : ready) {
        observer->fileDone(report);
        if (report.outcome == FileOutcome::kStopped) stopped = true;
      }
      if (!stopped && done + ready.size() < names.size() && observer->stopRequested()) {
        stopped = true;
      }
    }
    done += ready.size();
    if (stopped) shared.stop.store(true, std::memory_order_relaxed);
    lock.lock();
    // Every worker has ended and every report taken: the started names are all reported.
    if (allIdle) break;
  }
  lock.unlock();
  for (std::thread& worker : workers) worker.join();
  return stopped || done < names.size();
}

}  // namespace htmlbatch
