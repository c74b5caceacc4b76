// A file system for a dry run: sources are read through another file system (the real disk), but
// nothing is ever created, written, renamed or removed there. Making a folder only says what
// making it would give; an output is kept in memory, and naming it hands its bytes to a sink
// instead of writing them, together with the source's bytes as the run read them. So a batch run
// over it makes every check and every decision of a real run, and the sink sees each output the
// real run would write beside its source, with no second read, while the disk stays as it was.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "file_system.h"

namespace htmlbatch {

class DryRunFileSystem : public FileSystem {
 public:
  // Receives the whole output that would be named path, and the bytes of its source (the open
  // source of the same file name) as the run read them. Called on the thread that runs the batch.
  using OutputSink =
      std::function<void(const std::string& path, std::string source, std::string output)>;

  // inner and sink must outlive this file system.
  DryRunFileSystem(FileSystem& inner, OutputSink sink);

  // Makes nothing. Answers as mkdir would: EEXIST when a name (even a dangling link) stands at
  // path, ENOENT or ENOTDIR when the parent is missing or no folder, EACCES or EROFS when the
  // parent may not be written; 0 otherwise, and from then on path counts as an empty folder.
  int makeFolder(const std::string& path) override;
  int identifyPath(const std::string& path, FileIdentity* identity) override;
  int identifyLink(const std::string& path, FileIdentity* identity) override;
  int listFolder(const std::string& path, std::vector<FolderEntry>* entries) override;
  int checkWritable(const std::string& folder) override;
  int openSource(const std::string& path, FileHandle* source) override;
  int identify(const FileHandle& file, FileIdentity* identity) override;
  long read(const FileHandle& source, char* buffer, std::size_t size,
            std::uint64_t offset) override;
  // Keeps the output in memory. Fails as creating a file in folder would: ENOENT, ENOTDIR,
  // EACCES or EROFS; a folder that makeFolder() said it would make is fine.
  int createOutput(const std::string& folder, FileHandle* output) override;
  long write(const FileHandle& output, const char* data, std::size_t size) override;
  int close(FileHandle* file) override;
  // Hands the output's bytes and its source's to the sink; nothing is renamed and permissions are
  // not given.
  int nameOutput(FileHandle* output, const std::string& path, int permissions) override;
  void discardOutput(FileHandle* output) override;

 private:
  // 0 when a file may be made in folder (one the dry run would have made, or one that stands on
  // the inner file system and may be written); else the error.
  int checkWritableFolder(const std::string& folder);

  FileSystem& inner_;
  OutputSink sink_;
  std::mutex mutex_;
  std::map<std::string, ino_t> madeFolders_;  // folders a real run would have made by now
  std::map<int, std::string> outputs_;
  int nextOutput_ = 0;
  // What each open source's reads gave, by descriptor: its file name and its bytes so far.
  struct Reading {
    std::string name;
    std::string bytes;
  };
  std::map<int, Reading> readings_;
};

}  // namespace htmlbatch
