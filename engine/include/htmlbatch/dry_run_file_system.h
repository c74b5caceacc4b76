// A file system for a dry run: sources are read through another file system (the real disk), but
// nothing is ever created, written, renamed or removed there. Making a folder only says what
// making it would give. An output is written to a watch instead of the disk: the watch is shown
// the output's bytes as the run writes them and its source's bytes as the run reads them, and
// naming the output hands the watch to a sink. So a batch run over it makes every check and every
// decision of a real run, and the sink sees what each output the real run would write holds
// beside its source, with no second read, while the disk stays as it was. A watch may keep the
// whole texts, or only what it needs to compare them line by line.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "file_system.h"

namespace htmlbatch {

class DryRunFileSystem : public FileSystem {
 public:
  // Sees one output being written beside its source being read (the source the same thread
  // opened last): the bytes of each in order from the first, and the encoding of both before the
  // output's first line.
  class OutputWatch {
   public:
    virtual ~OutputWatch() = default;
    virtual void encoding(const std::string& /*name*/) {}
    virtual void sourceBytes(std::string_view bytes) = 0;
    virtual void outputBytes(std::string_view bytes) = 0;
  };
  // Makes the watch of each output created; an output thrown away takes its watch with it.
  using WatchMaker = std::function<std::unique_ptr<OutputWatch>()>;
  // Receives the watch of the output that would be named path, all its bytes and all its
  // source's seen. Called on the thread that runs the batch.
  using WatchSink =
      std::function<void(const std::string& path, std::unique_ptr<OutputWatch> watch)>;

  // inner, maker and sink must outlive this file system.
  DryRunFileSystem(FileSystem& inner, WatchMaker maker, WatchSink sink);

  // Receives the whole output that would be named path, and the bytes of its source as the run
  // read them.
  using OutputSink =
      std::function<void(const std::string& path, std::string source, std::string output)>;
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
  void noteOutputEncoding(const FileHandle& output, const std::string& encoding) override;
  long write(const FileHandle& output, const char* data, std::size_t size) override;
  int close(FileHandle* file) override;
  // Hands the output's watch to the sink; nothing is renamed and permissions are not given.
  int nameOutput(FileHandle* output, const std::string& path, int permissions) override;
  void discardOutput(FileHandle* output) override;

 private:
  // 0 when a file may be made in folder (one the dry run would have made, or one that stands on
  // the inner file system and may be written); else the error.
  int checkWritableFolder(const std::string& folder);

  struct Reading;
  // Shows the watch of reading the bytes of its source it has not seen, up to end: data (read
  // at offset) as far as it reaches, and what lies before offset read again.
  void feed(const FileHandle& source, Reading& reading, const char* data, std::size_t size,
            std::uint64_t offset);

  FileSystem& inner_;
  WatchMaker maker_;
  WatchSink sink_;
  std::mutex mutex_;
  std::map<std::string, ino_t> madeFolders_;  // folders a real run would have made by now
  struct Output {
    std::unique_ptr<OutputWatch> watch;
    std::uint64_t size = 0;
    int source = -1;  // the descriptor of the source it is made from
  };
  std::map<int, Output> outputs_;
  // Ends an output's entry (under the lock) and gives its watch: its source's reads no longer go
  // to it.
  std::unique_ptr<OutputWatch> forget(std::map<int, Output>::iterator output);
  int nextOutput_ = 0;
  // Each open source, by descriptor: the watch of the output made from it, and how many of its
  // bytes that watch has seen.
  struct Reading {
    OutputWatch* watch = nullptr;
    std::uint64_t seen = 0;
  };
  std::map<int, Reading> readings_;
  std::map<std::thread::id, int> lastOpened_;  // the source each thread opened last
};

}  // namespace htmlbatch
