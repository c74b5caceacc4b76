/*
 * Tests the ConversionOptions defaults and the three derived checks restoreActive, insertActive
 * and anyEditActive, which tell whether an edit would do something, not only whether its switch is
 * on.
 */
#include "conversion_options.h"

#include <gtest/gtest.h>

namespace htmlbatch {
namespace {

TEST(ConversionOptionsTest, DefaultsComeFromTheWindowDesign) {
  ConversionOptions o;
  EXPECT_EQ(o.anchor, "</BODY>");
  EXPECT_EQ(o.outputFolderName, "1");
  // A fresh options value has no edit active, so a batch with the defaults changes no line.
  EXPECT_FALSE(o.anyEditActive());
  for (const auto& pair : o.replacePairs) {
    EXPECT_TRUE(pair.search.empty());
    EXPECT_TRUE(pair.replacement.empty());
  }
}

TEST(ConversionOptionsTest, DerivedConditions) {
  struct Case {
    const char* what;
    void (*set)(ConversionOptions&);
    bool restore, insert, any;
  };
  // restoreActive needs both the switch and a non-empty keyword, and a blank keyword counts.
  // insertActive needs text, a side and a non-empty anchor. anyEditActive turns true for
  // replacement even with every pair blank, but not for case sensitivity alone.
  const Case cases[] = {
      {"nothing", [](ConversionOptions&) {}, false, false, false},
      {"case-sensitive alone", [](ConversionOptions& o) { o.anchorCaseSensitive = true; }, false,
       false, false},
      {"restore without keyword", [](ConversionOptions& o) { o.restoreEnabled = true; }, false,
       false, false},
      {"keyword without restore", [](ConversionOptions& o) { o.restoreKeyword = "KEY"; }, false,
       false, false},
      {"restore with blank keyword",
       [](ConversionOptions& o) {
         o.restoreEnabled = true;
         o.restoreKeyword = " ";
       },
       true, false, true},
      {"insert text without side", [](ConversionOptions& o) { o.insertText = "x"; }, false, false,
       false},
      {"insert after",
       [](ConversionOptions& o) {
         o.insertText = "x";
         o.insertAfter = true;
       },
       false, true, true},
      {"insert before, empty anchor",
       [](ConversionOptions& o) {
         o.insertText = "x";
         o.insertBefore = true;
         o.anchor.clear();
       },
       false, false, false},
      {"insert side without text", [](ConversionOptions& o) { o.insertBefore = true; }, false,
       false, false},
      {"replace with blank pairs", [](ConversionOptions& o) { o.replaceEnabled = true; }, false,
       false, true},
      {"remove comments", [](ConversionOptions& o) { o.removeCommentContent = true; }, false, false,
       true},
      {"trim and join", [](ConversionOptions& o) { o.trimAndJoin = true; }, false, false, true},
  };
  for (const auto& c : cases) {
    ConversionOptions o;
    // Each case starts from the defaults, so only the fields its lambda sets differ.
    c.set(o);
    EXPECT_EQ(o.restoreActive(), c.restore) << c.what;
    EXPECT_EQ(o.insertActive(), c.insert) << c.what;
    EXPECT_EQ(o.anyEditActive(), c.any) << c.what;
  }
}

}  // namespace
}  // namespace htmlbatch
