// A TextCodec turns the bytes of one line of a file into the engine's decoded text (UTF-8, with
// undecodable bytes held as raw-byte units, see internal_text.h) and back. Decoding then encoding
// gives back exactly the bytes that went in, for any bytes at all.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace htmlbatch {

class TextCodec {
 public:
  virtual ~TextCodec() = default;

  // The encoding's name as reported to the user, e.g. "UTF-8", "UTF-16LE", "CP950".
  virtual const std::string& name() const = 0;

  // Size of the code unit in which lines are split: 1, or 2 for UTF-16 (CR is then one unit).
  virtual int unitSize() const { return 1; }

  // Appends the decoded form of bytes to out. Returns false only for a strict codec (the tentative
  // UTF-8 reading of a file without a byte-order mark) that met bytes which are not UTF-8; out is
  // then unspecified.
  virtual bool decode(std::string_view bytes, std::string& out) = 0;

  // True when every ASCII character is written as the one byte of its value and a byte 0x20 at
  // either end of a line is always a space, never part of another character (UTF-8, Big5 and most
  // legacy sets; not UTF-16). Lines of such a codec can be handled as bytes where no edit applies.
  virtual bool asciiTransparent() const { return false; }

  // False when a strict codec would refuse these bytes (see decode); a cheap check.
  virtual bool accepts(std::string_view /*bytes*/) const { return true; }

  // decode() for bytes that accepts() has said yes to; a strict codec need not check them again.
  virtual void decodeAccepted(std::string_view bytes, std::string& out) { decode(bytes, out); }

  // Appends the encoded form of decoded text to out. A character that the encoding cannot hold
  // (only possible in text the user typed) is written as an HTML character reference "&#N;".
  virtual void encode(std::string_view text, std::string& out) = 0;
};

// A codec for an iconv character-set name or one of UTF-8, UTF-16LE, UTF-16BE. strictUtf8 asks
// for the tentative UTF-8 reading that fails on the first invalid sequence. Returns nullptr when
// the system's converter does not know the name.
std::unique_ptr<TextCodec> makeCodec(std::string_view name, bool strictUtf8 = false);

}  // namespace htmlbatch
