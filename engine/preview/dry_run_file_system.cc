/*
 * A FileSystem that passes reads and folder queries through to an inner one but keeps every write
 * in memory. Folders it would make are remembered with made-up inodes; outputs get handles from
 * its own counter. Each output's bytes, with the bytes of the source last opened on the same
 * thread, go to an OutputWatch, which the sink receives when the output is named. One mutex guards
 * all the maps for callers on several threads.
 */
#include "dry_run_file_system.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "path_text.h"

namespace htmlbatch {
namespace {

// The path without trailing "/" (mkdir("a/b/") makes "a/b"); "/" stays.
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Keeps the whole bytes of an output and of its source.
class WholeBytes : public DryRunFileSystem::OutputWatch {
 public:
  void sourceBytes(std::string_view bytes) override { source.append(bytes); }
  void outputBytes(std::string_view bytes) override { output.append(bytes); }
  std::string source, output;
};

}  // namespace

DryRunFileSystem::DryRunFileSystem(FileSystem& inner, WatchMaker maker, WatchSink sink)
    : inner_(inner), maker_(std::move(maker)), sink_(std::move(sink)) {}

DryRunFileSystem::DryRunFileSystem(FileSystem& inner, OutputSink sink)
    : DryRunFileSystem(
          inner, [] { return std::make_unique<WholeBytes>(); },
          [sink = std::move(sink)](const std::string& path, std::unique_ptr<OutputWatch> watch) {
            // The cast holds because this constructor's maker only ever makes WholeBytes.
            auto& whole = static_cast<WholeBytes&>(*watch);
            sink(path, std::move(whole.source), std::move(whole.output));
          }) {}

int DryRunFileSystem::checkWritableFolder(const std::string& folder) {
  {
    std::lock_guard lock(mutex_);
    // A folder made in this dry run does not exist on disk, so it counts as writable without
    // asking the inner system.
    if (madeFolders_.count(folder)) return 0;
  }
  FileIdentity identity;
  if (const int err = inner_.identifyPath(folder, &identity)) return err;
  if (identity.kind != FileKind::kFolder) return ENOTDIR;
  return inner_.checkWritable(folder);
}

int DryRunFileSystem::makeFolder(const std::string& path) {
  const std::string folder = withoutTrailingSlashes(path);
  {
    std::lock_guard lock(mutex_);
    if (madeFolders_.count(folder)) return EEXIST;
  }
  // mkdir refuses any name that stands there, a dangling link too.
  FileIdentity identity;
  if (inner_.identifyLink(folder, &identity) == 0) return EEXIST;
  // The parent may itself be a folder made earlier in this run, which checkWritableFolder accepts.
  if (const int err = checkWritableFolder(parentOf(folder))) return err;
  std::lock_guard lock(mutex_);
  // Inodes run 1, 2, 3 in the order made, and with device 0 they differ from each other and from
  // real files; try_emplace keeps an entry another thread added between the two locks.
  madeFolders_.try_emplace(folder, static_cast<ino_t>(madeFolders_.size() + 1));
  return 0;
}

int DryRunFileSystem::identifyPath(const std::string& path, FileIdentity* identity) {
  {
    std::lock_guard lock(mutex_);
    const auto made = madeFolders_.find(withoutTrailingSlashes(path));
    if (made != madeFolders_.end()) {
      // A folder that does not exist yet: device 0, so no identity on the disk matches it.
      *identity = FileIdentity{};
      identity->kind = FileKind::kFolder;
      identity->inode = made->second;
      identity->permissions = 0777;
      return 0;
    }
  }
  return inner_.identifyPath(path, identity);
}

// A folder the dry run would have made: device 0, so no identity on the disk matches it.
int DryRunFileSystem::identifyLink(const std::string& path, FileIdentity* identity) {
  bool made;
  {
    std::lock_guard lock(mutex_);
    made = madeFolders_.count(withoutTrailingSlashes(path)) > 0;
  }
  // A made folder answers just as identifyPath does, since no link can stand at its name.
  return made ? identifyPath(path, identity) : inner_.identifyLink(path, identity);
}

int DryRunFileSystem::listFolder(const std::string& path, std::vector<FolderEntry>* entries) {
  {
    std::lock_guard lock(mutex_);
    if (madeFolders_.count(withoutTrailingSlashes(path))) {
      entries->clear();  // made just now: empty
      return 0;
    }
  }
  return inner_.listFolder(path, entries);
}

int DryRunFileSystem::checkWritable(const std::string& folder) {
  return checkWritableFolder(withoutTrailingSlashes(folder));
}

int DryRunFileSystem::openSource(const std::string& path, FileHandle* source) {
  if (const int err = inner_.openSource(path, source)) return err;
  std::lock_guard lock(mutex_);
  // A reading starts without a watch; read() feeds bytes only once createOutput attaches one.
  readings_[source->fd] = Reading{};
  // Kept per thread, so createOutput pairs each output with the source its own thread opened last.
  lastOpened_[std::this_thread::get_id()] = source->fd;
  return 0;
}

int DryRunFileSystem::identify(const FileHandle& file, FileIdentity* identity) {
  // Source handles belong to the inner system; outputs exist only here, sized by the bytes written
  // so far.
  if (!file.output) return inner_.identify(file, identity);
  std::lock_guard lock(mutex_);
  const auto it = outputs_.find(file.fd);
  if (it == outputs_.end()) return EBADF;
  *identity = FileIdentity{};
  identity->kind = FileKind::kRegular;
  identity->size = it->second.size;
  return 0;
}

long DryRunFileSystem::read(const FileHandle& source, char* buffer, std::size_t size,
                            std::uint64_t offset) {
  const long got = inner_.read(source, buffer, size, offset);
  if (got > 0) {
    std::lock_guard lock(mutex_);
    const auto it = readings_.find(source.fd);
    if (it != readings_.end() && it->second.watch) {
      feed(source, it->second, buffer, static_cast<std::size_t>(got), offset);
    }
  }
  return got;
}

void DryRunFileSystem::feed(const FileHandle& source, Reading& reading, const char* data,
                            std::size_t size, std::uint64_t offset) {
  // The run may read a stretch again, or skip one (a byte-order mark when it starts over): the
  // watch sees each byte once, in order, so a stretch skipped is read here.
  std::vector<char> gap;
  while (reading.seen < offset) {
    // Catches up at most 64 KiB per read: a gap of 100000 bytes takes reads of 65536 and 34464.
    gap.resize(static_cast<std::size_t>(std::min<std::uint64_t>(offset - reading.seen, 64 * 1024)));
    const long got = inner_.read(source, gap.data(), gap.size(), reading.seen);
    if (got <= 0) return;  // the watch is not whole; the run will fail on the same read
    reading.watch->sourceBytes(std::string_view(gap.data(), static_cast<std::size_t>(got)));
    reading.seen += static_cast<std::uint64_t>(got);
  }
  const std::uint64_t end = offset + size;
  // A stretch already seen gives nothing new, e.g. offset 0 and size 100 after 200 bytes were fed.
  if (end <= reading.seen) return;
  // On overlap only the new tail goes on: offset 100, size 300, seen 250 skips 150 and feeds 150.
  const std::size_t skip = static_cast<std::size_t>(reading.seen - offset);
  reading.watch->sourceBytes(std::string_view(data + skip, size - skip));
  reading.seen = end;
}

int DryRunFileSystem::createOutput(const std::string& folder, FileHandle* output) {
  if (const int err = checkWritableFolder(withoutTrailingSlashes(folder))) return err;
  std::unique_ptr<OutputWatch> watch = maker_();
  std::lock_guard lock(mutex_);
  *output = FileHandle{};
  // Output handles come from this counter, not the inner system, and carry the output flag so
  // identify, write and close keep them here.
  output->fd = nextOutput_++;
  output->output = true;
  Output& made = outputs_[output->fd];
  made.watch = std::move(watch);
  const auto opened = lastOpened_.find(std::this_thread::get_id());
  if (opened != lastOpened_.end()) {
    const auto reading = readings_.find(opened->second);
    if (reading != readings_.end()) {
      made.source = opened->second;
      // The watch restarts at offset 0, so feed() reads again whatever was read before the output
      // was made and the watch gets the whole source.
      reading->second = Reading{made.watch.get(), 0};
    }
  }
  return 0;
}

void DryRunFileSystem::noteOutputEncoding(const FileHandle& output, const std::string& encoding) {
  std::lock_guard lock(mutex_);
  const auto it = outputs_.find(output.fd);
  if (output.output && it != outputs_.end()) it->second.watch->encoding(encoding);
}

long DryRunFileSystem::write(const FileHandle& output, const char* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  const auto it = outputs_.find(output.fd);
  // Nothing reaches the disk; a write only feeds the watch and grows the recorded size.
  if (!output.output || it == outputs_.end()) return -EBADF;
  it->second.watch->outputBytes(std::string_view(data, size));
  it->second.size += size;
  return static_cast<long>(size);
}

int DryRunFileSystem::close(FileHandle* file) {
  if (!file->output) {
    {
      std::lock_guard lock(mutex_);
      readings_.erase(file->fd);
      // Drops any thread's pointer to this source, so a later output is not paired with a closed
      // handle.
      std::erase_if(lastOpened_, [file](const auto& entry) { return entry.second == file->fd; });
    }
    return inner_.close(file);
  }
  // An output is only marked closed; its watch stays until the output is named or discarded.
  file->closed = true;
  return 0;
}

int DryRunFileSystem::nameOutput(FileHandle* output, const std::string& path, int /*permissions*/) {
  std::unique_ptr<OutputWatch> watch;
  {
    std::lock_guard lock(mutex_);
    const auto it = outputs_.find(output->fd);
    const bool known = output->output && it != outputs_.end();
    *output = FileHandle{};
    if (!known) return EBADF;
    watch = forget(it);
  }
  // The sink runs outside the lock, so it does not hold up other threads.
  sink_(path, std::move(watch));
  return 0;
}

void DryRunFileSystem::discardOutput(FileHandle* output) {
  if (!output->valid()) return;
  std::lock_guard lock(mutex_);
  const auto it = outputs_.find(output->fd);
  // Bytes collected for an output that is never named are dropped with its watch.
  if (output->output && it != outputs_.end()) forget(it);
  *output = FileHandle{};
}

std::unique_ptr<DryRunFileSystem::OutputWatch> DryRunFileSystem::forget(
    std::map<int, Output>::iterator output) {
  // Detaches the watch from its source only if that reading still points at it, so read() never
  // feeds a watch that has left.
  const auto reading = readings_.find(output->second.source);
  if (reading != readings_.end() && reading->second.watch == output->second.watch.get()) {
    reading->second = Reading{};
  }
  std::unique_ptr<OutputWatch> watch = std::move(output->second.watch);
  outputs_.erase(output);
  return watch;
}

}  // namespace htmlbatch
