#include "encoding_policy.h"

#include <langinfo.h>

#include <string_view>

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

}  // namespace htmlbatch
