// A plain line splitter for tests and fuzz targets to compare the engine against: a line ends at a
// CR unit, or at CR LF, and the terminator is not part of it; LF alone stays in the line, or ends
// it too when lfEndsLines is set; the last line needs no terminator. In UTF-16 the units are two
// bytes, counted from the start of the line, and an odd byte at the end of the file belongs to the
// last line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace htmlbatch::testing {

struct NaiveLine {
  std::string_view text;        // without terminator
  std::string_view terminator;  // CR, CR LF, LF, or empty for a last line without one
};

inline std::vector<NaiveLine> naiveSplitLines(std::string_view bytes, int unitSize, bool bigEndian,
                                              bool lfEndsLines = false) {
  const std::size_t u = static_cast<std::size_t>(unitSize);
  auto unitIs = [&](std::size_t p, unsigned char c) {
    if (p + u > bytes.size()) return false;
    if (u == 1) return static_cast<unsigned char>(bytes[p]) == c;
    const auto first = static_cast<unsigned char>(bytes[p]);
    const auto second = static_cast<unsigned char>(bytes[p + 1]);
    return bigEndian ? (first == 0 && second == c) : (first == c && second == 0);
  };
  std::vector<NaiveLine> lines;
  std::size_t start = 0;
  std::size_t p = 0;
  while (p + u <= bytes.size()) {
    if (unitIs(p, '\r')) {
      const std::size_t terminatorLength = unitIs(p + u, '\n') ? 2 * u : u;
      lines.push_back({bytes.substr(start, p - start), bytes.substr(p, terminatorLength)});
      p += terminatorLength;
      start = p;
    } else if (lfEndsLines && unitIs(p, '\n')) {
      lines.push_back({bytes.substr(start, p - start), bytes.substr(p, u)});
      p += u;
      start = p;
    } else {
      p += u;
    }
  }
  if (start < bytes.size()) lines.push_back({bytes.substr(start), {}});
  return lines;
}

}  // namespace htmlbatch::testing
