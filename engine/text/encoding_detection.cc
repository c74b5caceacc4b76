#include "encoding_detection.h"

#include <unicode/ucsdet.h>

#include <memory>

#include "big5_plausibility.h"
#include "encoding_label.h"

namespace htmlbatch {
namespace {

struct DetectorCloser {
  void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};
using Detector = std::unique_ptr<UCharsetDetector, DetectorCloser>;

// The detector's CJK picks, and how the engine reads each: GB18030 pages seen in practice are GBK
// (GB2312 among it) and written back as such; Shift_JIS and EUC-KR as browsers read them.
struct CjkPick {
  std::string_view detected;
  std::string_view codec;
};
constexpr CjkPick kCjkPicks[] = {
    {"Big5", "CP950"},    {"GB18030", "GBK"},  {"Shift_JIS", "CP932"},
    {"EUC-JP", "EUC-JP"}, {"EUC-KR", "CP949"},
};

// The confidence ICU gives every double-byte set that a sample of ten or fewer double-byte
// characters does not rule out: no evidence for the set, only none against it.
constexpr int32_t kNoEvidence = 10;

// Picks that cannot be right for a page that reaches the detector, which is not valid UTF-8 and
// has no byte-order mark; the detector names them only for a sample cut from the page's start.
bool isUnicodePick(std::string_view name) {
  return name.starts_with("UTF-") || name.starts_with("ISO-2022");
}

}  // namespace

DetectedEncoding detectEncoding(std::string_view sample, bool cut, TextCodec& cp950) {
  DetectedEncoding result;
  UErrorCode status = U_ZERO_ERROR;
  Detector detector(ucsdet_open(&status));
  if (U_FAILURE(status)) return result;
  // The page's markup is part of what the detector weighs: its input filter, which drops what
  // looks like tags, is off.
  ucsdet_enableInputFilter(detector.get(), false);
  ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
  const UCharsetMatch* match = ucsdet_detect(detector.get(), &status);
  if (U_FAILURE(status) || !match) return result;
  const char* name = ucsdet_getName(match, &status);
  const int32_t confidence = ucsdet_getConfidence(match, &status);
  if (U_FAILURE(status) || !name) return result;
  result.detection = {name, confidence};

  const std::string_view picked = name;
  std::string_view cjkCodec;
  for (const CjkPick& cjk : kCjkPicks) {
    if (cjk.detected == picked) cjkCodec = cjk.codec;
  }
  // A CJK pick with evidence is taken. One without (a page of a character or two) is weighed like
  // any other pick.
  if (!cjkCodec.empty() && confidence > kNoEvidence) {
    result.codec = cjkCodec;
    result.reason = EncodingReason::kDetected;
    return result;
  }
  if (isUnicodePick(picked) || readAsBig5(sample, cut, cp950).plausible()) return result;
  // A Latin, Cyrillic, Greek, ... pick: read as browsers read its label (ISO-8859-1 as
  // windows-1252); a set the codecs cannot read (an EBCDIC one) leaves the default.
  result.codec = cjkCodec.empty() ? encodingForDeclaredLabel(picked) : std::string(cjkCodec);
  if (!result.codec.empty()) result.reason = EncodingReason::kDetected;
  return result;
}

}  // namespace htmlbatch
