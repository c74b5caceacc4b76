// A file system held in memory: folders and files under path texts, no links, no permissions.
// Tests use it to run batches fast and without a disk; what a run leaves can be read back.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "file_system.h"

namespace htmlbatch {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();

  // Makes a folder and every folder above it; makes a file in an existing folder.
  void addFolder(const std::string& path);
  void addFile(const std::string& path, std::string bytes);

  // The bytes of the file at path; nothing when no file stands there.
  std::optional<std::string> file(const std::string& path) const;
  // The names standing directly in a folder (files and folders), sorted.
  std::vector<std::string> namesIn(const std::string& folder) const;

  int makeFolder(const std::string& path) override;
  int identifyPath(const std::string& path, FileIdentity* identity) override;
  int identifyLink(const std::string& path, FileIdentity* identity) override;
  int listFolder(const std::string& path, std::vector<FolderEntry>* entries) override;
  int checkWritable(const std::string& folder) override;
  int openSource(const std::string& path, FileHandle* source) override;
  int identify(const FileHandle& file, FileIdentity* identity) override;
  long read(const FileHandle& source, char* buffer, std::size_t size,
            std::uint64_t offset) override;
  int createOutput(const std::string& folder, FileHandle* output) override;
  long write(const FileHandle& output, const char* data, std::size_t size) override;
  int close(FileHandle* file) override;
  int nameOutput(FileHandle* output, const std::string& path, int permissions) override;
  void discardOutput(FileHandle* output) override;

 private:
  struct Node {
    FileKind kind = FileKind::kRegular;
    ino_t inode = 0;
    std::string bytes;
    unsigned permissions = 0644;
  };
  struct Open {
    std::string path;  // a source's path, or an output's folder
    Node node;         // an output's contents until it is named
    bool output = false;
  };

  FileIdentity identityOf(const Node& node) const;

  mutable std::mutex mutex_;
  std::map<std::string, Node> nodes_;
  std::map<int, Open> open_;
  int nextHandle_ = 3;
  ino_t nextInode_ = 1;
};

}  // namespace htmlbatch
