// Fuzz target: the line splitter. Arbitrary bytes, read through a real file descriptor with a
// small buffer of a fuzzed size, in one-byte or UTF-16 units, with a skipped byte-order mark, and
// under each line-end rule, must give exactly the lines and line ends of the plain splitter, and
// then the end.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "line_reader.h"
#include "naive_line_split.h"

namespace {

// A file in memory holding bytes, read from its start.
int memoryFile(std::string_view bytes) {
  const int fd = ::memfd_create("lines", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    FUZZ_CHECK(n > 0);
    done += static_cast<std::size_t>(n);
  }
  FUZZ_CHECK(::lseek(fd, 0, SEEK_SET) == 0);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace htmlbatch;
  if (size < 2) return 0;
  const std::uint8_t mode = data[0];
  const std::size_t bufferSize = 1 + data[1] % 16;
  const int unitSize = (mode & 1) ? 2 : 1;
  const bool bigEndian = (mode & 2) != 0;
  const std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);
  // Skip a two-byte prefix the way a byte-order mark is skipped, when the mode asks for it.
  const std::size_t skip = (mode & 4) ? std::min<std::size_t>(2, file.size()) : 0;
  const auto rule = static_cast<LineEnds>((mode >> 3) % 3);
  const bool lfEndsLines = testing::naiveLfEndsLines(file.substr(skip), unitSize, bigEndian, rule);

  const int fd = memoryFile(file);
  FileHandle source;
  source.fd = fd;
  LineReader reader(defaultFileSystem(), source, unitSize, bigEndian, bufferSize);
  reader.skip(skip);
  reader.setLineEnds(rule);
  // Under kAuto, a page that holds a CR but ends a line at LF first is read with LF ending lines
  // until the CR answers kHoldsCr.
  const auto lfSplit = testing::naiveSplitLines(file.substr(skip), unitSize, bigEndian, true);
  const bool lfFirst = !lfSplit.empty() && !lfSplit.front().terminator.empty() &&
                       lfSplit.front().terminator.size() == static_cast<std::size_t>(unitSize) &&
                       lfSplit.front().terminator[bigEndian ? unitSize - 1 : 0] == '\n';
  const bool holdsCr = rule == LineEnds::kAuto && !lfEndsLines && lfFirst;
  const auto expected =
      holdsCr ? lfSplit
              : testing::naiveSplitLines(file.substr(skip), unitSize, bigEndian, lfEndsLines);
  std::string_view line;
  std::size_t index = 0;
  LineReader::Status status;
  while ((status = reader.next(&line)) == LineReader::Status::kLine) {
    FUZZ_CHECK(index < expected.size() && line == expected[index].text);
    // The terminator's units: none, CR, CR LF, or LF.
    const std::string_view terminator = expected[index].terminator;
    const std::size_t units = terminator.size() / static_cast<std::size_t>(unitSize);
    const char last = units == 0 ? 0 : terminator[terminator.size() - (bigEndian ? 1 : unitSize)];
    const LineEnd end = units == 0     ? LineEnd::kNone
                        : units == 2   ? LineEnd::kCrLf
                        : last == '\n' ? LineEnd::kLf
                                       : LineEnd::kCr;
    FUZZ_CHECK(reader.lineEnd() == end);
    ++index;
  }
  if (holdsCr) {
    FUZZ_CHECK(status == LineReader::Status::kHoldsCr && index < expected.size());
    FUZZ_CHECK(reader.next(&line) == LineReader::Status::kHoldsCr);
  } else {
    FUZZ_CHECK(status == LineReader::Status::kEnd && index == expected.size());
    FUZZ_CHECK(reader.next(&line) == LineReader::Status::kEnd);  // the end stays the end
    FUZZ_CHECK(reader.bytesRead() == file.size());
  }
  ::close(fd);
  return 0;
}
