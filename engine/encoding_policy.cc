#include "encoding_policy.h"

#include <iconv.h>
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

std::string EncodingPolicy::fileSystemName(std::string_view utf8) const {
  if (legacyCharset.empty() || utf8.empty()) return std::string(utf8);
  iconv_t cd = ::iconv_open(legacyCharset.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
  std::string out(utf8.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const bool ok = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                  ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  ::iconv_close(cd);
  if (!ok) return std::string(utf8);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace htmlbatch
