/*
 * Picks the codec from a leading byte-order mark, then from the policy's legacy character set, and
 * otherwise reads the file tentatively as strict UTF-8.
 */
#include "encoding_choice.h"

namespace htmlbatch {

EncodingChoice chooseEncoding(std::string_view firstBytes, const EncodingPolicy& policy) {
  if (firstBytes.starts_with("\xEF\xBB\xBF")) return {"UTF-8", 3, false};
  if (firstBytes.starts_with("\xFF\xFE")) return {"UTF-16LE", 2, false};
  if (firstBytes.starts_with("\xFE\xFF")) return {"UTF-16BE", 2, false};
  // An empty legacyCharset means the locale is not a legacy one, and only then is UTF-8 tried
  // tentatively.
  if (!policy.legacyCharset.empty()) return {policy.legacyCharset, 0, false};
  return {"UTF-8", 0, true};
}

}  // namespace htmlbatch
