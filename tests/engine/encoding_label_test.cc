#include "encoding_label.h"

#include <gtest/gtest.h>

namespace htmlbatch {
namespace {

TEST(EncodingLabelTest, NamesMapAsBrowsersMapThem) {
  struct Case {
    const char* name;
    const char* declared;  // as a page's declaration
    const char* given;     // as the user's --encoding
  };
  const Case cases[] = {
      {"big5", "CP950", "CP950"},
      {" \tBig5-HKSCS\n", "CP950", "CP950"},  // blanks around it and letter case do not count
      {"x-x-big5", "CP950", "CP950"},
      {"gb2312", "GBK", "GBK"},
      {"GBK", "GBK", "GBK"},
      {"Shift_JIS", "CP932", "CP932"},
      {"x-sjis", "CP932", "CP932"},
      {"euc-kr", "CP949", "CP949"},
      {"ks_c_5601-1987", "CP949", "CP949"},
      {"iso-8859-1", "CP1252", "CP1252"},
      {"latin1", "CP1252", "CP1252"},
      {"US-ASCII", "CP1252", "CP1252"},
      {"utf8", "UTF-8", "UTF-8"},
      {"utf-16", "UTF-8", "UTF-16LE"},  // a page that declares UTF-16 in ASCII is not UTF-16
      {"UTF-16BE", "UTF-8", "UTF-16BE"},
      {"cp950", "CP950", "CP950"},  // names the converter knows as they are
      {"windows-1251", "WINDOWS-1251", "WINDOWS-1251"},
      {"koi8-r", "KOI8-R", "KOI8-R"},
      {"no-such-encoding", "", ""},
      {"", "", ""},
      {"utf-8//TRANSLIT", "", ""},  // no converter options through a name
      {"iso-2022-jp", "", ""},      // stateful
      {"utf-32", "", ""},           // ASCII is not written as ASCII bytes
      {"IBM037", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodingForDeclaredLabel(c.name), c.declared) << "'" << c.name << "'";
    EXPECT_EQ(encodingForGivenName(c.name), c.given) << "'" << c.name << "'";
  }
}

}  // namespace
}  // namespace htmlbatch
