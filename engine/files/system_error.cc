#include "system_error.h"

#include <cstring>

namespace htmlbatch {

std::string systemErrorText(int err) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not live in buffer.
  const char* text = ::strerror_r(err, buffer, sizeof buffer);
  return text ? text : "unknown error";
}

}  // namespace htmlbatch
