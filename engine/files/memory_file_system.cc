/*
 * An in-memory FileSystem: a map from full path text to Node, guarded by mutex_, with inodes taken
 * from a counter and the device always 1. A file's parent is found with parentOf, and listing
 * walks the map's sorted keys from the folder's prefix. Outputs are created without a name in
 * open_ and written by appending. They enter nodes_ only when nameOutput gives them a path, and
 * discardOutput drops them. There are no links, so identifyLink answers as identifyPath does and
 * every listed entry has symbolicLink false.
 */
#include "memory_file_system.h"

#include <cerrno>
#include <cstring>

#include "path_text.h"

namespace htmlbatch {

// The root exists from the start, so that paths directly under "/" have a parent folder.
MemoryFileSystem::MemoryFileSystem() { nodes_["/"] = Node{FileKind::kFolder, nextInode_++, {}}; }

FileIdentity MemoryFileSystem::identityOf(const Node& node) const {
  FileIdentity id;
  id.device = 1;
  id.inode = node.inode;
  id.kind = node.kind;
  id.size = node.bytes.size();
  id.permissions = node.permissions;
  return id;
}

// The ancestors are created first by recursion, which stops at "/" or the empty path. The lock is
// taken only after the recursive call returns.
void MemoryFileSystem::addFolder(const std::string& path) {
  if (path.empty() || path == "/") return;
  addFolder(parentOf(path));
  std::lock_guard lock(mutex_);
  if (!nodes_.count(path)) nodes_[path] = Node{FileKind::kFolder, nextInode_++, {}};
}

void MemoryFileSystem::addFile(const std::string& path, std::string bytes) {
  std::lock_guard lock(mutex_);
  // Any node already at the path, a folder included, is replaced, and the new node gets a new
  // inode; the parent is not checked.
  nodes_[path] = Node{FileKind::kRegular, nextInode_++, std::move(bytes)};
}

std::optional<std::string> MemoryFileSystem::file(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto it = nodes_.find(path);
  if (it == nodes_.end() || it->second.kind != FileKind::kRegular) return std::nullopt;
  return it->second.bytes;
}

// Every node is visited, and only those whose parent is exactly folder are kept.
std::vector<std::string> MemoryFileSystem::namesIn(const std::string& folder) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [path, node] : nodes_) {
    if (path != "/" && parentOf(path) == folder) names.push_back(fileNameOf(path));
  }
  return names;
}

int MemoryFileSystem::makeFolder(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (nodes_.count(path)) return EEXIST;
  const auto parent = nodes_.find(parentOf(path));
  if (parent == nodes_.end()) return ENOENT;
  if (parent->second.kind != FileKind::kFolder) return ENOTDIR;
  nodes_[path] = Node{FileKind::kFolder, nextInode_++, {}};
  return 0;
}

int MemoryFileSystem::identifyPath(const std::string& path, FileIdentity* identity) {
  std::lock_guard lock(mutex_);
  const auto it = nodes_.find(path);
  if (it == nodes_.end()) return ENOENT;
  *identity = identityOf(it->second);
  return 0;
}

int MemoryFileSystem::identifyLink(const std::string& path, FileIdentity* identity) {
  return identifyPath(path, identity);  // no links here
}

int MemoryFileSystem::listFolder(const std::string& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  std::lock_guard lock(mutex_);
  const auto folder = nodes_.find(path);
  if (folder == nodes_.end()) return ENOENT;
  if (folder->second.kind != FileKind::kFolder) return ENOTDIR;
  const std::string prefix = path == "/" ? "/" : path + "/";
  // Keys starting with the prefix are contiguous in the sorted map. With folder "/a" the prefix is
  // "/a/", so "/a/b" is kept, "/a/b/c" is skipped because its rest contains '/', and "/ab" never
  // matches.
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first.starts_with(prefix);
       ++it) {
    const std::string name = it->first.substr(prefix.size());
    if (!name.empty() && name.find('/') == std::string::npos) {
      entries->push_back({name, it->second.kind, false});
    }
  }
  return 0;
}

int MemoryFileSystem::checkWritable(const std::string& folder) {
  std::lock_guard lock(mutex_);
  const auto it = nodes_.find(folder);
  if (it == nodes_.end()) return ENOENT;
  return it->second.kind == FileKind::kFolder ? 0 : ENOTDIR;
}

// A node of any kind can be opened, a folder included; read then returns -EISDIR.
int MemoryFileSystem::openSource(const std::string& path, FileHandle* source) {
  std::lock_guard lock(mutex_);
  if (!nodes_.count(path)) return ENOENT;
  source->fd = nextHandle_++;
  open_[source->fd] = Open{path, {}, false};
  return 0;
}

int MemoryFileSystem::identify(const FileHandle& file, FileIdentity* identity) {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(file.fd);
  if (it == open_.end()) return EBADF;
  // An output reports its unnamed node. A source looks its path up again, so it reflects any node
  // that replaced it after the open.
  if (it->second.output) {
    *identity = identityOf(it->second.node);
    return 0;
  }
  const auto node = nodes_.find(it->second.path);
  if (node == nodes_.end()) return ENOENT;
  *identity = identityOf(node->second);
  return 0;
}

// Reads go by offset rather than by a position. Failures are returned as negative errno values,
// and an offset at or past the end gives 0.
long MemoryFileSystem::read(const FileHandle& source, char* buffer, std::size_t size,
                            std::uint64_t offset) {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(source.fd);
  if (it == open_.end()) return -EBADF;
  const auto node = nodes_.find(it->second.path);
  if (node == nodes_.end()) return -EIO;
  if (node->second.kind == FileKind::kFolder) return -EISDIR;
  const std::string& bytes = node->second.bytes;
  if (offset >= bytes.size()) return 0;
  // With 10 bytes, offset 8 and size 4, two bytes are copied.
  const std::size_t n = std::min<std::size_t>(size, bytes.size() - offset);
  std::memcpy(buffer, bytes.data() + offset, n);
  return static_cast<long>(n);
}

int MemoryFileSystem::createOutput(const std::string& folder, FileHandle* output) {
  std::lock_guard lock(mutex_);
  const auto it = nodes_.find(folder);
  if (it == nodes_.end()) return ENOENT;
  if (it->second.kind != FileKind::kFolder) return ENOTDIR;
  *output = FileHandle{};
  output->fd = nextHandle_++;
  output->output = true;
  // The output's node takes its inode now, so identify on the open output already gives the
  // identity it keeps once named.
  open_[output->fd] = Open{folder, Node{FileKind::kRegular, nextInode_++, {}}, true};
  return 0;
}

long MemoryFileSystem::write(const FileHandle& output, const char* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(output.fd);
  if (it == open_.end() || !it->second.output) return -EBADF;
  it->second.node.bytes.append(data, size);
  return static_cast<long>(size);
}

int MemoryFileSystem::close(FileHandle* file) {
  // An output only marks its handle closed and stays in open_, so that nameOutput or discardOutput
  // can still find it.
  if (file->output) {
    file->closed = true;
    return 0;
  }
  std::lock_guard lock(mutex_);
  open_.erase(file->fd);
  file->fd = -1;
  return 0;
}

int MemoryFileSystem::nameOutput(FileHandle* output, const std::string& path, int permissions) {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(output->fd);
  *output = FileHandle{};
  if (it == open_.end() || !it->second.output) return EBADF;
  Node node = std::move(it->second.node);
  open_.erase(it);
  // A negative permissions value keeps the node's default permissions.
  if (permissions >= 0) node.permissions = static_cast<unsigned>(permissions);
  const auto existing = nodes_.find(path);
  if (existing != nodes_.end() && existing->second.kind == FileKind::kFolder) return EISDIR;
  const auto parent = nodes_.find(parentOf(path));
  if (parent == nodes_.end()) return ENOENT;
  // An existing regular file at the path is replaced by the new node, which keeps the inode it got
  // at createOutput.
  nodes_[path] = std::move(node);
  return 0;
}

void MemoryFileSystem::discardOutput(FileHandle* output) {
  std::lock_guard lock(mutex_);
  open_.erase(output->fd);
  *output = FileHandle{};
}

}  // namespace htmlbatch
