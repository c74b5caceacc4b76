#include "line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// What a reading gave besides its lines: the status that ended it, how the lines ended, and the
// rule in force at the end.
struct ReadEnd {
  LineReader::Status status = LineReader::Status::kLine;
  PageLineEnds seen = PageLineEnds::kNone;
  bool lfEndsLines = false;
};

// Every line of bytes with its end, read through a buffer of bufferSize under rule. Without
// *end, the reading must end with kEnd.
std::vector<ReadLine> readWithEnds(const std::string& bytes, int unit, bool bigEndian,
                                   std::size_t bufferSize, LineEnds rule = LineEnds::kCr,
                                   std::size_t skip = 0, ReadEnd* end = nullptr) {
  testing::TempFolder folder;
  testing::writeFile(folder / "f", bytes);
  const int fd = ::open((folder / "f").c_str(), O_RDONLY);
  FileHandle source;
  source.fd = fd;
  LineReader reader(defaultFileSystem(), source, unit, bigEndian, bufferSize);
  reader.skip(skip);
  reader.setLineEnds(rule);
  std::vector<ReadLine> lines;
  std::string_view line;
  LineReader::Status status;
  while ((status = reader.next(&line)) == LineReader::Status::kLine) {
    lines.push_back({std::string(line), reader.lineEnd()});
  }
  if (end) {
    *end = {status, reader.lineEndsSeen(), reader.lfEndsLines()};
    EXPECT_EQ(reader.next(&line), status);  // the end stays the end
  } else {
    EXPECT_EQ(status, LineReader::Status::kEnd);
  }
  ::close(fd);
  return lines;
}

std::vector<std::string> readLines(const std::string& bytes, int unit, bool bigEndian,
                                   std::size_t bufferSize, std::size_t skip = 0) {
  std::vector<std::string> texts;
  for (auto& line : readWithEnds(bytes, unit, bigEndian, bufferSize, LineEnds::kCr, skip)) {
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
    LineEnds rule;
    std::vector<ReadLine> lines;
  };
  const Case cases[] = {
      {"a\r\nb\rc", LineEnds::kCr, {{"a", kCrLf}, {"b", kCr}, {"c", kNone}}},
      {"a\nb\n", LineEnds::kCr, {{"a\nb\n", kNone}}},
      {"a\nb\r\nc\rd", LineEnds::kAny, {{"a", kLf}, {"b", kCrLf}, {"c", kCr}, {"d", kNone}}},
      {"\n\n", LineEnds::kAny, {{"", kLf}, {"", kLf}}},
      {"a\r\n\nb", LineEnds::kAny, {{"a", kCrLf}, {"", kLf}, {"b", kNone}}},
      {"a\n\rb\r", LineEnds::kAny, {{"a", kLf}, {"", kCr}, {"b", kCr}}},
      {std::string("x\0\ny", 4), LineEnds::kAny, {{std::string("x\0", 2), kLf}, {"y", kNone}}},
      {"a\nb\n", LineEnds::kAuto, {{"a", kLf}, {"b", kLf}}},
      {"\n", LineEnds::kAuto, {{"", kLf}}},
      {"a\r\nb\nc", LineEnds::kAuto, {{"a", kCrLf}, {"b\nc", kNone}}},
      {"a\rb\n", LineEnds::kAuto, {{"a", kCr}, {"b\n", kNone}}},
      {"abc", LineEnds::kAuto, {{"abc", kNone}}},
  };
  for (std::size_t buffer : {1u, 2u, 3u, 5u, 4096u}) {
    for (const auto& c : cases) {
      EXPECT_EQ(readWithEnds(c.bytes, 1, false, buffer, c.rule), c.lines)
          << "buffer " << buffer << " input " << ::testing::PrintToString(c.bytes);
    }
  }
}

// The lines and ends the plain splitter gives.
std::vector<ReadLine> plainLines(const std::string& bytes, int unit, bool bigEndian,
                                 bool lfEndsLines) {
  std::vector<ReadLine> lines;
  for (const auto& line : testing::naiveSplitLines(bytes, unit, bigEndian, lfEndsLines)) {
    const std::size_t units = line.terminator.size() / static_cast<std::size_t>(unit);
    const bool lf = units == 1 && line.terminator[unit == 2 && bigEndian ? 1 : 0] == '\n';
    const LineEnd end = units == 2   ? LineEnd::kCrLf
                        : units == 0 ? LineEnd::kNone
                        : lf         ? LineEnd::kLf
                                     : LineEnd::kCr;
    lines.push_back({std::string(line.text), end});
  }
  return lines;
}

// Random files of CR, LF, NUL and letters, in one-byte and UTF-16 units, split under each rule
// through small buffers: always the lines and ends of the plain splitter. Under kAuto a page that
// ends lines at LF before a CR shows up answers kHoldsCr, after lines that the LF split gives.
// Short files with many ends through tiny buffers; long files with few ends, so that lines cross
// the reader's blocks of 64 bytes and its batches of them, through buffers of any size.
TEST(LineReaderTest, AgreesWithThePlainSplitter) {
  struct Shape {
    std::size_t maxLength;
    std::size_t letters;  // letters in the alphabet besides CR, LF and NUL
    std::size_t maxBuffer;
    int rounds;
  };
  const Shape shapes[] = {{24, 2, 5, 400}, {3000, 60, 700, 300}};
  std::mt19937 random(1212);
  for (const Shape& shape : shapes) {
    std::string alphabet = {'\r', '\n', '\0'};
    alphabet += std::string(shape.letters, 'a');
    for (int round = 0; round < shape.rounds; ++round) {
      std::string bytes(random() % shape.maxLength, '\0');
      for (char& c : bytes) c = alphabet[random() % alphabet.size()];
      const int unit = 1 + static_cast<int>(random() % 2);
      const bool bigEndian = random() % 2;
      const LineEnds rule = static_cast<LineEnds>(random() % 3);
      const bool lfEndsLines = testing::naiveLfEndsLines(bytes, unit, bigEndian, rule);
      const std::vector<ReadLine> expected = plainLines(bytes, unit, bigEndian, lfEndsLines);
      ReadEnd end;
      const std::vector<ReadLine> lines =
          readWithEnds(bytes, unit, bigEndian, 1 + random() % shape.maxBuffer, rule, 0, &end);
      const std::string what = ::testing::PrintToString(bytes) + " unit " + std::to_string(unit) +
                               " bigEndian " + std::to_string(bigEndian) + " rule " +
                               std::to_string(static_cast<int>(rule));
      if (end.status == LineReader::Status::kHoldsCr) {
        EXPECT_EQ(rule, LineEnds::kAuto) << what;
        EXPECT_FALSE(lfEndsLines) << what;
        const std::vector<ReadLine> lfLines = plainLines(bytes, unit, bigEndian, true);
        ASSERT_LT(lines.size(), lfLines.size()) << what;
        EXPECT_TRUE(std::equal(lines.begin(), lines.end(), lfLines.begin())) << what;
        continue;
      }
      EXPECT_EQ(end.status, LineReader::Status::kEnd) << what;
      EXPECT_EQ(lines, expected) << what;
      if (!lines.empty()) {
        EXPECT_EQ(end.lfEndsLines, lfEndsLines) << what;
      }
    }
  }
}

TEST(LineReaderTest, TellsHowThePageLinesEnded) {
  using enum PageLineEnds;
  struct Case {
    std::string bytes;
    int unit;
    LineEnds rule;
    PageLineEnds seen;
  };
  const Case cases[] = {
      {"a\nb\n", 1, LineEnds::kAuto, kLf},
      {"a\nb\n", 1, LineEnds::kCr, kNone},  // one line
      {"\n", 1, LineEnds::kAuto, kLf},
      {"a\r\nb\r\n", 1, LineEnds::kAuto, kCrLf},
      {"a\r\nb\n", 1, LineEnds::kAuto, kCrLf},  // the LF stays in the last line
      {"a\r\nb\n", 1, LineEnds::kAny, kMixed},
      {"a\rb\r", 1, LineEnds::kAuto, kCr},
      {"a\rb\r\n", 1, LineEnds::kCr, kMixed},
      {"abc", 1, LineEnds::kAuto, kNone},
      {"", 1, LineEnds::kAuto, kNone},
      {std::string("a\0\n\0", 4), 2, LineEnds::kAuto, kLf},
      {std::string("\x0A\x4E\r\0", 4), 2, LineEnds::kAuto, kCr},  // 0A is half of a character
      {std::string("\x0A\x4E", 2), 2, LineEnds::kAuto, kNone},
  };
  for (const auto& c : cases) {
    ReadEnd end;
    readWithEnds(c.bytes, c.unit, false, 3, c.rule, 0, &end);
    EXPECT_EQ(end.status, LineReader::Status::kEnd) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(end.seen, c.seen) << ::testing::PrintToString(c.bytes) << " "
                                << static_cast<int>(c.rule);
  }
}

// Under kAuto, a CR that comes after lines ended at LF asks for the page to be read again, however
// far in the page it stands; a CR first settles the rule at once.
TEST(LineReaderTest, ACrAfterLfEndedLinesAsksForASecondReading) {
  std::string lfLines;
  while (lfLines.size() < 600 * 1024) lfLines += "<p>a line</p>\n";
  struct Case {
    std::string bytes;
    int unit;
    bool bigEndian;
    std::size_t linesFirst;  // the lines given before kHoldsCr
  };
  const Case cases[] = {
      {lfLines + "x\r\n", 1, false, lfLines.size() / 14},
      {lfLines + "last line with a CR\r", 1, false, lfLines.size() / 14},
      {"a\nb\rc", 1, false, 1},
      {std::string("a\0\n\0b\0\r\0", 8), 2, false, 1},
      {std::string("\0a\0\n\0\r", 6), 2, true, 1},
  };
  for (const auto& c : cases) {
    ReadEnd end;
    const auto lines = readWithEnds(c.bytes, c.unit, c.bigEndian, 4096, LineEnds::kAuto, 0, &end);
    EXPECT_EQ(end.status, LineReader::Status::kHoldsCr) << c.bytes.size();
    EXPECT_EQ(lines.size(), c.linesFirst) << c.bytes.size();
  }
}

// A page of LF-ended lines is read line by line when LF ends lines, through a buffer that does
// not grow; read as one line under kCr, it fills a buffer as large as itself.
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
    reader.setLineEnds(lfEndsLines ? LineEnds::kAuto : LineEnds::kCr);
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
