// Fuzz target: the decoder and encoder of every supported encoding. Arbitrary bytes, decoded and
// encoded again, must come back byte for byte, both whole and line by line through a pipeline with
// no edit on and the output writer (which ends every line with CR LF in the file's encoding).
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "conversion_options.h"
#include "fuzz_check.h"
#include "line_pipeline.h"
#include "naive_line_split.h"
#include "output_writer.h"
#include "text_codec.h"

namespace {

// The Unicode encodings, the fallback for files that are not UTF-8, the character sets of the
// system's legacy locales, and those that pages' declarations map to.
constexpr std::array kEncodings = {
    "UTF-8",      "UTF-16LE",   "UTF-16BE",   "CP950",      "BIG5",   "BIG5-HKSCS",
    "GBK",        "GB2312",     "GB18030",    "EUC-JP",     "EUC-KR", "EUC-TW",
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-6", "ISO-8859-8", "CP1251", "CP1255",
    "KOI8-R",     "KOI8-U",     "TIS-620",    "ARMSCII-8",  "PT154",  "GEORGIAN-PS",
    "CP932",      "CP949",      "CP1252",     "CP1254",     "CP874",
};

htmlbatch::TextCodec& codecFor(std::size_t index) {
  static std::array<std::unique_ptr<htmlbatch::TextCodec>, kEncodings.size()> codecs;
  auto& slot = codecs[index];
  if (!slot) slot = htmlbatch::makeCodec(kEncodings[index]);
  FUZZ_CHECK(slot);  // the system's converter must know every one of them
  return *slot;
}

std::string readAll(int fd) {
  std::string bytes;
  FUZZ_CHECK(::lseek(fd, 0, SEEK_SET) == 0);
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, static_cast<std::size_t>(n));
  FUZZ_CHECK(n == 0);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace htmlbatch;
  if (size < 1) return 0;
  const std::size_t index = data[0] % kEncodings.size();
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  TextCodec& codec = codecFor(index);

  // Whole.
  std::string text;
  FUZZ_CHECK(codec.decode(bytes, text));
  std::string back;
  codec.encode(text, back);
  FUZZ_CHECK(back == bytes);

  // The strict UTF-8 reading either refuses the bytes or gives them back as they are.
  if (index == 0) {
    const auto strict = makeCodec("UTF-8", true);
    std::string strictText;
    if (strict->decode(bytes, strictText)) {
      FUZZ_CHECK(strictText == bytes);  // valid UTF-8 is held as it is
      back.clear();
      strict->encode(strictText, back);
      FUZZ_CHECK(back == bytes);
    }
  }

  // Line by line, through an empty pipeline and the writer.
  static const ConversionOptions noEdits;
  LinePipeline pipeline(noEdits);
  pipeline.reset();
  const int fd = ::memfd_create("output", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  std::string expected;
  std::string crlf;
  codec.encode("\r\n", crlf);
  {
    FileHandle output;
    output.fd = fd;
    OutputWriter writer(defaultFileSystem(), output, codec, /*joined=*/false, /*bufferSize=*/64);
    const bool bigEndian = std::string_view(kEncodings[index]) == "UTF-16BE";
    for (const auto& line : testing::naiveSplitLines(bytes, codec.unitSize(), bigEndian)) {
      std::string decoded;
      FUZZ_CHECK(codec.decode(line.text, decoded));
      pipeline.apply(decoded);
      writer.write(decoded);
      expected.append(line.text);
      expected.append(crlf);
    }
    FUZZ_CHECK(writer.finish());
  }
  FUZZ_CHECK(readAll(fd) == expected);
  ::close(fd);
  return 0;
}
