#include "legacy_codec.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "internal_text.h"
#include "utf8_text.h"

namespace htmlbatch {
namespace {

constexpr const char* kUnicodeSide = "UTF-32LE";

// Bytes below this never continue a double-byte character in the supported character sets (their
// trail bytes start at 0x40); a lead byte followed by one of them (a line end, a space, a digit) is
// carried alone and the next byte is read afresh.
constexpr unsigned char kLowestTrailByte = 0x40;

// The encodedBmp_ entry of a known form: the length in the top byte, the bytes below it, first
// byte lowest.
inline std::uint32_t packedEntry(const unsigned char* bytes, std::size_t length) {
  auto packed = static_cast<std::uint32_t>(length) << 24;
  for (std::size_t k = 0; k < length; ++k)
    packed |= static_cast<std::uint32_t>(bytes[k]) << (8 * k);
  return packed;
}

// A rows_ entry whose character lies beyond the BMP holds kBeyondBmp | its code point.
constexpr std::int32_t kBeyondBmp = 4 << 24;

// The rows_ entry of a pair that decodes to cp: a BMP character as the bytes of its UTF-8, packed
// like an encodedBmp_ entry, so decode writes it with one store; one beyond the BMP (four bytes of
// UTF-8, too many to pack with their length) as kBeyondBmp | cp. A pair that does not decode keeps
// its negative entry.
inline std::int32_t pairEntry(std::int32_t cp) {
  if (cp < 0) return cp;
  if (cp >= 0x10000) return kBeyondBmp | cp;
  unsigned char utf8[4];
  char* end = reinterpret_cast<char*>(utf8);
  putUtf8(end, static_cast<std::uint32_t>(cp));
  return static_cast<std::int32_t>(
      packedEntry(utf8, static_cast<std::size_t>(end - reinterpret_cast<char*>(utf8))));
}

void appendCharacterReference(std::string& out, std::uint32_t codePoint) {
  out += "&#";
  out += std::to_string(codePoint);
  out += ';';
}

}  // namespace

std::unique_ptr<LegacyCodec> LegacyCodec::open(std::string_view charset) {
  const std::string name(charset);
  iconv_t to = ::iconv_open(kUnicodeSide, name.c_str());
  if (to == reinterpret_cast<iconv_t>(-1)) return nullptr;
  iconv_t from = ::iconv_open(name.c_str(), kUnicodeSide);
  if (from == reinterpret_cast<iconv_t>(-1)) {
    ::iconv_close(to);
    return nullptr;
  }
  return std::unique_ptr<LegacyCodec>(new LegacyCodec(name, to, from));
}

LegacyCodec::LegacyCodec(std::string name, iconv_t toUnicode, iconv_t fromUnicode)
    : name_(std::move(name)),
      toUnicode_(toUnicode),
      fromUnicode_(fromUnicode),
      encodedBmp_(0x10000, 0) {
  asciiIsAscii_ = true;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    single_[b] = decodeSequence(&byte, 1);
    if (b < 0x80 && single_[b] != b) asciiIsAscii_ = false;
  }
  // Surrogates are no characters: their entries say so from the start, so a raw-byte unit (ED
  // B0..B3 xx, a surrogate's form) never finds an encoded form in a run of three-byte characters.
  std::fill(encodedBmp_.begin() + 0xD800, encodedBmp_.begin() + 0xE000, 1u);
}

LegacyCodec::~LegacyCodec() {
  ::iconv_close(toUnicode_);
  ::iconv_close(fromUnicode_);
}

std::string LegacyCodec::encodeWithIconv(std::uint32_t codePoint) {
  unsigned char in[4] = {
      static_cast<unsigned char>(codePoint), static_cast<unsigned char>(codePoint >> 8),
      static_cast<unsigned char>(codePoint >> 16), static_cast<unsigned char>(codePoint >> 24)};
  char buffer[16];
  char* inPtr = reinterpret_cast<char*>(in);
  std::size_t inLeft = sizeof in;
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  ::iconv(fromUnicode_, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(fromUnicode_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
      ::iconv(fromUnicode_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return {};
  }
  return std::string(buffer, outPtr);
}

std::int32_t LegacyCodec::decodeSequence(const unsigned char* bytes, std::size_t length) {
  char* inPtr = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
  std::size_t inLeft = length;
  std::uint32_t units[4];
  char* outPtr = reinterpret_cast<char*>(units);
  std::size_t outLeft = sizeof units;
  ::iconv(toUnicode_, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(toUnicode_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return errno == EINVAL ? kIncomplete : kInvalid;
  }
  if (::iconv(toUnicode_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return kInvalid;
  }
  const std::size_t produced = (sizeof units - outLeft) / 4;
  if (produced != 1) return kNoRoundTrip;  // a shift sequence, or several characters
  const std::uint32_t cp = units[0];
  // Code points that the engine keeps for itself (lone surrogates) never come from a file.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kNoRoundTrip;
  const std::string back = encodeWithIconv(cp);
  if (back.size() != length || std::memcmp(back.data(), bytes, length) != 0) return kNoRoundTrip;
  // The encoded form is known now: encoding the character later needs no call of iconv.
  if (cp < 0x10000 && length <= 3 && encodedBmp_[cp] == 0) {
    encodedBmp_[cp] = packedEntry(bytes, length);
  }
  return static_cast<std::int32_t>(cp);
}

std::int32_t LegacyCodec::pair(unsigned char lead, unsigned char trail) {
  auto& slot = rows_[lead];
  if (!slot) {
    slot = std::make_unique<std::array<std::int32_t, 256>>();
    slot->fill(kNotLookedUp);
  }
  std::int32_t& entry = (*slot)[trail];
  if (entry == kNotLookedUp) {
    const unsigned char bytes[2] = {lead, trail};
    entry = pairEntry(decodeSequence(bytes, 2));
  }
  return entry;
}

namespace {

// Length of the run of ASCII bytes at s, looking at eight bytes at a time.
inline std::size_t asciiRun(const unsigned char* s, std::size_t n) {
  std::size_t i = 0;
  while (i + 8 <= n) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < n && s[i] < 0x80) ++i;
  return i;
}

// Copies the run of ASCII bytes at s[i] to d and moves both past it; true when it ends the input.
// With SSE2 sixteen bytes are copied at a time, those after the run too, so d needs room for
// sixteen bytes more than the run: the callers keep room for the rest of the input and more.
inline bool copyAsciiRun(const unsigned char* s, std::size_t n, std::size_t& i, char*& d) {
#if defined(__SSE2__)
  while (i + 16 <= n) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), chunk);
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(chunk));
    if (high != 0) {
      const auto run = static_cast<std::size_t>(std::countr_zero(high));
      d += run;
      i += run;
      return false;
    }
    d += 16;
    i += 16;
  }
#endif
  const std::size_t run = asciiRun(s + i, n - i);
  std::memcpy(d, s + i, run);
  d += run;
  i += run;
  return i == n;
}

// Writes the bytes of an encodedBmp_ entry of a known form at d (room for four bytes) and moves d
// past them.
inline void putPacked(char*& d, std::uint32_t entry) {
  const unsigned length = entry >> 24;
  if constexpr (std::endian::native == std::endian::little) {
    // One store: the bytes in order, then the length byte, which the next write covers or the
    // final size cuts off.
    std::memcpy(d, &entry, 4);
  } else {
    for (unsigned k = 0; k < length; ++k) d[k] = static_cast<char>((entry >> (8 * k)) & 0xFF);
  }
  d += length;
}

// Writes the text of a rows_ entry of a character at d (room for four bytes) and moves d past it.
inline void putPairText(char*& d, std::int32_t entry) {
  if (entry < kBeyondBmp) {
    putPacked(d, static_cast<std::uint32_t>(entry));
  } else {
    putUtf8(d, static_cast<std::uint32_t>(entry & ~kBeyondBmp));
  }
}

}  // namespace

bool LegacyCodec::decode(std::string_view bytes, std::string& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  // No byte grows to more than three bytes of text, so the text is written straight into place.
  const std::size_t start = out.size();
  out.resize(start + 3 * n);
  char* const base = out.data();
  char* d = base + start;
  std::size_t i = 0;
  while (i < n) {
    if (asciiIsAscii_ && copyAsciiRun(s, n, i, d)) break;
    const unsigned char b = s[i];
    const std::int32_t one = single_[b];
    if (one >= 0) {
      putUtf8(d, static_cast<std::uint32_t>(one));
      ++i;
      continue;
    }
    if (one != kIncomplete || i + 1 >= n) {
      putRawByte(d, b);
      ++i;
      continue;
    }
    const unsigned char t = s[i + 1];
    const auto* rowOfLead = rows_[b].get();
    std::int32_t two = rowOfLead ? (*rowOfLead)[t] : kNotLookedUp;
    if (two == kNotLookedUp) two = pair(b, t);
    if (two >= 0) {
      putPairText(d, two);
      i += 2;
      // Text of double-byte characters one after another, without the checks between them. Only
      // a byte that may start a pair has a row (pair makes it), so a row found is a lead byte.
      while (i + 1 < n) {
        const auto* rowOfNext = rows_[s[i]].get();
        if (!rowOfNext) break;
        const std::int32_t next = (*rowOfNext)[s[i + 1]];
        if (next < 0) break;
        putPairText(d, next);
        i += 2;
      }
      continue;
    }
    if (two == kIncomplete) {
      // Three- and four-byte sequences (GB18030, EUC-JP, EUC-TW) are rare: ask iconv each time.
      std::size_t length = 0;
      std::int32_t cp = kInvalid;
      for (std::size_t len = 3; len <= 4 && i + len <= n; ++len) {
        cp = decodeSequence(s + i, len);
        if (cp != kIncomplete) {
          length = len;
          break;
        }
      }
      if (cp >= 0) {
        putUtf8(d, static_cast<std::uint32_t>(cp));
        i += length;
      } else if (cp == kNoRoundTrip) {
        for (std::size_t k = 0; k < length; ++k) putRawByte(d, s[i + k]);
        i += length;
      } else {
        putRawByte(d, b);
        ++i;
      }
      continue;
    }
    // A pair that does not decode, or would not come back as is. Its trail byte is kept with it
    // (so an ASCII letter in trail position never matches a search), unless it cannot be a trail.
    putRawByte(d, b);
    ++i;
    if (two == kNoRoundTrip || t >= kLowestTrailByte) {
      putRawByte(d, t);
      ++i;
    }
  }
  out.resize(static_cast<std::size_t>(d - base));
  return true;
}

void LegacyCodec::appendEncoded(std::string& out, std::uint32_t cp) {
  if (cp < 0x10000) {
    std::uint32_t& entry = encodedBmp_[cp];
    if (entry == 0) {
      const std::string bytes = encodeWithIconv(cp);
      entry = 1;
      if (!bytes.empty() && bytes.size() <= 3) {
        entry = packedEntry(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      } else if (bytes.size() > 3) {
        entry = 2;  // a four-byte form (GB18030): kept with the characters beyond the BMP
      }
    }
    if (entry == 1) {
      appendCharacterReference(out, cp);
      return;
    }
    if (entry != 2) {
      char bytes[4];
      char* end = bytes;
      putPacked(end, entry);
      out.append(bytes, end);
      return;
    }
  }
  auto it = encodedOther_.find(cp);
  if (it == encodedOther_.end()) it = encodedOther_.emplace(cp, encodeWithIconv(cp)).first;
  if (it->second.empty()) {
    appendCharacterReference(out, cp);
  } else {
    out += it->second;
  }
}

void LegacyCodec::encode(std::string_view text, std::string& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // Written straight into place. Before each character that is not ASCII there is room for it and
  // for the rest of the text as ASCII, which copyAsciiRun writes without looking; the room grows
  // with what is left of this text, never with what the output held before, so a long output is
  // not cleared again and again.
  std::size_t start = out.size();
  out.resize(start + n + 32);
  char* d = out.data() + start;
  char* end = out.data() + out.size();
  std::size_t i = 0;
  auto makeRoom = [&](std::size_t more) {
    const std::size_t used = static_cast<std::size_t>(d - out.data());
    out.resize(used + more + 2 * (n - i) + 64);
    d = out.data() + used;
    end = out.data() + out.size();
  };
  while (i < n) {
    if (asciiIsAscii_ && copyAsciiRun(s, n, i, d)) break;
    if (static_cast<std::size_t>(end - d) < (n - i) + 16) makeRoom(0);
    const unsigned char c = s[i];
    if (c < 0x80 && single_[c] == c) {
      *d++ = static_cast<char>(c);
      ++i;
      continue;
    }
    unsigned char byte;
    if (c == 0xED && isRawByteUnit(text, i, &byte)) {
      *d++ = static_cast<char>(byte);
      i += 3;
      continue;
    }
    std::size_t length;
    std::uint32_t cp;
    if (c >= 0xE0 && c < 0xF0 && i + 2 < n) {  // the common three-byte form, read in place
      cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
      length = 3;
    } else {
      cp = readCodePoint(text, i, &length);
    }
    i += length;
    if (cp < 0x10000) {
      // Fast path: a BMP character whose bytes are known already.
      const std::uint32_t entry = encodedBmp_[cp];
      if (entry > 2) {
        putPacked(d, entry);
        // Text of three-byte characters one after another (CJK), without the checks between
        // them: a raw-byte unit has no encoded form and ends the run, and none writes more bytes
        // than it takes, so the room made for the rest of the text still holds.
        const std::uint32_t* const encoded = encodedBmp_.data();
        while (i + 2 < n && s[i] >= 0xE0 && s[i] < 0xF0) {
          const std::uint32_t next =
              encoded[((s[i] & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu)];
          if (next <= 2) break;
          putPacked(d, next);
          i += 3;
        }
        continue;
      }
    }
    // Slow path: ask iconv once, or write a character reference (a few bytes, held in the string
    // itself).
    std::string piece;
    appendEncoded(piece, cp);
    if (static_cast<std::size_t>(end - d) < piece.size() + (n - i) + 16) makeRoom(piece.size());
    std::memcpy(d, piece.data(), piece.size());
    d += piece.size();
  }
  out.resize(static_cast<std::size_t>(d - out.data()));
}

}  // namespace htmlbatch
