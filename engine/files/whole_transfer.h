// Writes through the file-system seam that do not stop at a short transfer. The seam may move
// fewer bytes than asked (a pipe, a network file system, a signal, a test's wrapper); what must be
// whole, such as a buffer of an output, goes through this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file_system.h"

namespace htmlbatch {

// Writes all size bytes, writing again after every short write. Returns 0, or the errno value of
// the write that failed (EIO for a write that moved nothing and gave no reason).
int writeFully(FileSystem& fileSystem, const FileHandle& output, const char* data,
               std::size_t size);

}  // namespace htmlbatch
