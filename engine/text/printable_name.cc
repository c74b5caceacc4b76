/*
 * Escapes a name onto one printable line: backslash, newline, tab and return as two-character
 * escapes, other control bytes and 0x7F as \xNN (0x01 gives \x01), other bytes unchanged.
 */
#include "printable_name.h"

#include <cstdio>

namespace htmlbatch {

std::string printableName(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (b < 0x20 || b == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", b);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace htmlbatch
