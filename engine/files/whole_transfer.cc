#include "whole_transfer.h"

#include <cerrno>

namespace htmlbatch {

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
