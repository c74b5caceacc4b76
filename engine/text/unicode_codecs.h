// The codecs for the Unicode encodings: UTF-8 (lenient, or strict for the tentative reading of a
// file without a byte-order mark) and UTF-16 in either byte order. Written by hand because they are
// exact and on the hot path; legacy character sets go through the system's converter instead.
#pragma once

#include <string>

#include "text_codec.h"

namespace htmlbatch {

class Utf8Codec : public TextCodec {
 public:
  explicit Utf8Codec(bool strict) : strict_(strict) {}
  const std::string& name() const override { return name_; }
  bool asciiTransparent() const override { return true; }
  bool accepts(std::string_view bytes) const override;
  void decodeAccepted(std::string_view bytes, std::string& out) override;
  bool decode(std::string_view bytes, std::string& out) override;
  void encode(std::string_view text, std::string& out) override;

 private:
  bool strict_;
  std::string name_ = "UTF-8";
};

class Utf16Codec : public TextCodec {
 public:
  explicit Utf16Codec(bool bigEndian)
      : bigEndian_(bigEndian), name_(bigEndian ? "UTF-16BE" : "UTF-16LE") {}
  const std::string& name() const override { return name_; }
  int unitSize() const override { return 2; }
  bool decode(std::string_view bytes, std::string& out) override;
  void encode(std::string_view text, std::string& out) override;

 private:
  void appendUnit(std::string& out, unsigned unit) const;
  bool bigEndian_;
  std::string name_;
};

}  // namespace htmlbatch
