/*
 * Finds where each line ends in a piece of bytes. For single-byte and UTF-8 pages it looks for the
 * byte LF. For UTF-16 it steps through two-byte units and carries a unit cut between pieces over
 * into the next call.
 */
#include "line_cutter.h"

#include <cstring>

namespace htmlbatch {

LineCutter::LineCutter(const std::string& encoding)
    : utf16_(encoding == "UTF-16LE" || encoding == "UTF-16BE"),
      bigEndian_(encoding == "UTF-16BE") {}

std::size_t LineCutter::next(std::string_view bytes, bool* endsLine) {
  if (!utf16_) {
    const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
    if (!lf) return bytes.size();
    *endsLine = true;
    // The returned length includes the LF itself.
    return static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
  }
  const auto isLf = [this](unsigned char first, unsigned char second) {
    return bigEndian_ ? first == 0 && second == '\n' : first == '\n' && second == 0;
  };
  std::size_t i = 0;
  // The first byte of bytes completes the unit the last piece cut in two. For example, a
  // little-endian piece ending in 0x0A followed by a piece starting with 0x00 ends the line after
  // 1 byte. Scanning then goes on from 1 to stay on unit boundaries.
  if (halfUnit_) {
    halfUnit_ = false;
    i = 1;
    if (isLf(firstByte_, static_cast<unsigned char>(bytes[0]))) {
      *endsLine = true;
      return 1;
    }
  }
  for (; i + 1 < bytes.size(); i += 2) {
    if (isLf(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]))) {
      *endsLine = true;
      return i + 2;
    }
  }
  // An odd byte is left at the end: it is kept as the first half of the next unit, and the stretch
  // ends without a line end.
  if (i < bytes.size()) {
    halfUnit_ = true;
    firstByte_ = static_cast<unsigned char>(bytes[i]);
  }
  return bytes.size();
}

}  // namespace htmlbatch
