// Decides the encoding a file is read and written in, from its first bytes and the policy: a
// byte-order mark decides (and is written back); else the locale's legacy character set; else a
// tentative UTF-8 reading that falls back to CP950 when the file turns out not to be UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "encoding_policy.h"

namespace htmlbatch {

struct EncodingChoice {
  std::string codec;           // a name for makeCodec()
  std::size_t bomLength = 0;   // bytes of byte-order mark at the start, copied to the output
  bool tentativeUtf8 = false;  // true: read strictly as UTF-8, and on failure as kFallbackCharset
};

// firstBytes holds up to the first four bytes of the file.
EncodingChoice chooseEncoding(std::string_view firstBytes, const EncodingPolicy& policy);

}  // namespace htmlbatch
