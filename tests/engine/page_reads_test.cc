// A page is read in as few reads as its size allows: a page that fits the read buffer costs one
// read, head included, with no second read to find its end. The size the system gives is only a
// hint: a page whose size is given wrong is still read to its real end.
#include <gtest/gtest.h>

#include <string>

#include "batch_run.h"
#include "memory_file_system.h"
#include "recording_observer.h"

namespace htmlbatch {
namespace {

using testing::RecordingObserver;

// Counts the reads, and gives every file's size off by a chosen number of bytes.
class MisstatedSizes : public MemoryFileSystem {
 public:
  explicit MisstatedSizes(long error) : error_(error) {}
  int identify(const FileHandle& file, FileIdentity* identity) override {
    const int err = MemoryFileSystem::identify(file, identity);
    if (err == 0) identity->size = static_cast<std::uint64_t>(static_cast<long>(identity->size) + error_);
    return err;
  }
  long read(const FileHandle& source, char* buffer, std::size_t size,
            std::uint64_t offset) override {
    ++reads;
    return MemoryFileSystem::read(source, buffer, size, offset);
  }
  int reads = 0;

 private:
  long error_;
};

// A page of exactly size bytes whose lines all end with CR LF, so it goes out as it came.
std::string pageOf(std::size_t size) {
  if (size == 0) return {};
  std::string page;
  for (int i = 0; page.size() < size; ++i) page += "<td><cat>" + std::to_string(i) + "</td>\r\n";
  page.resize(size - 2);
  while (!page.empty() && (page.back() == '\r' || page.back() == '\n')) page.pop_back();
  page.resize(size - 2, 'x');
  return page + "\r\n";
}

TEST(PageReadsTest, ASmallPageCostsOneReadAndEveryPageIsReadToItsEnd) {
  constexpr std::size_t kBuffer = 256 * 1024;  // the reader's buffer
  struct Case {
    std::size_t size;
    long misstated;  // bytes added to the size the system gives
    int reads;
  };
  const Case cases[] = {
      {0, 0, 1},                // empty: the one read that finds the end
      {2, 0, 1},                // one empty line
      {700, 0, 1},              // shorter than the head
      {4096, 0, 1},             // a typical small page
      {kBuffer, 0, 2},          // fills the buffer: a read more to find the end
      {kBuffer + 5000, 0, 2},   // the second read comes short at the size
      {4096, -1, 2},            // given too small: read on to the real end
      {4096, 1, 2},             // given too large: the end is found by a read that gives nothing
      {kBuffer + 5000, -5000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, size given " + std::to_string(c.misstated));
    MisstatedSizes fileSystem(c.misstated);
    fileSystem.addFolder("/site");
    const std::string page = pageOf(c.size);
    fileSystem.addFile("/site/a.htm", page);
    RecordingObserver observer;
    BatchRun(EncodingPolicy{}, fileSystem, 1).run(ConversionOptions{}, "/site", {"a.htm"}, &observer);
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].outcome, FileOutcome::kConverted);
    EXPECT_EQ(observer.reports[0].bytesRead, c.size);
    EXPECT_TRUE(fileSystem.file("/site/1/a.htm") == page) << "the output is not the page";
    EXPECT_EQ(fileSystem.reads, c.reads);
  }
}

}  // namespace
}  // namespace htmlbatch
