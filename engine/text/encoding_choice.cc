#include "encoding_choice.h"

#include "html_prescan.h"

namespace htmlbatch {

EncodingChoice chooseEncoding(std::string_view head, const EncodingPolicy& policy) {
  using enum EncodingReason;
  if (head.starts_with("\xEF\xBB\xBF")) return {"UTF-8", 3, false, kByteOrderMark};
  if (head.starts_with("\xFF\xFE")) return {"UTF-16LE", 2, false, kByteOrderMark};
  if (head.starts_with("\xFE\xFF")) return {"UTF-16BE", 2, false, kByteOrderMark};
  if (!policy.givenEncoding.empty()) return {policy.givenEncoding, 0, false, kGiven};
  // A page declared as UTF-8 is read as UTF-8 even where it is not: bytes that do not decode are
  // carried through unchanged.
  std::string declared = prescanDeclaredEncoding(head.substr(0, kDeclarationScanLength));
  if (!declared.empty()) return {std::move(declared), 0, false, kDeclared};
  if (!policy.legacyCharset.empty()) return {policy.legacyCharset, 0, false, kLocale};
  return {"UTF-8", 0, true, kValidUtf8};
}

}  // namespace htmlbatch
