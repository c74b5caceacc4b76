// A file system that holds a run at the opening of one chosen source until the test lets it go,
// so that a test can act while a run is certainly going, at a known place: the names before it
// done, that one in progress, the ones after it not begun. Everything else passes on, with the
// faults of FaultyFileSystem at hand.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "faulty_file_system.h"

namespace htmlbatch::testing {

class HeldFileSystem : public FaultyFileSystem {
 public:
  // Holds the opening of the source at heldPath (the path text the run opens it by).
  HeldFileSystem(FileSystem& inner, std::string heldPath)
      : FaultyFileSystem(inner), heldPath_(std::move(heldPath)) {}
  ~HeldFileSystem() override { release(); }

  // True once the run waits at the held source.
  bool reached() const {
    std::lock_guard lock(mutex_);
    return reached_;
  }
  // Lets the run go on.
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  int openSource(const std::string& path, FileHandle* source) override {
    if (path == heldPath_) {
      std::unique_lock lock(mutex_);
      reached_ = true;
      // A test that fails before it lets go must not leave the run waiting for ever.
      changed_.wait_for(lock, std::chrono::minutes(1), [this] { return released_; });
    }
    return FaultyFileSystem::openSource(path, source);
  }

 private:
  const std::string heldPath_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false;
  bool released_ = false;
};

}  // namespace htmlbatch::testing
