// Decides the encoding a file is read and written in, from its first bytes and the policy, in this
// order: a byte-order mark (written back as it was); the encoding the user gave; a declaration in
// the page's first bytes (see html_prescan.h); the locale's legacy character set; else a tentative
// UTF-8 reading that falls back to CP950 when the file turns out not to be UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "encoding_policy.h"
#include "encoding_reason.h"
#include "html_prescan.h"

namespace htmlbatch {

struct EncodingChoice {
  std::string codec;           // a name for makeCodec()
  std::size_t bomLength = 0;   // bytes of byte-order mark at the start, copied to the output
  bool tentativeUtf8 = false;  // true: read strictly as UTF-8, and on failure as kFallbackCharset
  // Why; kValidUtf8 for the tentative reading, which becomes kDefault when it falls back.
  EncodingReason reason = EncodingReason::kValidUtf8;
};

// head holds the file's first bytes, up to kDeclarationScanLength of them.
EncodingChoice chooseEncoding(std::string_view head, const EncodingPolicy& policy);

}  // namespace htmlbatch
