// The file system of the real disk. Outputs are unnamed files (O_TMPFILE) in their folder, linked
// under their name only when whole, so a killed run leaves neither a partial output nor debris;
// where a file system refuses unnamed files, an output is written under a hidden temporary name in
// the same folder and renamed.
#pragma once

#include "file_system.h"

namespace htmlbatch {

// Whether closing a file on a file system of this type (statfs's f_type) can report no error that
// its writes did not: true of ext2/3/4, XFS, Btrfs and tmpfs, whose outputs then need no extra
// close to hear of one; false of any other (a network file system reports at close).
bool closeKeepsNoErrorBack(unsigned long fileSystemType);

class PosixFileSystem : public FileSystem {
 public:
  // unnamedOutputs false always takes the hidden-name way (tests use it to cover that way).
  explicit PosixFileSystem(bool unnamedOutputs = true) : unnamedOutputs_(unnamedOutputs) {}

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
  int createHiddenOutput(const std::string& folder, FileHandle* output);
  int linkUnnamed(const FileHandle& output, const std::string& path);

  bool unnamedOutputs_;
};

}  // namespace htmlbatch
