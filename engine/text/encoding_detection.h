// The encoding of a page that has no byte-order mark, names no encoding and is not valid UTF-8,
// as a statistical detector (ICU's) reads a sample of it. A CJK encoding it names with evidence is
// taken. Any other it names, and a CJK one named without evidence (a page of a character or two),
// is taken only when the page is not plausibly Big5 (see big5_plausibility.h): short Big5 pages
// look like Latin text to the detector, and Big5 is the code page the program's users expect.
// Whatever is not taken leaves the page to the CP950 default.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "encoding_reason.h"
#include "text_codec.h"

namespace htmlbatch {

// How much of a page the detector reads, from where its text starts. The detector costs about a
// third of a microsecond per byte; 4 KB of text already settles it on documentation pages, and 16
// KB leaves room for pages whose text is sparse, while a page of hundreds of megabytes costs no
// more than a small one.
inline constexpr std::size_t kDetectionSampleLength = 16 * 1024;

struct DetectedEncoding {
  std::string codec;  // a name for makeCodec(); empty: keep the default (kFallbackCharset)
  // kDetected when codec holds the detector's pick, else kDefault.
  EncodingReason reason = EncodingReason::kDefault;
  EncodingDetection detection;  // what the detector said, taken or not
};

// Runs the detector over sample (at most kDetectionSampleLength bytes, best starting where the
// page's text does). cut says that the sample is the start of a longer page. cp950 is the engine's
// CP950 codec, which judges whether the page reads as Big5. Never fails: a detector that cannot
// run or names nothing usable gives the default.
DetectedEncoding detectEncoding(std::string_view sample, bool cut, TextCodec& cp950);

}  // namespace htmlbatch
