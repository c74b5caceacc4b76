// LineCutter cuts a page's bytes, given piece by piece as they are read or written, into lines
// where splitLines() would cut the decoded text: after each LF, which belongs to its line. In
// UTF-16 an LF is a whole code unit in the page's byte order, so a byte 0x0A inside another
// character does not end a line. A line may span pieces; each stretch of it is told as it comes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace htmlbatch {

class LineCutter {
 public:
  // For the encoding named as TextCodec::name() gives it.
  explicit LineCutter(const std::string& encoding);

  // Calls stretch(bytes, endsLine) for each stretch of bytes, in order: endsLine is true when the
  // stretch ends with the LF that ends its line.
  template <class Stretch>
  void feed(std::string_view bytes, Stretch&& stretch) {
    while (!bytes.empty()) {
      bool endsLine = false;
      const std::size_t length = next(bytes, &endsLine);
      stretch(bytes.substr(0, length), endsLine);
      bytes.remove_prefix(length);
    }
  }

 private:
  // The length of the first stretch of bytes: up to and with the first line end, else all.
  std::size_t next(std::string_view bytes, bool* endsLine);

  bool utf16_ = false;
  bool bigEndian_ = false;
  // For UTF-16: the first byte of a code unit that the end of the last piece cut in two.
  bool halfUnit_ = false;
  unsigned char firstByte_ = 0;
};

}  // namespace htmlbatch
