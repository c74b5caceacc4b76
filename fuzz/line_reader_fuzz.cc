// Fuzz target: the line splitter. Arbitrary bytes, read through a real file descriptor with a
// small buffer of a fuzzed size, in one-byte or UTF-16 units and with a skipped byte-order mark,
// must give exactly the lines of the plain splitter, and then the end.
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

  const int fd = memoryFile(file);
  FileHandle source;
  source.fd = fd;
  LineReader reader(defaultFileSystem(), source, unitSize, bigEndian, bufferSize);
  reader.skip(skip);
  const auto expected = testing::naiveSplitLines(file.substr(skip), unitSize, bigEndian);
  std::string_view line;
  std::size_t index = 0;
  LineReader::Status status;
  while ((status = reader.next(&line)) == LineReader::Status::kLine) {
    FUZZ_CHECK(index < expected.size() && line == expected[index].text);
    ++index;
  }
  FUZZ_CHECK(status == LineReader::Status::kEnd && index == expected.size());
  FUZZ_CHECK(reader.next(&line) == LineReader::Status::kEnd);  // the end stays the end
  FUZZ_CHECK(reader.bytesRead() == file.size());
  ::close(fd);
  return 0;
}
