/*
 * Converts between file bytes and engine text for UTF-8 and UTF-16. A byte that is not valid text
 * is carried as a raw-byte unit, and encode turns each such unit back into its byte. Strict UTF-8
 * instead fails on any invalid byte. UTF-16 decoding joins surrogate pairs, and encoding splits
 * code points above the BMP back into pairs.
 */
#include "unicode_codecs.h"

#include <cstring>

#include "internal_text.h"
#include "utf8_text.h"

namespace htmlbatch {

// Strict mode accepts only input that is entirely valid UTF-8. Lenient mode accepts anything,
// because bad bytes are carried raw.
bool Utf8Codec::accepts(std::string_view bytes) const {
  return !strict_ || validUtf8Prefix(bytes) == bytes.size();
}

void Utf8Codec::decodeAccepted(std::string_view bytes, std::string& out) {
  if (strict_) {
    out.append(bytes);  // checked to be UTF-8 already: the text is the bytes
  } else {
    decode(bytes, out);
  }
}

bool Utf8Codec::decode(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // validUtf8Prefix stops at the first invalid or truncated sequence, so each pass copies one
    // valid run and then deals with exactly one bad byte.
    const std::size_t valid = validUtf8Prefix(bytes.substr(i));
    out.append(bytes.data() + i, valid);
    i += valid;
    if (i < bytes.size()) {
      if (strict_) return false;
      appendRawByte(out, static_cast<unsigned char>(bytes[i]));
      ++i;
    }
  }
  return true;
}

void Utf8Codec::encode(std::string_view text, std::string& out) {
  // Decoded text is UTF-8 already; only raw-byte units (which start with 0xED) need turning back.
  std::size_t i = 0;
  while (i < text.size()) {
    const void* hit = std::memchr(text.data() + i, 0xED, text.size() - i);
    const std::size_t stop =
        hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
    out.append(text.data() + i, stop - i);
    i = stop;
    if (i < text.size()) {
      unsigned char byte;
      if (isRawByteUnit(text, i, &byte)) {
        out.push_back(static_cast<char>(byte));
        i += 3;
      } else {
        // A 0xED that does not start a raw-byte unit leads an ordinary character; its continuation
        // bytes are copied by the next run.
        out.push_back(text[i]);
        ++i;
      }
    }
  }
}

bool Utf16Codec::decode(std::string_view bytes, std::string& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  auto unitAt = [&](std::size_t i) -> unsigned {
    return bigEndian_ ? (s[i] << 8) | s[i + 1] : s[i] | (s[i + 1] << 8);
  };
  std::size_t i = 0;
  while (i + 2 <= n) {
    const unsigned u = unitAt(i);
    // A high surrogate is joined only when a whole low unit follows, e.g. D83D DE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 4 <= n) {
      const unsigned low = unitAt(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 4;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      // An unpaired surrogate is not text: carry its two bytes.
      appendRawByte(out, s[i]);
      appendRawByte(out, s[i + 1]);
    } else {
      appendUtf8(out, u);
    }
    i += 2;
  }
  if (i < n) appendRawByte(out, s[i]);  // an odd byte at the end of the file
  return true;
}

void Utf16Codec::appendUnit(std::string& out, unsigned unit) const {
  const char hi = static_cast<char>(unit >> 8);
  const char lo = static_cast<char>(unit & 0xFF);
  if (bigEndian_) {
    out.push_back(hi);
    out.push_back(lo);
  } else {
    out.push_back(lo);
    out.push_back(hi);
  }
}

void Utf16Codec::encode(std::string_view text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char byte;
    if (isRawByteUnit(text, i, &byte)) {
      out.push_back(static_cast<char>(byte));
      i += 3;
      continue;
    }
    std::size_t length;
    const std::uint32_t cp = readCodePoint(text, i, &length);
    i += length;
    // For U+1F600, 0xF600 >> 10 = 0x3D gives D83D and 0xF600 & 0x3FF = 0x200 gives DE00.
    if (cp >= 0x10000) {
      appendUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
      appendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      appendUnit(out, cp);
    }
  }
}

}  // namespace htmlbatch
