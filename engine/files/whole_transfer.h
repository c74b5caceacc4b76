// Reads and writes through the file-system seam that do not stop at a short transfer. The seam
// may move fewer bytes than asked (a pipe, a network file system, a signal, a test's wrapper);
// what must be whole, such as the head of a page that decides its encoding or a buffer of an
// output, goes through these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file_system.h"

namespace htmlbatch {

// Reads size bytes at offset, reading again after every short read, until they are all there or
// the file ends. Returns the number read (fewer than size only at the end of the file), or minus
// an errno value when a read fails.
long readFully(FileSystem& fileSystem, const FileHandle& source, char* buffer, std::size_t size,
               std::uint64_t offset);

// Writes all size bytes, writing again after every short write. Returns 0, or the errno value of
// the write that failed (EIO for a write that moved nothing and gave no reason).
int writeFully(FileSystem& fileSystem, const FileHandle& output, const char* data,
               std::size_t size);

}  // namespace htmlbatch
