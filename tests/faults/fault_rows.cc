/*
 * Builds the fault table's rows. Each row's make writes pages into a FaultSite, and the optional
 * beforeRun and whileReading hooks strike after the listing or during a file's read. The
 * notConverted map, together with listed, outputFolder and the flags, says what the run must make
 * of every name. Most rows start from makeABC's three pages, and all() maps each of those names to
 * one outcome.
 */
#include "fault_rows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>

namespace htmlbatch::testing {
namespace {

namespace fs = std::filesystem;

// Each copy of line is followed by CR LF; lines(2, "x") gives "x\r\nx\r\n", six bytes.
std::string lines(int count, std::string_view line) {
  std::string out;
  for (int i = 0; i < count; ++i) out.append(line).append("\r\n");
  return out;
}

// A fixed seed gives the same bytes on every run, so a failure can be reproduced; each byte is the
// low eight bits of one generator output.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

// The lines end in CR LF, bare LF, bare CR or nothing. b.htm holds two "<cat>" on one line, of
// which only the first becomes "<dog>"; c.html has "<cat>" on two separate lines.
void makeABC(FaultSite& s) {
  s.write("a.htm", "<p>a<cat></p>\r\n<p>a2</p>");
  s.write("b.htm", "<p>b <cat><cat></p>\r\n");
  s.write("c.html", "c\r\n<cat>\nx<cat>\r");
}

std::map<std::string, FileOutcome> all(FileOutcome outcome) {
  return {{"a.htm", outcome}, {"b.htm", outcome}, {"c.html", outcome}};
}

// Bytes written as a literal, NUL bytes included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  // N - 1 drops the terminating NUL the literal adds; building from a plain char pointer would
  // stop at the first NUL inside.
  return std::string(literal, N - 1);
}

}  // namespace

std::vector<FaultRow> faultRows() {
  std::vector<FaultRow> rows;
  // With no permission bits, b.htm cannot be read by a user other than root; permissions makes a
  // root run drop to the unprivileged user. a.htm and c.html are still converted.
  rows.push_back({.name = "UnreadableSource",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        fs::permissions(s.sitePath("b.htm"), fs::perms::none);
                      },
                  .notConverted = {{"b.htm", FileOutcome::kReadFailed}},
                  .permissions = true,
                  .listed = 3});
  // The page is removed after the listing, so the listing still finds three names and the run
  // meets one that has gone.
  rows.push_back({.name = "SourceDeletedBetweenListingAndRun",
                  .make = makeABC,
                  .notConverted = {{"b.htm", FileOutcome::kSkippedMissing}},
                  .beforeRun = [](FaultSite& s) { fs::remove(s.sitePath("b.htm")); },
                  .listed = 3});
  rows.push_back({.name = "SourceReplacedByAFolder",
                  .make = makeABC,
                  .notConverted = {{"b.htm", FileOutcome::kReadFailed}},
                  .beforeRun =
                      [](FaultSite& s) {
                        // A folder now stands at b.htm with a page inside it; inside.htm is not
                        // among the listed names, so it is only recorded as a source that must
                        // stay unchanged.
                        fs::remove(s.sitePath("b.htm"));
                        fs::create_directory(s.sitePath("b.htm"));
                        writeFile(s.sitePath("b.htm") + "/inside.htm", "<cat>");
                      },
                  .listed = 3});
  rows.push_back({.name = "SourceReplacedByAFifo",
                  .make = makeABC,
                  .notConverted = {{"b.htm", FileOutcome::kReadFailed}},
                  .beforeRun =
                      [](FaultSite& s) {
                        fs::remove(s.sitePath("b.htm"));
                        // An ASSERT inside a lambda returns only from the lambda; the test checks
                        // HasFatalFailure after make and beforeRun.
                        ASSERT_EQ(::mkfifo(s.sitePath("b.htm").c_str(), 0644), 0);
                      },
                  .listed = 3});
  rows.push_back({.name = "SourceTruncatedWhileBeingRead",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        // 40000 lines of 37 bytes each (35 characters and CR LF) make b.htm
                        // 1,480,000 bytes.
                        s.write("b.htm", lines(40000, "<p>a line of the big page <cat></p>"));
                      },
                  .notConverted = {{"b.htm", FileOutcome::kReadFailed}},
                  .whileReading =
                      [](FaultSite& s, const std::string& name) {
                        // Only b.htm is struck; a call for any other name does nothing.
                        if (name != "b.htm") return;
                        const std::string kept = lines(10, "<p>a line of the big page <cat></p>");
                        // Cuts the file to its first ten lines, 370 bytes; sourceChangedTo then
                        // records those bytes, so the source check compares against the truncated
                        // content rather than the original.
                        ASSERT_EQ(::truncate(s.sitePath(name).c_str(), kept.size()), 0);
                        s.sourceChangedTo(s.sitePath(name), kept);
                      },
                  .listed = 3});
  rows.push_back({.name = "SourceGrowsWhileBeingRead",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        s.write("b.htm", lines(40000, "<p>a line of the big page <cat></p>"));
                      },
                  .notConverted = {{"b.htm", FileOutcome::kReadFailed}},
                  .whileReading =
                      [](FaultSite& s, const std::string& name) {
                        if (name != "b.htm") return;
                        const std::string more = "<p>written during the run</p>\r\n";
                        // O_APPEND adds the line at the current end even while the run holds the
                        // file open.
                        const int fd = ::open(s.sitePath(name).c_str(), O_WRONLY | O_APPEND);
                        ASSERT_GE(fd, 0);
                        ASSERT_EQ(::write(fd, more.data(), more.size()),
                                  static_cast<ssize_t>(more.size()));
                        ::close(fd);
                        // The whole file is read back after the append, so the recorded source
                        // includes the new line.
                        s.sourceChangedTo(s.sitePath(name), readFile(s.sitePath(name)));
                      },
                  .listed = 3});
  rows.push_back({.name = "OutputFolderReadOnly",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        fs::create_directory(s.sitePath("1"));
                        // Read and search for everyone but write for nobody, so no output can be
                        // created in 1 and every name ends kWriteFailed; a root run ignores these
                        // bits, hence permissions.
                        fs::permissions(s.sitePath("1"),
                                        fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
                      },
                  .notConverted = all(FileOutcome::kWriteFailed),
                  .permissions = true,
                  .listed = 3});
  // sitePath("") ends in a slash and names the site itself, so every output path would be its own
  // source.
  rows.push_back({.name = "OutputFolderNameEmpty",
                  .make = makeABC,
                  .outputFolder = "",
                  .notConverted = all(FileOutcome::kSkippedOwnOutput),
                  .listed = 3});
  rows.push_back({.name = "OutputFolderNameDot",
                  .make = makeABC,
                  .outputFolder = ".",
                  .notConverted = all(FileOutcome::kSkippedOwnOutput),
                  .listed = 3});
  // The outputs land in the root beside the site folder; no name is in notConverted, so all three
  // must be converted.
  rows.push_back({.name = "OutputFolderNameDotDotWritesBesideTheSourceFolder",
                  .make = makeABC,
                  .outputFolder = "..",
                  .listed = 3});
  // Folder a does not exist, so a/b cannot be made; outputFolderFails leaves the expected map
  // empty.
  rows.push_back({.name = "OutputFolderWhoseParentIsMissing",
                  .make = makeABC,
                  .outputFolder = "a/b",
                  .outputFolderFails = true,
                  .listed = 3});
  rows.push_back({.name = "OutputFolderIsALinkToTheSourceFolder",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        // out points at the site, so each output path in it resolves to its own
                        // source.
                        fs::create_directory_symlink(s.site(), s.sitePath("out"));
                      },
                  .outputFolder = "out",
                  .notConverted = all(FileOutcome::kSkippedOwnOutput),
                  .listed = 3});
  rows.push_back({.name = "LinksInsideTheOutputFolderPointAtSources",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        fs::create_directory(s.sitePath("1"));
                        fs::create_symlink("../a.htm", s.sitePath("1/a.htm"));
                        fs::create_symlink(s.sitePath("c.html"), s.sitePath("1/b.htm"));
                        s.write("d.htm", "<p>d<cat></p>");
                        // 1/d.htm shares its data with a.htm, so writing d's output there would
                        // change a.htm's bytes. The four listed names are a, b, c and d, and only
                        // c.html is converted.
                        fs::create_hard_link(s.sitePath("a.htm"), s.sitePath("1/d.htm"));
                      },
                  .notConverted = {{"a.htm", FileOutcome::kSkippedOwnOutput},
                                   {"b.htm", FileOutcome::kSkippedOwnOutput},
                                   {"d.htm", FileOutcome::kSkippedOwnOutput}},
                  .listed = 4});
  rows.push_back({.name = "OutputsLeftFromAnEarlierRunOrTakenByOtherKindsOfFile",
                  .make =
                      [](FaultSite& s) {
                        makeABC(s);
                        fs::create_directory(s.sitePath("1"));
                        // Longer than the new conversion: nothing of it may remain.
                        writeFile(s.sitePath("1/a.htm"), std::string(10000, 'z'));
                        // A folder and a FIFO stand where b.htm's and c.html's outputs go, so both
                        // end kWriteFailed, while a.htm's longer stale file is replaced.
                        fs::create_directory(s.sitePath("1/b.htm"));
                        ASSERT_EQ(::mkfifo(s.sitePath("1/c.html").c_str(), 0644), 0);
                      },
                  .notConverted = {{"b.htm", FileOutcome::kWriteFailed},
                                   {"c.html", FileOutcome::kWriteFailed}},
                  .listed = 3});
  rows.push_back({.name = "DiskFullWhileWriting",
                  .make =
                      [](FaultSite& s) {
                        // The output folder gets a 128 KiB file system. big.htm has 20000 lines of
                        // 39 bytes, 780,000 bytes, far more than fits, while small.htm's 100 lines
                        // of 18 bytes (1,800 bytes) and a.htm fit.
                        s.write("a.htm", "<p>before<cat></p>");
                        s.write("big.htm", lines(20000, "<p>more than the disk holds <cat></p>"));
                        s.write("small.htm", lines(100, "<p>fits<cat></p>"));
                      },
                  .notConverted = {{"big.htm", FileOutcome::kWriteFailed}},
                  .smallDisk = true,
                  .listed = 3});
  rows.push_back({.name = "NamesWithSpacesNewlinesAndBytesInvalidInUtf8",
                  .make =
                      [](FaultSite& s) {
                        // Each name holds a space, a newline, bytes invalid in UTF-8, or leading
                        // and trailing spaces; all five must be listed and converted under their
                        // exact bytes.
                        s.write("with space.htm", "a <cat>\r\n");
                        s.write("new\nline.htm", "b <cat>\r\n");
                        s.write("bad\xFF\xFE.htm", "c <cat>\r\n");
                        s.write("\xA5\xFE\xAA\xED.htm", "d <cat>\r\n");  // a Big5 name
                        s.write(" leading and trailing .html", "e <cat>\r\n");
                      },
                  .listed = 5});
  rows.push_back(
      {.name = "FortyThousandListedFiles",
       .make =
           [](FaultSite& s) {
             char name[32];
             for (int i = 0; i < 40000; ++i) {
               // The five-digit field gives p00000.htm to p39999.htm, ten characters, well inside
               // the 32-byte buffer.
               std::snprintf(name, sizeof name, "p%05d.htm", i);
               // Each page holds its own number, so an output taken from the wrong source would
               // differ from the expected conversion.
               const std::string text = "<p>" + std::to_string(i) + "<cat></p>\r\n";
               const int fd =
                   ::open(s.sitePath(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
               ASSERT_GE(fd, 0);
               ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
               ::close(fd);
             }
           },
       .listed = 40000});
  rows.push_back({.name = "A200MegabyteSingleLine",
                  .make =
                      [](FaultSite& s) {
                        // 200 MiB is 209,715,200 bytes with no line end, so the whole file is one
                        // line; "<cat>" overwrites five of the x at offset 104,857,600, the
                        // middle.
                        std::string line(200u * 1024 * 1024, 'x');
                        line.replace(line.size() / 2, 5, "<cat>");
                        s.write("long.htm", line);
                        // The next file is read through the buffers the long line made large.
                        s.write("short.htm", "<p>after the long line<cat></p>\r\n<cat>");
                      },
                  .listed = 2});
  rows.push_back({.name = "BinaryFilesNamedAsPages",
                  .make =
                      [](FaultSite& s) {
                        // Each page starts with a few fixed bytes and continues with seeded random
                        // bytes, so it holds arbitrary line ends and NULs.
                        s.write("photo.htm", "\x89PNG\r\n\x1A\n" + randomBytes(8192, 1));
                        s.write("photo2.htm", "\xFF\xD8\xFF\xE0" + randomBytes(8192, 2));
                        s.write("anim.html", "GIF89a" + randomBytes(8192, 3));
                        // The first two bytes are those expectedConversion takes as a
                        // little-endian two-byte mark; 2 + 8191 gives an odd 8193 bytes, so the
                        // last unit is incomplete.
                        s.write("wide.htm", "\xFF\xFE" + randomBytes(8191, 4));
                      },
                  .listed = 4});
  rows.push_back({.name = "NulBytes",
                  .make =
                      [](FaultSite& s) {
                        // bytes() keeps the embedded NULs, which a string built from the literal
                        // would cut off at the first one.
                        s.write("nul.htm", bytes("a\0b<cat>\0\r\n\0\0\r\0<cat>"));
                        // A page of 1000 NULs and nothing else, with no line end.
                        s.write("nul-only.htm", std::string(1000, '\0'));
                      },
                  .listed = 2});
  rows.push_back({.name = "Utf16WithAnOddByteCount",
                  .make =
                      [](FaultSite& s) {
                        // After the two-byte mark each page has an odd byte count (17, 17 and 3
                        // bytes), so its last code unit is a single byte.
                        s.write("le.htm", bytes("\xFF\xFE<\0c\0a\0t\0>\0\r\0\n\0x\0A"));
                        s.write("be.htm", bytes("\xFE\xFF\0<\0c\0a\0t\0>\0\r\0\n\0x\r"));
                        s.write("cr.htm", bytes("\xFF\xFEx\0\r"));
                      },
                  .listed = 3});
  return rows;
}

// Prints just the row's name.
void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

}  // namespace htmlbatch::testing
