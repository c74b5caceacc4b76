#include "line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "temp_folder.h"

namespace htmlbatch {
namespace {

std::vector<std::string> readLines(const std::string& bytes, int unit, bool bigEndian,
                                   std::size_t bufferSize, std::size_t skip = 0) {
  testing::TempFolder folder;
  testing::writeFile(folder / "f", bytes);
  const int fd = ::open((folder / "f").c_str(), O_RDONLY);
  FileHandle source;
  source.fd = fd;
  LineReader reader(defaultFileSystem(), source, unit, bigEndian, bufferSize);
  reader.skip(skip);
  std::vector<std::string> lines;
  std::string_view line;
  LineReader::Status status;
  while ((status = reader.next(&line)) == LineReader::Status::kLine) lines.emplace_back(line);
  EXPECT_EQ(status, LineReader::Status::kEnd);
  ::close(fd);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReaderTest, SplitsAtCrAndCrLfOnly) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb\nc", {"a\nb\nc"}},  // LF alone stays in the line
      {"a\r\r\nb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\r\nb", {"a\n", "b"}},
      {"a\r\n\nb", {"a", "\nb"}},
      {"\r", {""}},
      {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
  };
  // Tiny buffers put every terminator on a buffer boundary somewhere.
  for (std::size_t buffer : {1u, 2u, 3u, 5u, 4096u}) {
    for (const auto& c : cases) {
      EXPECT_EQ(readLines(c.bytes, 1, false, buffer), c.lines)
          << "buffer " << buffer << " input " << ::testing::PrintToString(c.bytes);
    }
  }
}

std::string utf16(std::string_view ascii, bool bigEndian) {
  std::string out;
  for (char c : ascii) {
    if (bigEndian) out.push_back('\0');
    out.push_back(c);
    if (!bigEndian) out.push_back('\0');
  }
  return out;
}

TEST(LineReaderTest, SplitsUtf16AtCodeUnits) {
  for (bool bigEndian : {false, true}) {
    for (std::size_t buffer : {1u, 2u, 3u, 7u, 4096u}) {
      EXPECT_EQ(readLines(utf16("a\r\nb\rc\nd", bigEndian), 2, bigEndian, buffer),
                (Lines{utf16("a", bigEndian), utf16("b", bigEndian), utf16("c\nd", bigEndian)}));
      // A 0x0D byte that is half of another character ends no line.
      const std::string notCr =
          bigEndian ? std::string("\x0D\x0A\x00\x41", 4) : std::string("\x41\x0D\x0A\x0D", 4);
      EXPECT_EQ(readLines(notCr, 2, bigEndian, buffer), (Lines{notCr}));
      // An odd byte at the end stays in the last line.
      EXPECT_EQ(readLines(utf16("a\r\n", bigEndian) + "\x0D", 2, bigEndian, buffer),
                (Lines{utf16("a", bigEndian), "\x0D"}));
    }
  }
}

TEST(LineReaderTest, SkipsTheByteOrderMark) {
  EXPECT_EQ(readLines("\xEF\xBB\xBFx\r\ny", 1, false, 2, 3), (Lines{"x", "y"}));
  EXPECT_EQ(readLines("\xEF\xBB", 1, false, 1, 3), (Lines{}));
}

TEST(LineReaderTest, ALongLineGrowsTheBufferAndComesWhole) {
  const std::string longLine(3 * 1024 * 1024 + 17, 'x');
  EXPECT_EQ(readLines(longLine + "\r\nz", 1, false, 4096), (Lines{longLine, "z"}));
}

TEST(LineReaderTest, AReadErrorIsReportedNotLooped) {
  testing::TempFolder folder;
  const int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);  // read() gives EISDIR
  FileHandle source;
  source.fd = fd;
  LineReader reader(defaultFileSystem(), source, 1, false);
  std::string_view line;
  EXPECT_EQ(reader.next(&line), LineReader::Status::kError);
  EXPECT_EQ(reader.errorNumber(), EISDIR);
  EXPECT_EQ(reader.next(&line), LineReader::Status::kError);
  ::close(fd);
}

}  // namespace
}  // namespace htmlbatch
