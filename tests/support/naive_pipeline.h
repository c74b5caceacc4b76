// A second, deliberately plain implementation of the four line edits, written from their rules
// with 1-based character positions (Left, from, find), to compare the line pipeline against on
// random or fuzzed input. Lines are engine text (see internal_text.h); the options' texts are
// valid UTF-8, as typed by a user.
#pragma once

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <string>

#include "conversion_options.h"

namespace htmlbatch::testing {

using Chars = std::u32string;

// Lenient: a lone-surrogate unit (an undecodable byte) decodes like any 3-byte sequence. A
// sequence cut short by the end of the text takes what is there.
inline Chars naiveDecode(const std::string& s) {
  Chars out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len && i + k < s.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

inline std::string naiveEncode(const Chars& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// First position of t in s from position 1, 0 when absent.
inline std::size_t naiveFind(const Chars& s, const Chars& t) {
  for (std::size_t p = 1; p + t.size() <= s.size() + 1; ++p) {
    if (s.compare(p - 1, t.size(), t) == 0) return p;
  }
  return 0;
}
inline Chars naiveLeft(const Chars& s, std::size_t k) { return s.substr(0, std::min(k, s.size())); }
inline Chars naiveFrom(const Chars& s, std::size_t k) {
  return k > s.size() ? Chars() : s.substr(k - 1);
}

inline Chars naiveTrimSpaces(const Chars& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == U' ') ++a;
  while (b > a && s[b - 1] == U' ') --b;
  return s.substr(a, b - a);
}

// Each character lower-cased on its own by the C.UTF-8 locale's rule (ASCII only without it).
inline Chars naiveLower(const Chars& s) {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  Chars out = s;
  for (char32_t& c : out) {
    if (c >= U'A' && c <= U'Z') {
      c = c - U'A' + U'a';
    } else if (c >= 0x80 && c <= 0x10FFFF && loc != static_cast<locale_t>(0)) {
      c = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
    }
  }
  return out;
}

struct NaivePipeline {
  const ConversionOptions& o;
  int uncommentState = 0;
  int stripState = 0;

  void restore(Chars& line) {
    const Chars open = U"<!--", close = U"-->";
    if (uncommentState == 0) {
      const std::size_t p = naiveFind(line, open);
      if (p == 0) return;
      if (naiveFind(line, naiveDecode(o.restoreKeyword)) == 0) return;
      line = naiveLeft(line, p - 1) + naiveFrom(line, p + 4);
      const std::size_t e = naiveFind(line, close);
      if (e == 0) {
        uncommentState = 1;
        return;
      }
      if (e > p) line = naiveLeft(line, e - 1) + naiveFrom(line, e + 3);
    } else {
      const std::size_t e = naiveFind(line, close);
      if (e == 0) return;
      line = naiveLeft(line, e - 1) + naiveFrom(line, e + 3);
      uncommentState = 0;
    }
  }

  void replace(Chars& line) {
    for (const ReplacePair& pair : o.replacePairs) {
      const Chars search = naiveDecode(pair.search);
      const std::size_t p = naiveFind(line, search);
      if (p > 0 && !naiveTrimSpaces(search).empty()) {
        line = naiveLeft(line, p - 1) + naiveDecode(pair.replacement) +
               naiveFrom(line, p + search.size());
      }
    }
  }

  void insert(Chars& line) {
    const Chars anchor = naiveDecode(o.anchor);
    const std::size_t p = o.anchorCaseSensitive ? naiveFind(line, anchor)
                                                : naiveFind(naiveLower(line), naiveLower(anchor));
    if (p == 0) return;
    const Chars text = naiveDecode(o.insertText);
    if (o.insertBefore) {
      line = naiveLeft(line, p - 1) + text + naiveFrom(line, p);
    } else if (o.insertAfter) {
      const std::size_t a = anchor.size();
      line = naiveLeft(line, p - 1 + a) + text + naiveFrom(line, p + a);
    }
  }

  void remove(Chars& line) {
    const Chars open = U"<!--", close = U"-->";
    if (stripState == 0) {
      const std::size_t p = naiveFind(line, open);
      const std::size_t c = naiveFind(line, close);
      if (p > 0 && c == 0) {
        line = naiveLeft(line, p - 1);
        stripState = 1;
      } else if (p > 0 && c > 0) {
        if (c > p) line = naiveLeft(line, p - 1) + naiveFrom(line, c + 3);
      }
    } else {
      const std::size_t e = naiveFind(line, close);
      if (e > 0) {
        line = naiveFrom(line, e + 3);
        stripState = 0;
      } else {
        line.clear();
      }
    }
  }

  // The line after every active edit, in the pipeline's order.
  std::string apply(const std::string& text) {
    Chars line = naiveDecode(text);
    if (o.restoreActive()) restore(line);
    if (o.replaceEnabled) replace(line);
    if (o.insertActive()) insert(line);
    if (o.removeCommentContent) remove(line);
    return naiveEncode(line);
  }
};

}  // namespace htmlbatch::testing
