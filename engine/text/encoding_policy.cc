/*
 * Reads the locale's character set into an EncodingPolicy and converts text between it and UTF-8
 * with iconv. fromLocale sets legacyCharset only for a codeset other than UTF-8 or ASCII;
 * fileSystemName and textAsUtf8 convert through convertCharset and pass text through unchanged
 * when legacyCharset is empty.
 */
#include "encoding_policy.h"

#include <iconv.h>
#include <langinfo.h>

#include <string_view>

#include "utf8_text.h"

namespace htmlbatch {

EncodingPolicy EncodingPolicy::fromLocale() {
  EncodingPolicy policy;
  const char* codeset = ::nl_langinfo(CODESET);
  const std::string_view name = codeset ? codeset : "";
  // A UTF-8 locale, and the C/POSIX locale (whose codeset glibc calls ANSI_X3.4-1968), are not
  // legacy: there the file's own bytes decide between UTF-8 and the CP950 fallback.
  if (!name.empty() && name != "UTF-8" && name != "utf8" && name != "ANSI_X3.4-1968" &&
      name != "ASCII" && name != "US-ASCII") {
    policy.legacyCharset = std::string(name);
  }
  return policy;
}

bool convertCharset(std::string_view text, const char* from, const char* to, std::string* out) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // The buffer is sized at four bytes per input byte plus eight; whatever is left unused is cut
  // off below.
  out->assign(text.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = out->data();
  std::size_t outLeft = out->size();
  // The second call, with no input, flushes any shift state still pending into the output.
  const bool ok = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                  ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  ::iconv_close(cd);
  // Runs on failure too, so out keeps the part that was converted before iconv stopped.
  out->resize(out->size() - outLeft);
  return ok;
}

std::string EncodingPolicy::fileSystemName(std::string_view utf8) const {
  std::string converted;
  // A name that cannot be converted keeps its UTF-8 bytes, so the caller always gets a name.
  if (legacyCharset.empty() || utf8.empty() ||
      !convertCharset(utf8, "UTF-8", legacyCharset.c_str(), &converted)) {
    return std::string(utf8);
  }
  return converted;
}

bool EncodingPolicy::textAsUtf8(std::string_view localeText, std::string* utf8) const {
  if (legacyCharset.empty()) {
    utf8->assign(localeText);
    // The text is copied as is, and the result is true only when its whole length counts as valid
    // UTF-8.
    return validUtf8Prefix(localeText) == localeText.size();
  }
  return convertCharset(localeText, legacyCharset.c_str(), "UTF-8", utf8);
}

}  // namespace htmlbatch
