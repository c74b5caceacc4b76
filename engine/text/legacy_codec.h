// The codec for a legacy character set (Big5/CP950, GBK, EUC-JP, ISO-8859-x, ...), built on the
// system's iconv. Every byte, and each two-byte sequence the first time it is met, is decoded by
// iconv and the result encoded back; the answer is remembered in a table, so a file costs one table
// look-up per character, and a run asks iconv only about the characters its files hold. A sequence
// that iconv cannot decode, or whose character would be written back as other bytes (the character
// sets hold a few duplicates), is carried as raw bytes, so nothing is lost.
#pragma once

#include <iconv.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "text_codec.h"

namespace htmlbatch {

class LegacyCodec : public TextCodec {
 public:
  // Returns nullptr when iconv does not know the character set.
  static std::unique_ptr<LegacyCodec> open(std::string_view charset);
  ~LegacyCodec() override;

  const std::string& name() const override { return name_; }
  bool asciiTransparent() const override { return asciiIsAscii_; }
  bool decode(std::string_view bytes, std::string& out) override;
  void encode(std::string_view text, std::string& out) override;

 private:
  // Table entries: a character (in single_ its code point, in rows_ its text, see pairEntry in the
  // source), or one of these.
  static constexpr std::int32_t kInvalid = -1;      // no character starts here
  static constexpr std::int32_t kIncomplete = -2;   // a longer sequence may start here
  static constexpr std::int32_t kNoRoundTrip = -3;  // a character that would not come back as is
  static constexpr std::int32_t kNotLookedUp = -4;  // a pair not met yet

  LegacyCodec(std::string name, iconv_t toUnicode, iconv_t fromUnicode);

  // Decodes exactly the given bytes into one code point, checking that it encodes back to them.
  std::int32_t decodeSequence(const unsigned char* bytes, std::size_t length);
  // Encodes one code point with iconv; empty when the character set cannot hold it.
  std::string encodeWithIconv(std::uint32_t codePoint);
  // The rows_ entry of the two-byte sequence lead, trail, asking iconv the first time it is met.
  std::int32_t pair(unsigned char lead, unsigned char trail);
  void appendEncoded(std::string& out, std::uint32_t codePoint);

  std::string name_;
  iconv_t toUnicode_;
  iconv_t fromUnicode_;
  std::array<std::int32_t, 256> single_;
  bool asciiIsAscii_ = false;  // every byte below 0x80 stands for the same ASCII character
  std::array<std::unique_ptr<std::array<std::int32_t, 256>>, 256> rows_;
  // Encoded form of each BMP code point: 0 not looked up yet, 1 not encodable, 2 longer than three
  // bytes (held in encodedOther_), else (length << 24) | bytes, first byte lowest.
  std::vector<std::uint32_t> encodedBmp_;
  std::unordered_map<std::uint32_t, std::string> encodedOther_;
};

}  // namespace htmlbatch
