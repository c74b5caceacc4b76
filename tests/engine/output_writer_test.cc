/*
 * Checks the bytes the output writer puts in a file for lines given in four forms: plain, joined,
 * with kept line ends, and both. The writeLines helper opens a temporary file, builds a codec for
 * the chosen encoding and sends each line through write() or writeEncoded(). It then calls
 * finish() and reads the file back for comparison. Further cases cover UTF-16 output, a line far
 * longer than the buffer and a write that fails.
 */
#include "output_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "temp_folder.h"

namespace htmlbatch {
namespace {

// A line's text and how it ended; CR LF is the default end for lines given as text alone.
struct Line {
  std::string text;
  LineEnd end = LineEnd::kCrLf;
};

// The two joined forms set the writer's constructor flag, and the two kept-ends forms set
// keepLineEnds().
enum class Form { kPlain, kJoined, kKeptEnds, kKeptEndsJoined };

// The bytes the writer makes of lines; with asEncoded, lines go through writeEncoded().
std::string writeLines(const std::vector<Line>& lines, Form form, const char* encoding = "UTF-8",
                       std::size_t buffer = 8, bool asEncoded = false) {
  // By default lines pass through an 8-byte buffer, so most outputs longer than that cannot sit in
  // it whole.
  testing::TempFolder folder;
  const int fd = ::open((folder / "out").c_str(), O_WRONLY | O_CREAT, 0644);
  auto codec = makeCodec(encoding);
  FileHandle output;
  output.fd = fd;
  OutputWriter writer(defaultFileSystem(), output, *codec,
                      form == Form::kJoined || form == Form::kKeptEndsJoined, buffer);
  writer.keepLineEnds(form == Form::kKeptEnds || form == Form::kKeptEndsJoined);
  for (const auto& line : lines) {
    if (asEncoded) {
      writer.writeEncoded(line.text, line.end);
    } else {
      writer.write(line.text, line.end);
    }
  }
  EXPECT_TRUE(writer.finish());
  ::close(fd);
  return testing::readFile(folder / "out");
}

// Every text gets the default CR LF end, so only the joined choice varies.
std::string writeLines(const std::vector<std::string>& texts, bool joined,
                       const char* encoding = "UTF-8", std::size_t buffer = 8) {
  std::vector<Line> lines;
  for (const auto& text : texts) lines.push_back({text});
  return writeLines(lines, joined ? Form::kJoined : Form::kPlain, encoding, buffer);
}

TEST(OutputWriterTest, PlainAndJoinedForms) {
  struct Case {
    std::vector<std::string> lines;
    bool joined;
    std::string bytes;
  };
  // Joined lines lose the spaces at both ends and blank lines drop out; each remaining line is
  // followed by one space, so "  a  ", "", "   ", "b" gives "a b ".
  const Case cases[] = {
      {{}, false, ""},
      {{"a", "", "b"}, false, "a\r\n\r\nb\r\n"},
      {{"a\nb"}, false, "a\nb\r\n"},
      {{"  a  ", "", "   ", "b"}, true, "a b "},
      {{"", "   "}, true, ""},
      {{"\ta\t ", " x\r\ny "}, true, "\ta\t x\r\ny "},  // only spaces are trimmed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(writeLines(c.lines, c.joined), c.bytes) << ::testing::PrintToString(c.lines);
  }
}

TEST(OutputWriterTest, KeptLineEndsAndTheBreaksInALine) {
  using enum LineEnd;
  struct Case {
    const char* what;
    std::vector<Line> lines;
    Form form;
    std::string bytes;
  };
  // With kept ends, every break inside a line takes that line's own end; a last line without an
  // end takes the end of the line before it.
  const Case cases[] = {
      {"each line with its end",
       {{"a", kLf}, {"b", kCrLf}, {"c", kCr}, {"d", kNone}},
       Form::kKeptEnds,
       "a\nb\r\nc\rd"},
      {"breaks follow an LF end", {{"x\r\ny", kLf}}, Form::kKeptEnds, "x\ny\n"},
      {"breaks follow a CR end", {{"x\r\ny\nz", kCr}}, Form::kKeptEnds, "x\ry\rz\r"},
      {"breaks follow a CR LF end", {{"x\ny\rz", kCrLf}}, Form::kKeptEnds, "x\r\ny\r\nz\r\n"},
      {"a last line without an end follows the line before",
       {{"a", kLf}, {"b\r\nc", kNone}},
       Form::kKeptEnds,
       "a\nb\nc"},
      {"a file without any end keeps the breaks as typed",
       {{"b\r\nc", kNone}},
       Form::kKeptEnds,
       "b\r\nc"},
      {"joined lines as ever",
       {{"  a ", kLf}, {"b\r\nc", kLf}},
       Form::kKeptEndsJoined,
       "a b\r\nc "},
      {"plain lines end in CR LF whatever their end",
       {{"a", kLf}, {"b\nc", kNone}},
       Form::kPlain,
       "a\r\nb\nc\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(writeLines(c.lines, c.form), c.bytes) << c.what;
  }
  // Lines passed on undecoded get the same ends.
  EXPECT_EQ(writeLines({{"a", kLf}, {"b", kCr}, {"c", kNone}}, Form::kKeptEnds, "UTF-8", 8, true),
            "a\nb\rc");
  EXPECT_EQ(writeLines({{"a", kLf}, {"c", kNone}}, Form::kPlain, "UTF-8", 8, true), "a\r\nc\r\n");
  // In UTF-16LE each unit is two bytes: the LF line and then "b", CR, "c", CR give 12 bytes.
  EXPECT_EQ(writeLines({{"a", kLf}, {"b\r\nc", kCr}}, Form::kKeptEnds, "UTF-16LE"),
            std::string("a\0\n\0b\0\r\0c\0\r\0", 12));
}

TEST(OutputWriterTest, LineEndsAndSpacesInTheFilesEncoding) {
  EXPECT_EQ(writeLines({"a"}, false, "UTF-16LE"), std::string("a\0\r\0\n\0", 6));
  EXPECT_EQ(writeLines({" a "}, true, "UTF-16BE"), std::string("\0a\0 ", 4));
}

TEST(OutputWriterTest, ALongLineIsWrittenWhole) {
  std::string line;
  // Each piece is 8 bytes (two three-byte characters and two letters), so the line is 800000 bytes
  // against a 1024-byte buffer.
  for (int i = 0; i < 100000; ++i) line += "中文ab";
  EXPECT_EQ(writeLines({line}, false, "UTF-8", 1024), line + "\r\n");
}

TEST(OutputWriterTest, AFailedWriteIsRemembered) {
  testing::TempFolder folder;
  // A descriptor opened read-only makes write() fail with EBADF.
  const int fd = ::open((folder / "out").c_str(), O_RDONLY | O_CREAT, 0644);  // not writable
  auto codec = makeCodec("UTF-8");
  FileHandle output;
  output.fd = fd;
  // "hello" is larger than the 4-byte buffer; the later write does not clear the error, and
  // finish() still reports it.
  OutputWriter writer(defaultFileSystem(), output, *codec, false, 4);
  writer.write("hello");
  writer.write("again");
  EXPECT_FALSE(writer.finish());
  EXPECT_EQ(writer.errorNumber(), EBADF);
  ::close(fd);
}

}  // namespace
}  // namespace htmlbatch
