/*
 * Checks prescanDeclaredEncoding against a table of byte strings, each naming the encoding a page
 * declares or none. A declaration is found in three places: a meta tag's charset attribute, a
 * content attribute when the same tag has an http-equiv of content-type, or an XML declaration
 * that starts at the very first byte. Text inside comments, doctypes, other tags' attribute values
 * and end tags is skipped. Labels come back as converter names, an unknown label is passed over
 * for a later tag, a stateful one gives none and a UTF-16 label reads as UTF-8.
 */
#include "html_prescan.h"

#include <gtest/gtest.h>

#include <string>

namespace htmlbatch {
namespace {

// Within one page the first usable declaration wins. Two charset attributes in one tag give the
// first, and a charset attribute beats a Content-Type in the same tag whichever comes first.
TEST(HtmlPrescanTest, FindsTheDeclarationAsBrowsersDo) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* encoding;  // empty: none declared
  };
  // Labels come back as converter names: shift_jis and sjis both give CP932, and latin1 and
  // iso-8859-1 both give CP1252. A name only the converter knows, as windows-1251, comes back as
  // WINDOWS-1251.
  const Case cases[] = {
      {"meta charset", R"(<html><head><meta charset="shift_jis">)", "CP932"},
      {"unquoted, any case, blanks around =", "<META CharSet = Big5 >", "CP950"},
      {"single quotes", "<meta charset='gb2312'>", "GBK"},
      {"a slash after meta", "<meta/charset=euc-kr>", "CP949"},
      {"http-equiv then content",
       R"(<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">)", "CP1252"},
      {"content then http-equiv, quoted label",
       R"(<meta content='text/html;charset="latin1"' HTTP-EQUIV=content-type>)", "CP1252"},
      {"a charset word without =",
       R"(<meta http-equiv=content-type content="charset;charset=gbk">)", "GBK"},
      {"content without http-equiv", R"(<meta content="text/html; charset=big5">)", ""},
      {"http-equiv of another kind", R"(<meta http-equiv="refresh" content="0; charset=big5">)",
       ""},
      {"charset attribute beside http-equiv", R"(<meta http-equiv=content-type charset=big5>)",
       "CP950"},
      {"the first of two charset attributes", "<meta charset=big5 charset=gbk>", "CP950"},
      {"a charset attribute after a Content-Type wins",
       R"(<meta http-equiv=content-type content="text/html; charset=big5" charset=gbk>)", "GBK"},
      {"a charset attribute before a Content-Type wins",
       R"(<meta charset=gbk http-equiv=content-type content="text/html; charset=big5">)", "GBK"},
      {"comment before it", "<!-- <meta charset=big5> --><meta charset=gbk>", "GBK"},
      {"<!--> ends a comment at once", "<!--><meta charset=gbk>-->", "GBK"},
      {"inside a comment that never ends", "<!-- <meta charset=big5>", ""},
      {"inside another tag's attribute", R"(<a title="<meta charset=big5>"><meta charset=gbk>)",
       "GBK"},
      {"inside a doctype", "<!DOCTYPE x <meta charset=big5>><p>", ""},
      {"end tag with attributes", "</p a='<meta charset=big5>'><meta charset=sjis>", "CP932"},
      {"metadata is not meta", "<metadata charset=big5>", ""},
      {"cut short by the end of the bytes", "<meta charset=big5", ""},
      {"no declaration", "<html><body>charset=big5</body>", ""},
      {"unknown label, then a good one", R"(<meta charset="klingon"><meta charset=utf-8>)",
       "UTF-8"},
      {"unknown label alone", "<meta charset=klingon>", ""},
      {"a UTF-16 label reads as UTF-8", R"(<meta charset="utf-16">)", "UTF-8"},
      {"a stateful encoding is passed over", "<meta charset=iso-2022-jp>", ""},
      {"a name only the converter knows", "<meta charset=windows-1251>", "WINDOWS-1251"},
      {"XML declaration", R"(<?xml version="1.0" encoding="Shift_JIS"?><html>)", "CP932"},
      {"XML declaration, single quotes", "<?xml version='1.0' ENCODING = 'big5' ?>", "CP950"},
      {"XML declaration not at the start", R"( <?xml version="1.0" encoding="big5"?>)", ""},
      {"meta beats the XML declaration",
       R"(<?xml version="1.0" encoding="big5"?><meta charset=gbk>)", "GBK"},
      {"XML declaration written in UTF-16LE", std::string("<\0?\0x\0m\0l\0", 10), "UTF-16LE"},
      {"XML declaration written in UTF-16BE", std::string("\0<\0?\0x\0m\0l", 10), "UTF-16BE"},
  };
  for (const auto& c : cases) {
    // The UTF-16 rows build their bytes with an explicit length of 10, since a zero byte would end
    // a string built from a plain literal early; c.what names the failing row.
    EXPECT_EQ(prescanDeclaredEncoding(c.bytes), c.encoding) << c.what;
  }
}

}  // namespace
}  // namespace htmlbatch
