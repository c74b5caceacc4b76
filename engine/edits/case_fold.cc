#include "case_fold.h"

#include <locale.h>
#include <wctype.h>

#include <cstring>

#include "ascii_case.h"
#include "internal_text.h"
#include "utf8_text.h"

namespace htmlbatch {
namespace {

// Stands for a unit of the line that is not a character (an undecodable source byte, held as a
// lone surrogate, or a stray byte): no folded character is ever equal to it.
constexpr char32_t kLineNoChar = 0xFFFFFFFFu;
// The same for the needle, different from kLineNoChar so that two such units never match.
constexpr char32_t kNeedleNoChar = 0xFFFFFFFEu;

// Decodes the character at s[i] and advances i past it. Returns noChar for a unit that is not a
// character: a lone surrogate (the form of an undecodable source byte, skipped whole) or a byte
// that does not start a complete sequence (skipped alone).
char32_t decodeAt(std::string_view s, std::size_t& i, char32_t noChar) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  if (utf8SequenceLength(s, i) > 0) {
    std::size_t length = 0;
    const char32_t cp = readCodePoint(s, i, &length);
    i += length;
    return cp;
  }
  unsigned char byte;
  i += isRawByteUnit(s, i, &byte) ? 3 : 1;
  return noChar;
}

locale_t utf8Locale() {
  // Made once and kept for the life of the process; null when the system lacks it.
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return loc;
}

}  // namespace

char32_t foldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  const locale_t loc = utf8Locale();
  if (loc == static_cast<locale_t>(0)) return c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
}

FoldedNeedle::FoldedNeedle(std::string_view needle) {
  for (std::size_t i = 0; i < needle.size();) {
    const char32_t c = decodeAt(needle, i, kNeedleNoChar);
    folded_.push_back(c == kNeedleNoChar ? c : foldCase(c));
  }
  // The characters beyond ASCII whose lower-case forms are ASCII: U+212A KELVIN SIGN (k) and U+0130
  // LATIN CAPITAL LETTER I WITH DOT ABOVE (i).
  asciiOnly_ = true;
  for (const char32_t c : folded_) asciiOnly_ = asciiOnly_ && c < 0x80 && c != U'k' && c != U'i';
  if (asciiOnly_ && folded_.size() >= 2) {
    for (const unsigned char a : asciiCases(static_cast<unsigned char>(folded_[0]))) {
      for (const unsigned char b : asciiCases(static_cast<unsigned char>(folded_[1]))) {
        starts_.addPair(a, b);
      }
    }
    scanned_ = true;
  }
}

bool FoldedNeedle::asciiMatchesAt(const unsigned char* s, std::size_t from) const {
  for (std::size_t k = from; k < folded_.size(); ++k) {
    if (asciiLower(s[k]) != folded_[k]) return false;
  }
  return true;
}

FoldMatch FoldedNeedle::findIn(std::string_view line) const {
  if (folded_.empty()) return {};
  if (scanned_ && line.size() <= kScanPaysUpTo) {
    const auto* s = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = folded_.size();
    FoldMatch match;
    starts_.visitAll(s, line.size(), 0, [&](std::size_t start) {
      if (line.size() - start < n) return false;
      if (!asciiMatchesAt(s + start, 2)) return true;
      match = {true, start, start + n};
      return false;
    });
    return match;
  }
  const char32_t first = folded_[0];
  // Case mappings change letters only, so when the needle starts with an ASCII character that is
  // not a letter (the "<" of a tag) only that very byte can start a match. An ASCII byte is always
  // a whole character in the line, never part of a longer one, so memchr may jump to it.
  const bool jump = first < 0x80 && !(first >= 'a' && first <= 'z');
  for (std::size_t start = 0; start < line.size();) {
    if (jump) {
      const void* hit =
          std::memchr(line.data() + start, static_cast<int>(first), line.size() - start);
      if (hit == nullptr) return {};
      start = static_cast<std::size_t>(static_cast<const char*>(hit) - line.data());
    }
    if (asciiOnly_) {
      // An ASCII byte of the line is always a whole character, and no other unit holds one.
      const std::size_t n = folded_.size();
      if (line.size() - start < n) return {};
      if (asciiMatchesAt(reinterpret_cast<const unsigned char*>(line.data()) + start, 0)) {
        return {true, start, start + n};
      }
      ++start;
      continue;
    }
    std::size_t i = start;
    char32_t c = decodeAt(line, i, kLineNoChar);
    const std::size_t next = i;
    if (c != kLineNoChar && foldCase(c) == first) {
      std::size_t k = 1;
      while (k < folded_.size() && i < line.size()) {
        c = decodeAt(line, i, kLineNoChar);
        if (c == kLineNoChar || foldCase(c) != folded_[k]) break;
        ++k;
      }
      if (k == folded_.size()) return {true, start, i};
    }
    start = next;
  }
  return {};
}

}  // namespace htmlbatch
