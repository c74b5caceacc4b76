// Small UTF-8 helpers shared by the codecs: validation of a run of bytes and reading or writing one
// code point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace htmlbatch {

// Length of the valid UTF-8 prefix of bytes (stops at the first byte of an invalid or truncated
// sequence). Surrogates, overlong forms and values above U+10FFFF are invalid.
std::size_t validUtf8Prefix(std::string_view bytes);

// Length of the valid UTF-8 sequence that starts at bytes[i], 0 when there is none.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t i);

// Decodes the sequence of engine text at text[i] (valid UTF-8 or a raw-byte unit) and returns its
// code point; *length receives its length in bytes.
std::uint32_t readCodePoint(std::string_view text, std::size_t i, std::size_t* length);

// Writes one code point as UTF-8 at d (room for four bytes) and moves d past it.
inline void putUtf8(char*& d, std::uint32_t cp) {
  if (cp < 0x80) {
    *d++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *d++ = static_cast<char>(0xC0 | (cp >> 6));
    *d++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *d++ = static_cast<char>(0xE0 | (cp >> 12));
    *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *d++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *d++ = static_cast<char>(0xF0 | (cp >> 18));
    *d++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *d++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace htmlbatch
