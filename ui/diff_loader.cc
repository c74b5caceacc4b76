/*
 * Runs one worker thread, started in the constructor, that waits for a pending name, makes its
 * diff outside the lock and posts loaded() back as a queued call. request() overwrites the single
 * pending slot, so a name replaced before the worker takes it is never diffed.
 */
#include "diff_loader.h"

#include <QMetaObject>
#include <exception>
#include <memory>
#include <utility>

namespace htmlbatch {

DiffLoader::DiffLoader(ConversionOptions options, std::filesystem::path folder, DiffBounds bounds,
                       FileSystem& fileSystem, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      folder_(std::move(folder)),
      bounds_(bounds),
      preview_(EncodingPolicy::fromLocale(), fileSystem),
      thread_([this] { work(); }) {}

DiffLoader::~DiffLoader() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void DiffLoader::request(const std::filesystem::path& name) {
  {
    std::lock_guard lock(mutex_);
    pending_ = name;
  }
  wake_.notify_one();
}

void DiffLoader::work() {
  for (;;) {
    std::filesystem::path name;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
      // quit_ is checked before the pending name, so a request still waiting at destruction is
      // dropped.
      if (quit_) return;
      name = std::move(*pending_);
      pending_.reset();
    }
    // The diff goes through a shared_ptr, so the queued lambda carries it without copying the
    // lines.
    auto diff = std::make_shared<FileDiffLines>();
    try {
      *diff = preview_.diffLines(options_, folder_, name, bounds_);
    } catch (const std::exception&) {  // out of memory: the file shows no diff
      *diff = {};
    }
    // Queued to this object: dropped if the loader is gone by then.
    QMetaObject::invokeMethod(
        this, [this, name, diff] { emit loaded(name, *diff); }, Qt::QueuedConnection);
  }
}

}  // namespace htmlbatch
