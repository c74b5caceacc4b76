#include "detection_sample.h"

#include <algorithm>
#include <cstdint>

#include "encoding_detection.h"

namespace htmlbatch {
namespace {

// Reads up to length bytes at offset into out; false on an error.
bool readAt(FileSystem& fileSystem, const FileHandle& source, std::uint64_t offset,
            std::size_t length, std::string* out) {
  out->resize(length);
  std::size_t filled = 0;
  while (filled < length) {
    const long n = fileSystem.read(source, out->data() + filled, length - filled, offset + filled);
    if (n < 0) return false;
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  out->resize(filled);
  return true;
}

bool allAscii(const std::string& bytes) {
  return std::none_of(bytes.begin(), bytes.end(),
                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

bool readDetectionSample(FileSystem& fileSystem, const FileHandle& source, std::string* sample,
                         bool* cut) {
  std::uint64_t offset = 0;
  std::string chunk;
  for (;;) {
    if (!readAt(fileSystem, source, offset, kDetectionSampleLength, &chunk)) return false;
    // A page ends with the first chunk shorter than asked for; a full one may go on.
    const bool full = chunk.size() == kDetectionSampleLength;
    if (!full || !allAscii(chunk)) {
      *cut = full;
      *sample = std::move(chunk);
      return true;
    }
    offset += kDetectionSampleLength;
  }
}

}  // namespace htmlbatch
