// How files are read where their bytes do not decide: the encoding the user gave, which beats a
// page's own declaration; the locale's character set when that is a legacy one (e.g. BIG5 in a
// zh_TW.BIG5 locale), after a declaration; otherwise UTF-8 when the whole file is valid UTF-8,
// else what the encoding detector reads in it (when it is asked to), else Big5 in its Windows form
// (CP950).
#pragma once

#include <string>
#include <string_view>

namespace htmlbatch {

struct EncodingPolicy {
  // iconv name of the locale's legacy character set; empty in a UTF-8, C or POSIX locale.
  std::string legacyCharset;

  // The encoding the user gave for files without a byte-order mark, as encodingForGivenName()
  // returns it; empty when none was given.
  std::string givenEncoding;

  // True (the default): a page that names no encoding and is not valid UTF-8 is shown to the
  // encoding detector before it falls back to CP950. False: it is read as CP950 straight away.
  bool detect = true;

  // Reads the character set of the current LC_CTYPE locale (the program calls setlocale first).
  static EncodingPolicy fromLocale();

  // The file-system bytes of a name typed by the user (UTF-8): converted to the legacy character
  // set when there is one, else unchanged. A name that does not convert is used unchanged.
  std::string fileSystemName(std::string_view utf8) const;

  // A text typed in the locale (a command-line argument), as UTF-8: converted from the legacy
  // character set when there is one, else checked to be UTF-8 already. False when it is not text.
  bool textAsUtf8(std::string_view localeText, std::string* utf8) const;
};

// Converts text between two character sets with the system's converter. False (and out
// unspecified) when a set is unknown or the text does not convert whole.
bool convertCharset(std::string_view text, const char* from, const char* to, std::string* out);

// The fallback for files that are not valid UTF-8 when the locale is not a legacy one.
inline constexpr const char* kFallbackCharset = "CP950";

}  // namespace htmlbatch
