#include "dry_run_file_system.h"

#include <cerrno>

#include "path_text.h"

namespace htmlbatch {
namespace {

// The path without trailing "/" (mkdir("a/b/") makes "a/b"); "/" stays.
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

DryRunFileSystem::DryRunFileSystem(FileSystem& inner, OutputSink sink)
    : inner_(inner), sink_(std::move(sink)) {}

int DryRunFileSystem::checkWritableFolder(const std::string& folder) {
  {
    std::lock_guard lock(mutex_);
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
  if (const int err = checkWritableFolder(parentOf(folder))) return err;
  std::lock_guard lock(mutex_);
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
  readings_[source->fd] = Reading{fileNameOf(path), {}};
  return 0;
}

int DryRunFileSystem::identify(const FileHandle& file, FileIdentity* identity) {
  if (!file.output) return inner_.identify(file, identity);
  std::lock_guard lock(mutex_);
  const auto it = outputs_.find(file.fd);
  if (it == outputs_.end()) return EBADF;
  *identity = FileIdentity{};
  identity->kind = FileKind::kRegular;
  identity->size = it->second.size();
  return 0;
}

long DryRunFileSystem::read(const FileHandle& source, char* buffer, std::size_t size,
                            std::uint64_t offset) {
  const long got = inner_.read(source, buffer, size, offset);
  if (got > 0) {
    // Kept as read, so the report compares the output with exactly the bytes it was made from.
    std::lock_guard lock(mutex_);
    std::string& bytes = readings_[source.fd].bytes;
    const std::size_t end = static_cast<std::size_t>(offset) + static_cast<std::size_t>(got);
    if (bytes.size() < end) bytes.resize(end);
    bytes.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(got), buffer,
                  static_cast<std::size_t>(got));
  }
  return got;
}

int DryRunFileSystem::createOutput(const std::string& folder, FileHandle* output) {
  if (const int err = checkWritableFolder(withoutTrailingSlashes(folder))) return err;
  std::lock_guard lock(mutex_);
  *output = FileHandle{};
  output->fd = nextOutput_++;
  output->output = true;
  outputs_[output->fd];
  return 0;
}

long DryRunFileSystem::write(const FileHandle& output, const char* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  const auto it = outputs_.find(output.fd);
  if (!output.output || it == outputs_.end()) return -EBADF;
  it->second.append(data, size);
  return static_cast<long>(size);
}

int DryRunFileSystem::close(FileHandle* file) {
  if (!file->output) {
    {
      std::lock_guard lock(mutex_);
      readings_.erase(file->fd);
    }
    return inner_.close(file);
  }
  file->closed = true;
  return 0;
}

int DryRunFileSystem::nameOutput(FileHandle* output, const std::string& path, int /*permissions*/) {
  std::string bytes;
  std::string source;
  {
    std::lock_guard lock(mutex_);
    const auto it = outputs_.find(output->fd);
    const bool known = output->output && it != outputs_.end();
    *output = FileHandle{};
    if (!known) return EBADF;
    bytes = std::move(it->second);
    outputs_.erase(it);
    // The run names an output while its source is still open; one folder at a time holds no two
    // sources of one file name.
    const std::string name = fileNameOf(path);
    for (auto& [fd, reading] : readings_) {
      if (reading.name == name) source = std::move(reading.bytes);
    }
  }
  sink_(path, std::move(source), std::move(bytes));
  return 0;
}

void DryRunFileSystem::discardOutput(FileHandle* output) {
  if (!output->valid()) return;
  std::lock_guard lock(mutex_);
  outputs_.erase(output->fd);
  *output = FileHandle{};
}

}  // namespace htmlbatch
