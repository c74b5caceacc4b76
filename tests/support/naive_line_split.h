// A plain line splitter for tests and fuzz targets to compare the engine against: a line ends at a
// CR unit, or at CR LF, and the terminator is not part of it; LF alone stays in the line, or ends
// it too when lfEndsLines is set; the last line needs no terminator. In UTF-16 the units are two
// bytes, counted from the start of the line, and an odd byte at the end of the file belongs to the
// last line. Which of the two a LineEnds rule gives a page is naiveLfEndsLines().
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion_options.h"

namespace htmlbatch::testing {

// Whether LF ends the lines of a page (its bytes after any byte-order mark) under rule: always
// with kAny, never with kCr; with kAuto when some unit is an LF and none is a CR.
inline bool naiveLfEndsLines(std::string_view bytes, int unitSize, bool bigEndian, LineEnds rule) {
  if (rule != LineEnds::kAuto) return rule == LineEnds::kAny;
  bool lf = false;
  const std::size_t u = static_cast<std::size_t>(unitSize);
  for (std::size_t p = 0; p + u <= bytes.size(); p += u) {
    const auto low = static_cast<unsigned char>(bytes[u == 1 || bigEndian ? p + u - 1 : p]);
    const auto high = u == 1 ? 0 : static_cast<unsigned char>(bytes[bigEndian ? p : p + 1]);
    if (high != 0) continue;
    if (low == '\r') return false;
    if (low == '\n') lf = true;
  }
  return lf;
}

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
