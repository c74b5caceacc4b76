// FileSystem is everything the engine does to disk (a batch run, listing a folder or a tree, a
// dry run's checks), behind one small interface, so each can be given another one: PosixFileSystem
// (the default) works on the real disk, MemoryFileSystem holds folders and files in memory for fast
// tests, and a test can wrap either to make a chosen call fail. Every call reports failure as an
// errno value (0 is success), never by an exception. An implementation may be used by several runs
// on several threads at once.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace htmlbatch {

enum class FileKind { kRegular, kFolder, kOther };

// What the run needs to know of a file: who it is (device and inode), what it is, and whether it
// changed while it was read.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  FileKind kind = FileKind::kOther;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  unsigned permissions = 0;  // the mode's permission bits

  bool sameFileAs(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
};

// One name in a folder, as listFolder() gives it.
struct FolderEntry {
  std::string name;                  // a plain name, the file system's bytes
  FileKind kind = FileKind::kOther;  // what the name leads to (links followed); kOther also when
                                     // that cannot be read (a dangling link, say)
  bool symbolicLink = false;         // the name itself is a symbolic link
};

// An open source or output. Owned by whoever opened it, who must end it with close() (a source),
// nameOutput() or discardOutput() (an output).
struct FileHandle {
  int fd = -1;                // the descriptor, or the memory file system's number
  bool output = false;        // made by createOutput()
  bool closed = false;        // an output whose writing has ended, waiting for its name
  std::string temporaryPath;  // an output written under a hidden name in its folder, else empty
  bool quietClose = false;    // an output on a file system whose close reports no error of its own
  bool valid() const { return fd >= 0; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Makes one folder (its parent must exist). EEXIST when a name stands there already.
  virtual int makeFolder(const std::string& path) = 0;

  // The identity of what stands at path, following symbolic links.
  virtual int identifyPath(const std::string& path, FileIdentity* identity) = 0;

  // The identity of what stands at path itself: a symbolic link is not followed (its kind is
  // kOther), so a dangling link is found too.
  virtual int identifyLink(const std::string& path, FileIdentity* identity) = 0;

  // Every name in the folder at path ("." and ".." left out), in no particular order. On failure
  // entries is left empty.
  virtual int listFolder(const std::string& path, std::vector<FolderEntry>* entries) = 0;

  // 0 when this process may make names in the folder at path (write and search permission, a
  // file system that is not read-only); else why not (EACCES, EROFS, ENOENT, ...).
  virtual int checkWritable(const std::string& folder) = 0;

  // Opens an existing file for reading; never blocks on a FIFO.
  virtual int openSource(const std::string& path, FileHandle* source) = 0;

  // The identity of an open file.
  virtual int identify(const FileHandle& file, FileIdentity* identity) = 0;

  // Reads up to size bytes at offset. Returns the number read (0 at the end of the file), or
  // minus an errno value.
  virtual long read(const FileHandle& source, char* buffer, std::size_t size,
                    std::uint64_t offset) = 0;

  // Creates an output in folder that has no name yet: nothing a reader of the folder can take for
  // an output, even when the process is killed, until nameOutput() gives it one.
  virtual int createOutput(const std::string& folder, FileHandle* output) = 0;

  // Tells the encoding an output is written in, before its first line (the byte-order mark aside),
  // which is also its source's. A file system that only keeps bytes ignores it; one that compares
  // an output with its source line by line needs it to find where the lines of UTF-16 end.
  virtual void noteOutputEncoding(const FileHandle& /*output*/, const std::string& /*encoding*/) {}

  // Appends to an output. Returns the number of bytes written (possibly fewer than size), or
  // minus an errno value.
  virtual long write(const FileHandle& output, const char* data, std::size_t size) = 0;

  // Ends a source; for an output, ends the writing and reports an error the system kept back
  // (a full disk or a network file system that tells only at close). An output closed without an
  // error must still be named or discarded.
  virtual int close(FileHandle* file) = 0;

  // Gives a whole, closed output its name at path, replacing in one step whatever stands there
  // (a symbolic link is replaced, not followed). permissions, when not negative, are given to the
  // file first; they are those of a file that stood at path when the run looked, which the output
  // most likely replaces. On failure the output is discarded. The handle is ended either way.
  virtual int nameOutput(FileHandle* output, const std::string& path, int permissions) = 0;

  // Throws an output away; nothing of it stays. The handle is ended.
  virtual void discardOutput(FileHandle* output) = 0;
};

// The real disk, shared by every run of the process.
FileSystem& defaultFileSystem();

}  // namespace htmlbatch
