// Why a file was read in the encoding it was read in, as the engine reports it to a front end.
#pragma once

namespace htmlbatch {

enum class EncodingReason {
  kNone,           // the file was not read
  kByteOrderMark,  // its byte-order mark
  kGiven,          // the encoding the user gave for every file
  kDeclared,       // a declaration in its first bytes (<meta charset>, Content-Type, <?xml?>)
  kLocale,         // the locale's legacy character set
  kValidUtf8,      // the whole file is valid UTF-8
  kDefault,        // none of these: the fallback character set
};

// A short English phrase for the reason, e.g. "declared" or "valid UTF-8".
const char* describe(EncodingReason reason);

}  // namespace htmlbatch
