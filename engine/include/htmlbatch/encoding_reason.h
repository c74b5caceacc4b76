// Why a file was read in the encoding it was read in, as the engine reports it to a front end.
#pragma once

#include <string>

namespace htmlbatch {

enum class EncodingReason {
  kNone,           // the file was not read
  kByteOrderMark,  // its byte-order mark
  kGiven,          // the encoding the user gave for every file
  kDeclared,       // a declaration in its first bytes (<meta charset>, Content-Type, <?xml?>)
  kLocale,         // the locale's legacy character set
  kValidUtf8,      // the whole file is valid UTF-8
  kDetected,       // the encoding detector's pick for a page that is not valid UTF-8
  kDefault,        // none of these: the fallback character set
};

// What the encoding detector said about a page that declares no encoding and is not valid UTF-8:
// the character set it named (as it names it, e.g. "GB18030", "ISO-8859-1") and how sure it was,
// whether or not that was taken. Empty when the detector was not asked or named nothing.
struct EncodingDetection {
  std::string charset;
  int confidence = 0;  // 0 to 100
};

// A short English phrase for the reason, e.g. "declared" or "valid UTF-8".
const char* describe(EncodingReason reason);

// The phrase with what the detector said, e.g. "detected: GB18030, confidence 62", or for a
// default that overruled it "default; detected ISO-8859-1, confidence 30, but it reads as Big5".
std::string describe(EncodingReason reason, const EncodingDetection& detection);

}  // namespace htmlbatch
