// Regression tests for what the fuzz targets found, each named after what it guards.
#include <gtest/gtest.h>

#include <string>

#include "batch_run.h"
#include "fault_site.h"
#include "text_codec.h"

namespace htmlbatch::testing {
namespace {

// GB18030 writes some characters of the Basic Multilingual Plane in four bytes (U+0080 is
// 81 30 81 30; U+00E9, in two bytes, is A8 A6). Such a character used to be written
// back as the character reference "&#128;", so a page in a GB18030 locale came out changed.
TEST(FuzzFindingsTest, Gb18030FourByteFormsOfBmpCharactersComeBackAsTheirBytes) {
  const auto codec = makeCodec("GB18030");
  ASSERT_NE(codec, nullptr);
  const std::string cases[] = {
      "\x81\x30\x81\x30",                  // U+0080
      "\x81\x30\x81\x30\x81\x30\x81\x30",  // twice: the second comes from the codec's table
      "<p>\xD6\xD0\xCE\xC4\x81\x30\x81\x30\xA8\xA6\x94\x39\xFC\x36</p>",
      "\x84\x31\xA4\x39",  // U+FFFF, the last four-byte form in the BMP
      "\x95\x32\x82\x36",  // U+20000, beyond the BMP
  };
  for (const std::string& bytes : cases) {
    std::string text, back;
    ASSERT_TRUE(codec->decode(bytes, text));
    codec->encode(text, back);
    EXPECT_EQ(back, bytes);
  }
}

TEST(FuzzFindingsTest, Gb18030PagesInAGb18030LocaleComeOutUnchangedApartFromTheEdit) {
  FaultSite site;
  const std::string page = "<p>\x81\x30\x81\x30<cat>\xA8\xA6</p>\r\n\x81\x30\x89\x37\r\n";
  site.write("gb.htm", page);
  EncodingPolicy gb18030Locale;
  gb18030Locale.legacyCharset = "GB18030";
  BatchRun(gb18030Locale).run(faultTableOptions("1"), site.site(), {"gb.htm"});
  EXPECT_EQ(readFile(site.sitePath("1/gb.htm")),
            "<p>\x81\x30\x81\x30<dog>\xA8\xA6</p>\r\n\x81\x30\x89\x37\r\n");
}

}  // namespace
}  // namespace htmlbatch::testing
