/*
 * Implements FaultyFileSystem: each forwarding call first goes through fault(), which counts the
 * call under a mutex and picks the error it must fail with. A nonzero error is returned at once
 * (negated for read and write) and the inner file system is not reached, except by close, which
 * always closes. A transfer limit shrinks read and write sizes before they are passed on.
 */
#include "faulty_file_system.h"

#include <algorithm>

namespace htmlbatch::testing {

// A kind never called has no entry in counts_, so it reports 0.
int FaultyFileSystem::calls(FsCall call) const {
  std::lock_guard lock(mutex_);
  const auto it = counts_.find(call);
  return it == counts_.end() ? 0 : it->second;
}

int FaultyFileSystem::fault(FsCall call, const std::string& path) {
  std::lock_guard lock(mutex_);
  // The count rises before any fault is chosen, so faulted calls count too; with failCall(kWrite,
  // 3, EIO) the third write fails and the fourth passes.
  const int count = ++counts_[call];
  const auto onPath = pathFaults_.find({call, path});
  // A fault set on the path wins over one set by call number.
  if (onPath != pathFaults_.end()) return onPath->second;
  const auto it = faults_.find(call);
  if (it == faults_.end()) return 0;
  const auto [nth, error] = it->second;
  return nth == 0 || nth == count ? error : 0;
}

int FaultyFileSystem::makeFolder(const std::string& path) {
  if (const int err = fault(FsCall::kMakeFolder, path)) return err;
  return inner_.makeFolder(path);
}

int FaultyFileSystem::identifyPath(const std::string& path, FileIdentity* identity) {
  if (const int err = fault(FsCall::kIdentifyPath, path)) return err;
  return inner_.identifyPath(path, identity);
}

int FaultyFileSystem::identifyLink(const std::string& path, FileIdentity* identity) {
  if (const int err = fault(FsCall::kIdentifyLink, path)) return err;
  return inner_.identifyLink(path, identity);
}

int FaultyFileSystem::listFolder(const std::string& path, std::vector<FolderEntry>* entries) {
  if (const int err = fault(FsCall::kListFolder, path)) {
    // The list is emptied so a caller that ignores the error sees no entries.
    entries->clear();
    return err;
  }
  return inner_.listFolder(path, entries);
}

int FaultyFileSystem::checkWritable(const std::string& folder) {
  if (const int err = fault(FsCall::kCheckWritable, folder)) return err;
  return inner_.checkWritable(folder);
}

int FaultyFileSystem::openSource(const std::string& path, FileHandle* source) {
  if (const int err = fault(FsCall::kOpenSource, path)) return err;
  return inner_.openSource(path, source);
}

int FaultyFileSystem::identify(const FileHandle& file, FileIdentity* identity) {
  if (const int err = fault(FsCall::kIdentify)) return err;
  return inner_.identify(file, identity);
}

long FaultyFileSystem::read(const FileHandle& source, char* buffer, std::size_t size,
                            std::uint64_t offset) {
  // Reads and writes return byte counts, so an error comes back negative.
  if (const int err = fault(FsCall::kRead)) return -err;
  // A limit of 0 means none; a limit of 1 on a 4096-byte read moves one byte, and the caller has
  // to loop.
  if (limit_ > 0) size = std::min(size, limit_);
  return inner_.read(source, buffer, size, offset);
}

int FaultyFileSystem::createOutput(const std::string& folder, FileHandle* output) {
  if (const int err = fault(FsCall::kCreateOutput, folder)) return err;
  return inner_.createOutput(folder, output);
}

long FaultyFileSystem::write(const FileHandle& output, const char* data, std::size_t size) {
  if (const int err = fault(FsCall::kWrite)) return -err;
  if (limit_ > 0) size = std::min(size, limit_);
  return inner_.write(output, data, size);
}

int FaultyFileSystem::close(FileHandle* file) {
  // The inner close runs even when a fault is injected, so the handle is still closed; the
  // injected error is reported first.
  const int err = fault(FsCall::kClose);
  const int innerError = inner_.close(file);
  return err != 0 ? err : innerError;
}

int FaultyFileSystem::nameOutput(FileHandle* output, const std::string& path, int permissions) {
  if (const int err = fault(FsCall::kNameOutput)) {
    inner_.discardOutput(output);  // a failed naming discards the output, as the contract says
    return err;
  }
  return inner_.nameOutput(output, path, permissions);
}

}  // namespace htmlbatch::testing
