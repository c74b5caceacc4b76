/*
 * Checks the order in which chooseEncoding settles a page's encoding: a byte order mark, then the
 * given encoding, then a declaration in the head, then the locale's legacy charset, and finally
 * UTF-8. Each case also checks the reason, and that the choice is tentative only when it rests on
 * UTF-8 validity.
 */
#include "encoding_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace htmlbatch {
namespace {

TEST(EncodingChoiceTest, AByteOrderMarkBeatsTheGivenEncodingWhichBeatsADeclarationAndTheLocale) {
  struct Case {
    std::string head;
    const char* locale;
    const char* given;
    const char* codec;
    EncodingReason reason;
  };
  // The cases expect this declaration to choose CP950, not a codec named big5.
  const std::string declared = "<meta charset=big5>";
  const Case cases[] = {
      {"\xEF\xBB\xBF" + declared, "EUC-JP", "GBK", "UTF-8", EncodingReason::kByteOrderMark},
      {"\xFF\xFE" + declared, "EUC-JP", "GBK", "UTF-16LE", EncodingReason::kByteOrderMark},
      {"\xFE\xFF" + declared, "", "", "UTF-16BE", EncodingReason::kByteOrderMark},
      {declared, "EUC-JP", "GBK", "GBK", EncodingReason::kGiven},
      {declared, "EUC-JP", "", "CP950", EncodingReason::kDeclared},
      {"<p>plain</p>", "EUC-JP", "", "EUC-JP", EncodingReason::kLocale},
      {"<p>plain</p>", "", "", "UTF-8", EncodingReason::kValidUtf8},
      // A declaration that starts within the first 1024 bytes but ends after them is not seen.
      {std::string(1010, ' ') + declared, "", "", "UTF-8", EncodingReason::kValidUtf8},
  };
  for (const auto& c : cases) {
    EncodingPolicy policy;
    // An empty locale and an empty given encoding both fall through, as the "" cases show.
    policy.legacyCharset = c.locale;
    policy.givenEncoding = c.given;
    const EncodingChoice choice = chooseEncoding(c.head, policy);
    EXPECT_EQ(choice.codec, c.codec) << c.head;
    EXPECT_EQ(choice.reason, c.reason) << c.head;
    EXPECT_EQ(choice.tentativeUtf8, c.reason == EncodingReason::kValidUtf8) << c.head;
  }
}

}  // namespace
}  // namespace htmlbatch
