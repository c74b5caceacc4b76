#include "whole_transfer.h"

#include <cerrno>

namespace htmlbatch {

long readFully(FileSystem& fileSystem, const FileHandle& source, char* buffer, std::size_t size,
               std::uint64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const long got = fileSystem.read(source, buffer + done, size - done, offset + done);
    if (got < 0) return got;
    if (got == 0) break;  // the end of the file
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long>(done);
}

int writeFully(FileSystem& fileSystem, const FileHandle& output, const char* data,
               std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const long n = fileSystem.write(output, data + done, size - done);
    if (n < 0) return static_cast<int>(-n);
    if (n == 0) return EIO;  // nothing written: no room, and no reason
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace htmlbatch
