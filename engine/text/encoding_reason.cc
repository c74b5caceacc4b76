/*
 * Turns an EncodingReason into a short text for reports; the second form also tells what the
 * detector named and how confident it was.
 */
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
    case EncodingReason::kDetected:
      return "detected";
    case EncodingReason::kDefault:
      return "default";
  }
  // Reached only by a value outside the listed reasons.
  return "unknown";
}

std::string describe(EncodingReason reason, const EncodingDetection& detection) {
  std::string text = describe(reason);
  if (detection.charset.empty()) return text;
  const std::string said =
      detection.charset + ", confidence " + std::to_string(detection.confidence);
  if (reason == EncodingReason::kDetected) return text + ": " + said;
  // For example, "default; detected windows-1252, confidence 42, not taken".
  if (reason == EncodingReason::kDefault) return text + "; detected " + said + ", not taken";
  // Any other reason leaves the detection out.
  return text;
}

}  // namespace htmlbatch
