#include "encoding_reason.h"

namespace htmlbatch {

const char* describe(EncodingReason reason) {
  switch (reason) {
    case EncodingReason::kNone:
      return "not read";
    case EncodingReason::kByteOrderMark:
      return "byte-order mark";
    case EncodingReason::kGiven:
      return "given";
    case EncodingReason::kDeclared:
      return "declared";
    case EncodingReason::kLocale:
      return "locale";
    case EncodingReason::kValidUtf8:
      return "valid UTF-8";
    case EncodingReason::kDefault:
      return "default";
  }
  return "unknown";
}

}  // namespace htmlbatch
