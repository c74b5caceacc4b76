#include "output_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "temp_folder.h"

namespace htmlbatch {
namespace {

std::string writeLines(const std::vector<std::string>& lines, bool joined,
                       const char* encoding = "UTF-8", std::size_t buffer = 8) {
  testing::TempFolder folder;
  const int fd = ::open((folder / "out").c_str(), O_WRONLY | O_CREAT, 0644);
  auto codec = makeCodec(encoding);
  FileHandle output;
  output.fd = fd;
  OutputWriter writer(defaultFileSystem(), output, *codec, joined, buffer);
  for (const auto& line : lines) writer.write(line);
  EXPECT_TRUE(writer.finish());
  ::close(fd);
  return testing::readFile(folder / "out");
}

TEST(OutputWriterTest, PlainAndJoinedForms) {
  struct Case {
    std::vector<std::string> lines;
    bool joined;
    std::string bytes;
  };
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

TEST(OutputWriterTest, LineEndsAndSpacesInTheFilesEncoding) {
  EXPECT_EQ(writeLines({"a"}, false, "UTF-16LE"), std::string("a\0\r\0\n\0", 6));
  EXPECT_EQ(writeLines({" a "}, true, "UTF-16BE"), std::string("\0a\0 ", 4));
}

TEST(OutputWriterTest, ALongLineIsWrittenWhole) {
  std::string line;
  for (int i = 0; i < 100000; ++i) line += "中文ab";
  EXPECT_EQ(writeLines({line}, false, "UTF-8", 1024), line + "\r\n");
}

TEST(OutputWriterTest, AFailedWriteIsRemembered) {
  testing::TempFolder folder;
  const int fd = ::open((folder / "out").c_str(), O_RDONLY | O_CREAT, 0644);  // not writable
  auto codec = makeCodec("UTF-8");
  FileHandle output;
  output.fd = fd;
  OutputWriter writer(defaultFileSystem(), output, *codec, false, 4);
  writer.write("hello");
  writer.write("again");
  EXPECT_FALSE(writer.finish());
  EXPECT_EQ(writer.errorNumber(), EBADF);
  ::close(fd);
}

}  // namespace
}  // namespace htmlbatch
