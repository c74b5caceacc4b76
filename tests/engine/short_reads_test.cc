// Reads and writes that move one byte at a time give the same encodings, reasons, outcomes and
// outputs as whole ones: the head that decides a page's encoding is read whole, and every output
// buffer is written whole, however the file system hands the bytes over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_run.h"
#include "faulty_file_system.h"
#include "memory_file_system.h"
#include "recording_observer.h"
#include "temp_folder.h"

namespace htmlbatch {
namespace {

using testing::FaultyFileSystem;
using testing::fixturePath;
using testing::readFile;
using testing::RecordingObserver;

struct Page {
  std::string name;
  std::string bytes;
};

// The encoding fixtures, and pages whose declaration or byte-order mark a cut head would miss.
std::vector<Page> pages() {
  std::vector<Page> out;
  for (const char* fixture :
       {"big5.htm", "big5_invalid.htm", "gbk_declared.htm", "shift_jis_declared.htm",
        "utf16be_bom.htm", "utf16le_bom.htm", "utf8.htm", "utf8_bom.htm", "utf8_bom_invalid.htm"}) {
    out.push_back({fixture, readFile(fixturePath(std::string("encodings/") + fixture))});
  }
  // A UTF-16LE page with a byte-order mark, and a page declaring big5 whose bytes are not
  // UTF-8: one byte of head each would take them for something else.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("<p>\r\n<cat>\r\n")) utf16 += std::string{c, '\0'};
  out.push_back({"utf16le_short.htm", utf16});
  out.push_back({"big5_declared.htm", "<meta charset=big5>\r\n<p><cat>\xA4\xA4\xA4\xE5</p>\r\n"});
  // A declaration near the end of the head, after a long comment.
  out.push_back({"late_declaration.htm", "<!--" + std::string(960, '-') +
                                             "--><meta charset=\"gbk\">\r\n<cat>\xD6\xD0\r\n"});
  out.push_back(
      {"xml_declared.htm", "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n<cat>\x93\xFA\r\n"});
  // A page big enough for a run of two jobs to take both.
  std::string big;
  for (int i = 0; i < 8000; ++i) big += "<td><cat>" + std::to_string(i) + "</td>\r\n";
  out.push_back({"big.htm", big});
  return out;
}

struct Outcome {
  std::vector<std::string> reports;  // name, outcome, encoding and reason of each
  std::vector<std::string> outputs;
};

Outcome runOver(FileSystem& fileSystem, MemoryFileSystem& memory, int jobs) {
  ConversionOptions options;
  options.replaceEnabled = true;
  options.replacePairs[0] = {"<cat>", "<dog>"};
  std::vector<std::filesystem::path> names;
  for (const Page& page : pages()) names.push_back(page.name);
  RecordingObserver observer;
  BatchRun(EncodingPolicy{}, fileSystem, jobs).run(options, "/site", names, &observer);
  Outcome outcome;
  for (const FileReport& r : observer.reports) {
    outcome.reports.push_back(r.name.native() + " " + describe(r.outcome) + " " + r.encoding + " " +
                              std::to_string(static_cast<int>(r.encodingReason)));
  }
  for (const Page& page : pages()) {
    outcome.outputs.push_back(memory.file("/site/1/" + page.name).value_or("<none>"));
  }
  return outcome;
}

MemoryFileSystem& withPages(MemoryFileSystem& memory) {
  memory.addFolder("/site");
  for (const Page& page : pages()) memory.addFile("/site/" + page.name, page.bytes);
  return memory;
}

TEST(ShortReadsTest, OneByteReadsAndWritesGiveWhatWholeOnesGive) {
  MemoryFileSystem whole;
  const Outcome expected = runOver(withPages(whole), whole, 1);
  ASSERT_EQ(expected.reports.size(), pages().size());
  // The cases above do reach the encodings a cut head would miss.
  EXPECT_NE(expected.reports[5].find("UTF-16LE"), std::string::npos) << expected.reports[5];
  EXPECT_NE(expected.reports[9].find("UTF-16LE"), std::string::npos) << expected.reports[9];
  EXPECT_NE(expected.reports[10].find("CP950"), std::string::npos) << expected.reports[10];
  EXPECT_NE(expected.reports[11].find("GBK"), std::string::npos) << expected.reports[11];
  for (const int jobs : {1, 2}) {
    SCOPED_TRACE(std::to_string(jobs) + " jobs");
    MemoryFileSystem memory;
    FaultyFileSystem oneByte(withPages(memory));
    oneByte.limitTransfer(1);
    const Outcome got = runOver(oneByte, memory, jobs);
    EXPECT_EQ(got.reports, expected.reports);
    EXPECT_EQ(got.outputs, expected.outputs);
  }
}

}  // namespace
}  // namespace htmlbatch
