// A file system that passes every call on to another one, except the calls a test picked: the
// Nth call of a kind fails with a chosen error number, or reads or writes fewer bytes than asked.
// It lets a test drive the failures a real disk will not give on demand through a whole run.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "file_system.h"

namespace htmlbatch::testing {

enum class FsCall {
  kMakeFolder,
  kIdentifyPath,
  kOpenSource,
  kIdentify,
  kRead,
  kCreateOutput,
  kWrite,
  kClose,
  kNameOutput,
  kIdentifyLink,
  kListFolder,
  kCheckWritable,
};

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  // The nth call of the kind (counted from 1) fails with error; nth 0 makes every call fail.
  void failCall(FsCall call, int nth, int error) { faults_[call] = {nth, error}; }
  // Every call of the kind on path (the text the caller gives) fails with error.
  void failPath(FsCall call, std::string path, int error) {
    pathFaults_[{call, std::move(path)}] = error;
  }
  // Every read or write moves at most this many bytes (at least one).
  void limitTransfer(std::size_t bytes) { limit_ = bytes; }
  // How many calls of the kind were made.
  int calls(FsCall call) const;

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
  void discardOutput(FileHandle* output) override { inner_.discardOutput(output); }

 private:
  // Counts the call; the error it must fail with, or 0.
  int fault(FsCall call, const std::string& path = {});

  FileSystem& inner_;
  mutable std::mutex mutex_;
  std::map<FsCall, std::pair<int, int>> faults_;  // kind -> (nth, error)
  std::map<FsCall, int> counts_;
  std::map<std::pair<FsCall, std::string>, int> pathFaults_;
  std::size_t limit_ = 0;
};

}  // namespace htmlbatch::testing
