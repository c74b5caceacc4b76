// How a line of a file ended: the terminator the line reader found, which the output writer gives
// back when lines keep their own ends.
#pragma once

#include <string_view>

namespace htmlbatch {

enum class LineEnd {
  kNone,  // the last line of a file that does not end with a terminator
  kCr,
  kLf,  // only where a line feed alone ends a line
  kCrLf,
};

// The terminator as text: "", "\r", "\n" or "\r\n".
constexpr std::string_view lineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::kCr:
      return "\r";
    case LineEnd::kLf:
      return "\n";
    case LineEnd::kCrLf:
      return "\r\n";
    case LineEnd::kNone:
      break;
  }
  return "";
}

}  // namespace htmlbatch
