#include "detection_sample.h"

#include <algorithm>
#include <cstdint>

#include "encoding_detection.h"

namespace htmlbatch {
namespace {

// ASCII kept before the first byte that is not, so that the word it stands in is whole.
constexpr std::uint64_t kLeadingContext = 256;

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

}  // namespace

bool readDetectionSample(FileSystem& fileSystem, const FileHandle& source, std::string* sample,
                         bool* cut) {
  // Find the first byte that is not ASCII: the page's text starts about there.
  std::uint64_t offset = 0;
  for (;;) {
    if (!readAt(fileSystem, source, offset, kDetectionSampleLength, sample)) return false;
    const auto high = std::find_if(sample->begin(), sample->end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (high != sample->end()) {
      offset += static_cast<std::uint64_t>(high - sample->begin());
      break;
    }
    if (sample->size() < kDetectionSampleLength) {  // all ASCII to the end
      *cut = false;
      return true;
    }
    offset += kDetectionSampleLength;
  }
  // Everything before that byte is ASCII, so the sample starts on a character wherever it starts.
  offset -= std::min(offset, kLeadingContext);
  if (!readAt(fileSystem, source, offset, kDetectionSampleLength, sample)) return false;
  *cut = sample->size() == kDetectionSampleLength;  // a full sample may have more after it
  return true;
}

}  // namespace htmlbatch
