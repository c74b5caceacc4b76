// The console report's progress line: the bar fills by the bytes read, so a big file moves it
// while it is read, and the files finished stand beside it, counted as they finish.
#include "console_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace htmlbatch {
namespace {

// What the report printed to a temporary stream, read back whole.
std::string printed(std::FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  char buffer[256];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, n);
  return text;
}

// The last progress line drawn.
std::string lastBar(const std::string& text) {
  const std::size_t start = text.rfind('\r');
  const std::string line = text.substr(start == std::string::npos ? 0 : start + 1);
  return line.substr(0, line.rfind(", "));
}

TEST(ConsoleReportTest, TheBarFillsByBytesWithTheFilesFinishedBesideIt) {
  struct Case {
    std::uint64_t bytesRead;
    int filesFinished;
    std::string bar;
  };
  const Case cases[] = {
      {0, 0, "[                              ] 0/4 files, 0.0/4.0 MB"},
      {3 << 20, 0, "[######################        ] 0/4 files, 3.0/4.0 MB"},
      {3 << 20, 3, "[######################        ] 3/4 files, 3.0/4.0 MB"},
      {4 << 20, 4, "[##############################] 4/4 files, 4.0/4.0 MB"},
  };
  for (const Case& c : cases) {
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    ConsoleReport report(err, true, 4, 4 << 20);
    report.progress(c.bytesRead);
    for (int i = 0; i < c.filesFinished; ++i) report.fileFinished(FileReport{});
    report.finish();
    EXPECT_EQ(lastBar(printed(err)), c.bar) << c.bytesRead << " bytes, " << c.filesFinished;
    std::fclose(err);
  }
}

TEST(ConsoleReportTest, FoldersLeftOutAreNamedWhenVerboseAndCounted) {
  std::FILE* err = std::tmpfile();
  std::FILE* out = std::tmpfile();
  ConsoleReport report(err, false, 0, 0, out);
  report.folderLeftOut({"2019/1", LeftOutReason::kOutputFolder});
  report.folderLeftOut({".git", LeftOutReason::kHidden});
  report.printSummary(err, false, false);
  EXPECT_EQ(printed(out),
            "2019/1/: left out (named like the output folder)\n.git/: left out (hidden)\n");
  EXPECT_NE(printed(err).find(", 2 folders left out,"), std::string::npos) << printed(err);
  std::fclose(err);
  std::fclose(out);
}

}  // namespace
}  // namespace htmlbatch
