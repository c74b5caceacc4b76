#include "line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "naive_line_split.h"
#include "temp_folder.h"

namespace htmlbatch {
namespace {

struct ReadLine {
  std::string text;
  LineEnd end;
  bool operator==(const ReadLine&) const = default;
};

void PrintTo(const ReadLine& line, std::ostream* out) {
  *out << ::testing::PrintToString(line.text) << "+" << static_cast<int>(line.end);
}

// Every line of bytes with its end, read through a buffer of bufferSize; *lfOnly receives
// lfOnlyLineEnds() at the end.
std::vector<ReadLine> readWithEnds(const std::string& bytes, int unit, bool bigEndian,
                                   std::size_t bufferSize, bool lfEndsLines = false,
                                   std::size_t skip = 0, bool* lfOnly = nullptr) {
  testing::TempFolder folder;
  testing::writeFile(folder / "f", bytes);
  const int fd = ::open((folder / "f").c_str(), O_RDONLY);
  FileHandle source;
  source.fd = fd;
  LineReader reader(defaultFileSystem(), source, unit, bigEndian, bufferSize);
  reader.skip(skip);
  reader.endLinesAtLf(lfEndsLines);
  std::vector<ReadLine> lines;
  std::string_view line;
  LineReader::Status status;
  while ((status = reader.next(&line)) == LineReader::Status::kLine) {
    lines.push_back({std::string(line), reader.lineEnd()});
  }
  EXPECT_EQ(status, LineReader::Status::kEnd);
  if (lfOnly) *lfOnly = reader.lfOnlyLineEnds();
  ::close(fd);
  return lines;
}

std::vector<std::string> readLines(const std::string& bytes, int unit, bool bigEndian,
                                   std::size_t bufferSize, std::size_t skip = 0) {
  std::vector<std::string> texts;
  for (auto& line : readWithEnds(bytes, unit, bigEndian, bufferSize, false, skip)) {
    texts.push_back(std::move(line.text));
  }
  return texts;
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

TEST(LineReaderTest, TellsHowEachLineEndedAndLetsLfEndLines) {
  using enum LineEnd;
  struct Case {
    std::string bytes;
    bool lfEndsLines;
    std::vector<ReadLine> lines;
  };
  const Case cases[] = {
      {"a\r\nb\rc", false, {{"a", kCrLf}, {"b", kCr}, {"c", kNone}}},
      {"a\nb\n", false, {{"a\nb\n", kNone}}},
      {"a\nb\r\nc\rd", true, {{"a", kLf}, {"b", kCrLf}, {"c", kCr}, {"d", kNone}}},
      {"\n\n", true, {{"", kLf}, {"", kLf}}},
      {"a\r\n\nb", true, {{"a", kCrLf}, {"", kLf}, {"b", kNone}}},
      {"a\n\rb\r", true, {{"a", kLf}, {"", kCr}, {"b", kCr}}},
      {std::string("x\0\ny", 4), true, {{std::string("x\0", 2), kLf}, {"y", kNone}}},
  };
  for (std::size_t buffer : {1u, 2u, 3u, 5u, 4096u}) {
    for (const auto& c : cases) {
      EXPECT_EQ(readWithEnds(c.bytes, 1, false, buffer, c.lfEndsLines), c.lines)
          << "buffer " << buffer << " input " << ::testing::PrintToString(c.bytes);
    }
  }
}

// Random files of CR, LF, NUL and letters, in one-byte and UTF-16 units, split with and without LF
// ending lines, through tiny buffers: always the lines and ends of the plain splitter.
TEST(LineReaderTest, AgreesWithThePlainSplitter) {
  std::mt19937 random(1212);
  const char alphabet[] = {'\r', '\n', '\0', 'a'};
  for (int round = 0; round < 250; ++round) {
    std::string bytes(random() % 24, '\0');
    for (char& c : bytes) c = alphabet[random() % 4];
    const int unit = 1 + static_cast<int>(random() % 2);
    const bool bigEndian = random() % 2;
    const bool lfEndsLines = random() % 2;
    std::vector<ReadLine> expected;
    for (const auto& line : testing::naiveSplitLines(bytes, unit, bigEndian, lfEndsLines)) {
      const std::size_t units = line.terminator.size() / static_cast<std::size_t>(unit);
      const bool lf = units == 1 && line.terminator[unit == 2 && bigEndian ? 1 : 0] == '\n';
      const LineEnd end = units == 2   ? LineEnd::kCrLf
                          : units == 0 ? LineEnd::kNone
                          : lf         ? LineEnd::kLf
                                       : LineEnd::kCr;
      expected.push_back({std::string(line.text), end});
    }
    EXPECT_EQ(readWithEnds(bytes, unit, bigEndian, 1 + random() % 5, lfEndsLines), expected)
        << ::testing::PrintToString(bytes) << " unit " << unit << " bigEndian " << bigEndian
        << " lfEndsLines " << lfEndsLines;
  }
}

TEST(LineReaderTest, TellsAPageWhoseLinesEndInLfAlone) {
  struct Case {
    std::string bytes;
    int unit;
    bool lfOnly;
  };
  const Case cases[] = {
      {"a\nb\n", 1, true},
      {"\n", 1, true},
      {"a\r\nb\n", 1, false},
      {"a\nb\r", 1, false},
      {"\ra\nb", 1, false},
      {"abc", 1, false},
      {"", 1, false},
      {std::string("a\0\n\0", 4), 2, true},
      {std::string("\x0A\x4E\r\0", 4), 2, false},  // 0A is half of a character, CR ends a line
      {std::string("\x0A\x4E", 2), 2, false},
  };
  for (const auto& c : cases) {
    for (bool lfEndsLines : {false, true}) {
      bool lfOnly = false;
      readWithEnds(c.bytes, c.unit, false, 3, lfEndsLines, 0, &lfOnly);
      EXPECT_EQ(lfOnly, c.lfOnly) << ::testing::PrintToString(c.bytes) << " " << lfEndsLines;
    }
  }
}

// A page of LF-ended lines is read line by line when LF ends lines, through a buffer that does
// not grow; read as one line otherwise, it fills a buffer as large as itself.
TEST(LineReaderTest, AnLfPageIsNotHeldAsOneLineWhenLfEndsLines) {
  std::string page;
  while (page.size() < 3 * 1024 * 1024) page += "<p>a line</p>\n";
  testing::TempFolder folder;
  testing::writeFile(folder / "f", page);
  for (bool lfEndsLines : {true, false}) {
    const int fd = ::open((folder / "f").c_str(), O_RDONLY);
    std::string buffer;
    FileHandle source;
    source.fd = fd;
    LineReader reader(defaultFileSystem(), source, 1, false, buffer);
    reader.endLinesAtLf(lfEndsLines);
    std::string_view line;
    std::size_t count = 0;
    while (reader.next(&line) == LineReader::Status::kLine) ++count;
    ::close(fd);
    if (lfEndsLines) {
      EXPECT_EQ(count, page.size() / 14);
      EXPECT_EQ(buffer.size(), LineReader::kBufferSize);
    } else {
      EXPECT_EQ(count, 1u);
      EXPECT_GE(buffer.size(), page.size());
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
