// makeCodec (declared with the TextCodec interface) builds the codecs: the one unit that knows
// every implementation, so the interface itself depends on none of them.
#include "legacy_codec.h"
#include "text_codec.h"
#include "unicode_codecs.h"

namespace htmlbatch {

std::unique_ptr<TextCodec> makeCodec(std::string_view name, bool strictUtf8) {
  if (name == "UTF-8") return std::make_unique<Utf8Codec>(strictUtf8);
  if (name == "UTF-16LE") return std::make_unique<Utf16Codec>(false);
  if (name == "UTF-16BE") return std::make_unique<Utf16Codec>(true);
  return LegacyCodec::open(name);
}

}  // namespace htmlbatch
