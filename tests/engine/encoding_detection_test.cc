// Pages that name no encoding and are not valid UTF-8: the detector's CJK picks are taken, its
// other picks only where the page does not read as Big5, and Big5 stays whenever in doubt. Real
// pages in real folders, through the batch run.
#include "encoding_detection.h"

#include <gtest/gtest.h>

#include <string>

#include "batch_run.h"
#include "big5_plausibility.h"
#include "conversion_options.h"
#include "encoding_policy.h"
#include "recording_observer.h"
#include "temp_folder.h"

namespace htmlbatch {
namespace {

using testing::fixturePath;
using testing::readFile;
using testing::RecordingObserver;
using testing::TempFolder;
using testing::writeFile;

// Converts source as page.htm in a fresh folder; returns the report and the output's bytes.
FileReport convert(const std::string& source, const ConversionOptions& options,
                   const EncodingPolicy& policy, std::string* output = nullptr) {
  TempFolder folder;
  writeFile(folder / "page.htm", source);
  RecordingObserver observer;
  BatchRun(policy).run(options, folder.path(), {"page.htm"}, &observer);
  if (output) *output = readFile(folder / options.outputFolderName / "page.htm");
  return observer.reports.at(0);
}

ConversionOptions replacing(const char* search, const char* replacement) {
  ConversionOptions options;
  options.replaceEnabled = true;
  options.replacePairs[0] = {search, replacement};
  return options;
}

TEST(EncodingDetectionTest, UndeclaredPagesAreReadInTheEncodingTheyAreWrittenIn) {
  struct Case {
    const char* fixture;
    const char* encoding;  // what the page is read and written in
    EncodingReason reason;
    const char* detected;  // what the detector named
  };
  using enum EncodingReason;
  const Case cases[] = {
      {"gbk.htm", "GBK", kDetected, "GB18030"},
      {"shift_jis.htm", "CP932", kDetected, "Shift_JIS"},
      {"euc_kr.htm", "CP949", kDetected, "EUC-KR"},
      {"windows1252.htm", "CP1252", kDetected, "windows-1252"},
      // Short Big5 pages that the detector takes for Latin text: their characters decode in
      // CP950 and are common ones (big5_short), or half of them are (big5_rare: two of its four
      // characters are rare, level-2 ones, outside A140-C67E).
      {"big5_short.htm", "CP950", kDefault, "ISO-8859-1"},
      {"big5_rare.htm", "CP950", kDefault, "ISO-8859-2"},
      // Pages of one character, for which the detector has no evidence: it names GB18030 at its
      // lowest confidence, which is weighed like a Latin pick. 們 is a common Big5 character; 问
      // in Big5 would be a rare one.
      {"big5_one_character.htm", "CP950", kDefault, "GB18030"},
      {"gbk_one_character.htm", "GBK", kDetected, "GB18030"},
  };
  for (const Case& c : cases) {
    const std::string source = readFile(fixturePath(std::string("detection/") + c.fixture));
    std::string output;
    const FileReport report = convert(source, replacing("\x01", "\x02"), EncodingPolicy{}, &output);
    EXPECT_EQ(report.encoding, c.encoding) << c.fixture;
    EXPECT_EQ(report.encodingReason, c.reason) << c.fixture;
    EXPECT_EQ(report.detection.charset, c.detected) << c.fixture;
    EXPECT_GT(report.detection.confidence, 0) << c.fixture;
    // Nothing changed: byte for byte as it came, a last line without its end given CR LF.
    EXPECT_EQ(output, source.ends_with("\n") ? source : source + "\r\n") << c.fixture;

    EncodingPolicy noDetect;
    noDetect.detect = false;
    const FileReport old = convert(source, replacing("\x01", "\x02"), noDetect);
    EXPECT_EQ(old.encoding, "CP950") << c.fixture;
    EXPECT_EQ(old.encodingReason, kDefault) << c.fixture;
    EXPECT_EQ(old.detection.charset, "") << c.fixture;
  }
}

TEST(EncodingDetectionTest, AChineseReplacementInAnUndeclaredGbkPageIsWrittenInGbk) {
  std::string output;
  const FileReport report = convert(readFile(fixturePath("detection/gbk.htm")),
                                    replacing("中文", "汉语"), EncodingPolicy{}, &output);
  EXPECT_EQ(report.encoding, "GBK");
  EXPECT_EQ(output, readFile(fixturePath("detection/gbk.expected")));
}

TEST(EncodingDetectionTest, TheDetectorReadsWhereThePageStopsBeingAscii) {
  // 100 KB of markup and script before the first Chinese character.
  std::string head = "<html><head><script>\r\n";
  while (head.size() < 100 * 1024) head += "var a = 'plain ASCII script text';\r\n";
  const std::string page =
      head + "</script></head>\r\n" + readFile(fixturePath("detection/gbk.htm"));
  const FileReport report = convert(page, replacing("\x01", "\x02"), EncodingPolicy{});
  EXPECT_EQ(report.encoding, "GBK");
  EXPECT_EQ(report.encodingReason, EncodingReason::kDetected);
}

TEST(EncodingDetectionTest, AGivenOrDeclaredEncodingStillWins) {
  const std::string gbk = readFile(fixturePath("detection/gbk.htm"));
  EncodingPolicy given;
  given.givenEncoding = "CP950";
  EXPECT_EQ(convert(gbk, replacing("\x01", "\x02"), given).encodingReason, EncodingReason::kGiven);
  const FileReport declared =
      convert("<meta charset=big5>\r\n" + gbk, replacing("\x01", "\x02"), EncodingPolicy{});
  EXPECT_EQ(declared.encoding, "CP950");
  EXPECT_EQ(declared.encodingReason, EncodingReason::kDeclared);
  EXPECT_EQ(declared.detection.charset, "");
}

TEST(EncodingDetectionTest, ReadingAsBig5) {
  struct Case {
    const char* what;
    std::string bytes;
    bool cut;
    bool strict;
    std::size_t doubleByte, common;
    bool plausible;
  };
  const Case cases[] = {
      {"ASCII only", "<p>plain</p>", false, true, 0, 0, true},
      {"common characters", "\xA4\xA4\xA4\xE5 \xB9\x71\xB8\xDC", false, true, 4, 4, true},
      {"half of them common", "\xA4\xA4\xF8\xCA", false, true, 2, 1, true},
      {"level-2 characters only", "\xF8\xCA\xD9\xE7\xDA\x5D", false, true, 3, 0, false},
      {"Latin letters before letters",
       "fran\xE7"
       "ais \xE9t\xE9t",
       false, true, 3, 0, false},
      {"Portuguese: two accented letters in a row",
       "informa\xE7\xF5"
       "es",
       false, true, 1, 0, false},
      {"Latin letter before a space", "caf\xE9 au lait", false, false, 1, 0, false},
      {"symbols", "\xA1\x40\xA1\x41", false, true, 2, 2, true},
      {"a byte that is no character", "\xA4\xA4\xFF", false, false, 1, 1, false},
      {"a lead byte cut off from its trail", "\xA4\xA4\xA4", true, true, 1, 1, true},
      {"a lead byte at the end of a whole page", "\xA4\xA4\xA4", false, false, 1, 1, false},
  };
  auto cp950 = makeCodec("CP950");
  ASSERT_TRUE(cp950);
  for (const Case& c : cases) {
    const Big5Reading r = readAsBig5(c.bytes, c.cut, *cp950);
    EXPECT_EQ(r.decodesStrictly, c.strict) << c.what;
    EXPECT_EQ(r.doubleByte, c.doubleByte) << c.what;
    EXPECT_EQ(r.common, c.common) << c.what;
    EXPECT_EQ(r.plausible(), c.plausible) << c.what;
  }
}

TEST(EncodingDetectionTest, TheReasonSaysWhatTheDetectorNamed) {
  using enum EncodingReason;
  EXPECT_EQ(describe(kDetected, {"GB18030", 62}), "detected: GB18030, confidence 62");
  EXPECT_EQ(describe(kDefault, {"ISO-8859-1", 30}),
            "default; detected ISO-8859-1, confidence 30, not taken");
  EXPECT_EQ(describe(kDefault, {}), "default");
  EXPECT_EQ(describe(kValidUtf8, {}), "valid UTF-8");
}

}  // namespace
}  // namespace htmlbatch
