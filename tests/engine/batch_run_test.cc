/*
 * Tests BatchRun::run, which reads each listed name in a source folder, applies the
 * ConversionOptions edits, writes the result into the output folder ("1" inside the source folder
 * by default), and tells an observer about each name. The tests build files in a TempFolder, run a
 * batch through runOn or directly, then compare the written bytes with the FileReport entries a
 * RecordingObserver collected. They pin down which encoding each file is read in and why, how line
 * ends come out, which names are refused, and when the output folder cannot be used. Several tests
 * also check that the source files are left exactly as they were.
 */
#include "batch_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "recording_observer.h"
#include "temp_folder.h"

namespace htmlbatch {
namespace {

using testing::RecordingObserver;

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Options with one edit on that changes no line: replacement with every pair blank.
ConversionOptions noChange() {
  // Replacement with every pair blank still counts as an active edit (see
  // conversion_options_test), so each file goes through the edit path yet keeps its text.
  ConversionOptions options;
  options.replaceEnabled = true;
  return options;
}

// Runs one batch and returns the reports in the order the observer received them.
std::vector<FileReport> runOn(const fs::path& folder, const std::vector<fs::path>& names,
                              const ConversionOptions& options = noChange(),
                              EncodingPolicy policy = {}) {
  RecordingObserver observer;
  BatchRun(policy).run(options, folder, names, &observer);
  return observer.reports;
}

// The expected output of an unchanged file: every line ended by CR LF, in the file's code units.
std::string withCrLfLineEnds(std::string_view bytes, int unit, bool bigEndian) {
  // unitAt returns one code unit as a number: a byte for unit 1, otherwise two bytes joined in the
  // given order. An odd last byte gives 0x100, which is not CR, so it is copied as text.
  auto unitAt = [&](std::size_t i) -> unsigned {
    if (unit == 1) return static_cast<unsigned char>(bytes[i]);
    if (i + 1 >= bytes.size()) return 0x100;  // an odd last byte is no unit
    const auto a = static_cast<unsigned char>(bytes[i]),
               b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  // CR LF written in the file's own unit width and byte order; for UTF-16BE it is the bytes 00 0D
  // 00 0A.
  const std::string crlf = unit == 1   ? "\r\n"
                           : bigEndian ? std::string("\0\r\0\n", 4)
                                       : std::string("\r\0\n\0", 4);
  std::string out;
  std::size_t i = 0;
  bool open = false;  // a line has started and is not ended yet
  // Only CR ends a line here: a CR with an optional following LF becomes one crlf, and a lone LF
  // is copied as text.
  while (i < bytes.size()) {
    if (unitAt(i) == '\r') {
      out += crlf;
      open = false;
      i += unit;
      if (i < bytes.size() && unitAt(i) == '\n') i += unit;
    } else {
      // The min keeps an odd last byte from reading past the end; that byte is copied alone.
      const std::size_t n = std::min<std::size_t>(unit, bytes.size() - i);
      out.append(bytes.substr(i, n));
      open = true;
      i += n;
    }
  }
  // An unterminated last line still gets a line end, so "a\r\nb" becomes "a\r\nb\r\n"; an empty
  // input stays empty.
  if (open) out += crlf;
  return out;
}

TEST(BatchRunTest, UnchangedFilesComeOutByteForByteInTheirOwnEncoding) {
  struct Case {
    const char* fixture;
    const char* encoding;
    std::size_t bom;
    int unit;
    bool bigEndian;
  };
  // bom is the byte-order mark's length, copied ahead of the body unchanged; unit is the code-unit
  // width in bytes.
  const Case cases[] = {
      {"utf8.htm", "UTF-8", 0, 1, false},
      {"utf8_bom.htm", "UTF-8", 3, 1, false},
      {"utf8_bom_invalid.htm", "UTF-8", 3, 1, false},
      {"big5.htm", "CP950", 0, 1, false},
      {"big5_invalid.htm", "CP950", 0, 1, false},
      {"utf16le_bom.htm", "UTF-16LE", 2, 2, false},
      {"utf16be_bom.htm", "UTF-16BE", 2, 2, true},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string source =
        readFile(testing::fixturePath(std::string("encodings/") + c.fixture));
    writeFile(folder / "page.htm", source);
    // Each fixture's encoding is known; big5_invalid.htm is too short and broken for the
    // detector, which takes it for windows-1252 (see encoding_detection_test.cc).
    EncodingPolicy noDetection;
    noDetection.detect = false;
    const auto reports = runOn(folder.path(), {"page.htm"}, noChange(), noDetection);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, FileOutcome::kConverted) << c.fixture;
    EXPECT_EQ(reports[0].encoding, c.encoding) << c.fixture;
    const std::string expected =
        source.substr(0, c.bom) +
        withCrLfLineEnds(std::string_view(source).substr(c.bom), c.unit, c.bigEndian);
    // The output lands in the default folder "1", and the second check shows the source was read
    // but not rewritten.
    EXPECT_EQ(readFile(folder / "1" / "page.htm"), expected) << c.fixture;
    EXPECT_EQ(readFile(folder / "page.htm"), source) << c.fixture;
  }
}

TEST(BatchRunTest, LineEndsAndForms) {
  struct Case {
    const char* what;
    std::string source;
    bool joined;
    std::string output;
  };
  // An LF-only file keeps its LFs and gets no CR LF added, but once a file holds a CR, a lone LF
  // is text inside a line and the unterminated last line gains CR LF. Trim-and-join drops blank
  // lines and writes each kept, trimmed line followed by one space with no line end, so "  a  ",
  // "", "   ", "b" give "a b ". NUL bytes pass through as ordinary text.
  const Case cases[] = {
      {"empty file", "", false, ""},
      {"last line without terminator", "a\r\nb", false, "a\r\nb\r\n"},
      {"LF-only file keeps its LFs", "a\nb\nc\n", false, "a\nb\nc\n"},
      {"a lone LF in a file holding a CR stays in the line", "a\nb\r\nc\n", false,
       "a\nb\r\nc\n\r\n"},
      {"lone CR at the end", "a\r", false, "a\r\n"},
      {"CR only", "a\rb", false, "a\r\nb\r\n"},
      {"NUL bytes", std::string("a\0b\r\n\0", 6), false, std::string("a\0b\r\n\0\r\n", 8)},
      {"joined", "  a  \r\n\r\n   \r\nb", true, "a b "},
      {"joined, all blank", "  \r\n\r\n", true, ""},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    writeFile(folder / "a.htm", c.source);
    ConversionOptions options = noChange();
    options.trimAndJoin = c.joined;
    runOn(folder.path(), {"a.htm"}, options);
    EXPECT_EQ(readFile(folder / "1" / "a.htm"), c.output) << c.what;
  }
}

// A single line over 6 MiB with multi-byte text checks that such a line comes out whole.
TEST(BatchRunTest, ALineOfSeveralMegabytes) {
  TempFolder folder;
  std::string line;
  while (line.size() < 6 * 1024 * 1024) line += "<td>中文 cell</td>";
  writeFile(folder / "big.htm", line + "\r\nend");
  runOn(folder.path(), {"big.htm"});
  EXPECT_EQ(readFile(folder / "1" / "big.htm"), line + "\r\nend\r\n");
}

TEST(BatchRunTest, EachFileIsReadInTheEncodingItsRulesChooseAndSaysWhy) {
  struct Case {
    const char* what;
    std::string source;
    const char* locale;
    const char* given;
    const char* encoding;
    EncodingReason reason;
  };
  const std::string fixture = "fixture:";  // a source that names a fixture file
  const std::string big5Meta = "<meta charset=big5>\r\n\xA4\xA4";
  // The rows show which rule wins: a byte-order mark over a given encoding and the locale, a given
  // encoding over a declared charset, a declared charset over the locale, and the locale over the
  // detector. A declaration past the first 1024 bytes is not seen, so that file gets kDefault. A
  // locale charset the converter does not know is passed over, and valid UTF-8 is taken instead.
  const Case cases[] = {
      {"valid UTF-8", fixture + "utf8.htm", "", "", "UTF-8", EncodingReason::kValidUtf8},
      {"not UTF-8: what the detector reads", fixture + "big5.htm", "", "", "CP950",
       EncodingReason::kDetected},
      {"byte-order mark", fixture + "utf16le_bom.htm", "BIG5", "GBK", "UTF-16LE",
       EncodingReason::kByteOrderMark},
      {"locale", fixture + "big5.htm", "BIG5", "", "BIG5", EncodingReason::kLocale},
      {"declared", big5Meta, "EUC-JP", "", "CP950", EncodingReason::kDeclared},
      {"given", big5Meta, "EUC-JP", "GBK", "GBK", EncodingReason::kGiven},
      {"declared after the first 1024 bytes", std::string(1024, ' ') + big5Meta, "", "", "CP950",
       EncodingReason::kDefault},
      {"the locale's set unknown to the converter", "a", "NO-SUCH-SET", "", "UTF-8",
       EncodingReason::kValidUtf8},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    // Sources marked with the prefix are loaded from the fixture folder; the others are written as
    // given.
    const std::string source =
        c.source.starts_with(fixture)
            ? readFile(testing::fixturePath("encodings/" + c.source.substr(fixture.size())))
            : c.source;
    writeFile(folder / "a.htm", source);
    EncodingPolicy policy;
    policy.legacyCharset = c.locale;
    policy.givenEncoding = c.given;
    const auto reports = runOn(folder.path(), {"a.htm"}, noChange(), policy);
    EXPECT_EQ(reports[0].encoding, c.encoding) << c.what;
    EXPECT_EQ(reports[0].encodingReason, c.reason) << c.what;
  }
}

// A page that declares UTF-8 but whose bytes are not valid UTF-8 keeps the declared reason, and
// its bytes pass through unchanged, with only the missing final CR LF added.
TEST(BatchRunTest, APageDeclaredUtf8ThatIsNotComesOutUnchanged) {
  TempFolder folder;
  const std::string source = "<meta charset=utf-8>\r\n\xA4\xA4 \xFF\xE4\xB8\r\n\xE4\xB8\xAD";
  writeFile(folder / "a.htm", source);
  const auto reports = runOn(folder.path(), {"a.htm"});
  EXPECT_EQ(reports[0].encoding, "UTF-8");
  EXPECT_EQ(reports[0].encodingReason, EncodingReason::kDeclared);
  EXPECT_EQ(readFile(folder / "1" / "a.htm"), source + "\r\n");
}

TEST(BatchRunTest, NamesThatCannotBeReadAreNamedWithTheirReasonAndNothingIsCreatedForThem) {
  TempFolder folder;
  writeFile(folder / "good.htm", "ok");
  fs::create_directory(folder / "folder.htm");
  fs::create_symlink(folder / "nowhere", folder / "dangling.htm");
  ASSERT_EQ(::mkfifo((folder / "fifo.htm").c_str(), 0644), 0);
  // "../good.htm" names a real file outside the folder, so it is refused as no file name; a
  // dangling link counts as missing, and a FIFO as not a regular file.
  const auto reports = runOn(folder.path(), {"gone.htm", "folder.htm", "dangling.htm", "fifo.htm",
                                             "../good.htm", "good.htm"});
  // A folder under a listed name is named as what it is, not as a missing file.
  const std::pair<FileOutcome, const char*> expected[] = {
      {FileOutcome::kSkippedMissing, "no such file"},
      {FileOutcome::kReadFailed, "Is a directory"},
      {FileOutcome::kSkippedMissing, "no such file"},
      {FileOutcome::kReadFailed, "not a regular file"},
      {FileOutcome::kSkippedMissing, "not a file name"},
      {FileOutcome::kConverted, ""}};
  ASSERT_EQ(reports.size(), std::size(expected));
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].outcome, expected[i].first) << reports[i].name;
    EXPECT_EQ(reports[i].detail, expected[i].second) << reports[i].name;
  }
  std::vector<std::string> outputs;
  // Only good.htm is in the output folder, so no refused name leaves even an empty file behind.
  for (const auto& entry : fs::directory_iterator(folder / "1")) {
    outputs.push_back(entry.path().filename());
  }
  EXPECT_EQ(outputs, std::vector<std::string>{"good.htm"});
}

TEST(BatchRunTest, AnUnreadableSourceIsSkipped) {
  // Root can read a file whatever its permissions, so the expected read failure would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempFolder folder;
  writeFile(folder / "secret.htm", "x");
  fs::permissions(folder / "secret.htm", fs::perms::none);
  const auto reports = runOn(folder.path(), {"secret.htm"});
  EXPECT_EQ(reports[0].outcome, FileOutcome::kReadFailed);
  EXPECT_FALSE(fs::exists(folder / "1" / "secret.htm"));
}

TEST(BatchRunTest, AnOutputThatIsASourceIsNeverWritten) {
  struct Case {
    const char* what;
    std::string outputName;
    void (*prepare)(const fs::path& folder);
  };
  // Each case makes the output folder, or a file in it, the same file as a source: an empty name,
  // ".", "sub/..", a link to the source folder, a link to this source or to the other one, or a
  // hard link. The options change both sources, so any write that reached a source would show in
  // the checks below.
  const Case cases[] = {
      {"empty name", "", [](const fs::path&) {}},
      {"dot", ".", [](const fs::path&) {}},
      {"a folder and back", "sub/..", [](const fs::path& f) { fs::create_directory(f / "sub"); }},
      {"link to the source folder", "out",
       [](const fs::path& f) { fs::create_directory_symlink(f, f / "out"); }},
      {"link inside the output folder to this source", "out",
       [](const fs::path& f) {
         fs::create_directory(f / "out");
         fs::create_symlink(f / "a.htm", f / "out" / "a.htm");
       }},
      {"link inside the output folder to another source", "out",
       [](const fs::path& f) {
         fs::create_directory(f / "out");
         fs::create_symlink(f / "b.htm", f / "out" / "a.htm");
       }},
      {"hard link to a source", "out",
       [](const fs::path& f) {
         fs::create_directory(f / "out");
         fs::create_hard_link(f / "b.htm", f / "out" / "b.htm");
       }},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    writeFile(folder / "a.htm", "<!-- a -->\r\nA");
    writeFile(folder / "b.htm", "<!-- b -->\r\nB");
    c.prepare(folder.path());
    ConversionOptions options;
    options.removeCommentContent = true;
    options.trimAndJoin = true;
    options.outputFolderName = c.outputName;
    const auto reports = runOn(folder.path(), {"a.htm", "b.htm"}, options);
    EXPECT_EQ(readFile(folder / "a.htm"), "<!-- a -->\r\nA") << c.what;
    EXPECT_EQ(readFile(folder / "b.htm"), "<!-- b -->\r\nB") << c.what;
    for (const auto& report : reports) {
      // Which files still convert differs by case, but any that did not must be reported as
      // skipped for being their own output.
      if (report.outcome != FileOutcome::kConverted) {
        EXPECT_EQ(report.outcome, FileOutcome::kSkippedOwnOutput) << c.what << " " << report.name;
      }
    }
  }
}

TEST(BatchRunTest, AnExistingOutputFolderIsReused) {
  TempFolder folder;
  writeFile(folder / "a.htm", "new");
  fs::create_directory(folder / "1");
  // Longer old contents check that the new output replaces the file whole rather than overwriting
  // its start.
  writeFile(folder / "1" / "a.htm", "old contents that are longer");
  writeFile(folder / "1" / "other.txt", "kept");
  runOn(folder.path(), {"a.htm"});
  EXPECT_EQ(readFile(folder / "1" / "a.htm"), "new\r\n");
  EXPECT_EQ(readFile(folder / "1" / "other.txt"), "kept");
  runOn(folder.path(), {"a.htm"});  // a second run rewrites the same output
  EXPECT_EQ(readFile(folder / "1" / "a.htm"), "new\r\n");
}

TEST(BatchRunTest, AnOutputFolderThatCannotBeMadeIsReportedOnceWithItsCause) {
  const struct {
    const char* outputName;
    int error;
  } cases[] = {{"missing/parent", ENOENT}, {"file.txt", ENOTDIR}};
  for (const auto& c : cases) {
    TempFolder folder;
    writeFile(folder / "a.htm", "a");
    writeFile(folder / "file.txt", "not a folder");
    ConversionOptions options = noChange();
    options.outputFolderName = c.outputName;
    RecordingObserver observer;
    const RunResult result =
        BatchRun(EncodingPolicy{}).run(options, folder.path(), {"a.htm"}, &observer);
    EXPECT_EQ(result.outputFolderError, c.error) << c.outputName;
    EXPECT_EQ(result.outputFolderDetail, std::strerror(c.error));
    // The folder is reported as the source path joined with the given name, even though it was not
    // made.
    EXPECT_EQ(result.outputFolder, folder.path().native() + "/" + c.outputName);
    EXPECT_TRUE(observer.reports.empty()) << "no name is reported";
    EXPECT_EQ(readFile(folder / "a.htm"), "a");
    EXPECT_EQ(readFile(folder / "file.txt"), "not a folder");
  }
}

// Runs the batch with the process's file-size limit lowered, so writes fail part way as on a full
// disk.
class FileSizeLimit {
 public:
  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
  // process. Only the soft limit is lowered, and the saved limits let the destructor put
  // everything back.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the file-size limit and the old signal handler, so later tests can write freely.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_;
  sighandler_t oldHandler_;
};

TEST(BatchRunTest, AnOutputThatFailsPartWayIsRemoved) {
  TempFolder folder;
  std::string large;
  while (large.size() < 2 * 1024 * 1024) large += "a line of text\r\n";
  writeFile(folder / "large.htm", large);
  writeFile(folder / "small.htm", "small");
  std::vector<FileReport> reports;
  {
    // A 1 MiB limit against a source of over 2 MiB makes large.htm fail part way; the scope lifts
    // the limit before the checks below.
    FileSizeLimit limit(1024 * 1024);
    reports = runOn(folder.path(), {"large.htm", "small.htm"});
  }
  // The failed output is removed, not left cut short, and the batch goes on to small.htm.
  EXPECT_EQ(reports[0].outcome, FileOutcome::kWriteFailed);
  EXPECT_FALSE(fs::exists(folder / "1" / "large.htm"));
  EXPECT_EQ(reports[1].outcome, FileOutcome::kConverted);
  EXPECT_EQ(readFile(folder / "1" / "small.htm"), "small\r\n");
  EXPECT_EQ(readFile(folder / "large.htm"), large);
}

TEST(BatchRunTest, EveryNameIsReportedInOrderWithProgress) {
  TempFolder folder;
  writeFile(folder / "a.htm", "12345");
  writeFile(folder / "b.htm", "678");
  RecordingObserver observer;
  BatchRun().run(noChange(), folder.path(), {"b.htm", "x.htm", "a.htm"}, &observer);
  ASSERT_EQ(observer.reports.size(), 3u);
  EXPECT_EQ(observer.reports[0].name, "b.htm");
  EXPECT_EQ(observer.reports[1].name, "x.htm");
  EXPECT_EQ(observer.reports[2].name, "a.htm");
  // bytesRead is per file; progressBytes sums the bytes read over the run, 5 + 3 = 8, and the
  // missing x.htm adds none.
  EXPECT_EQ(observer.reports[2].bytesRead, 5u);
  EXPECT_EQ(observer.progressBytes, 8u);
  // With no observer given, the run still writes its output.
  BatchRun().run(noChange(), folder.path(), {"a.htm"});  // no observer at all
  EXPECT_EQ(readFile(folder / "1" / "a.htm"), "12345\r\n");
}

}  // namespace
}  // namespace htmlbatch
