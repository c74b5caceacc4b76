#include "unchanged_line_filter.h"

#include <gtest/gtest.h>

#include <random>

#include "line_pipeline.h"

namespace htmlbatch {
namespace {

ConversionOptions allEdits() {
  ConversionOptions o;
  o.removeCommentContent = true;
  o.restoreEnabled = true;
  o.restoreKeyword = "KEY";
  o.replaceEnabled = true;
  o.replacePairs[0] = {"中文", "x"};
  o.replacePairs[3] = {"kw", "y"};
  o.insertText = "<hr>";
  o.insertAfter = true;
  return o;
}

TEST(UnchangedLineFilterTest, PassesOnlyLinesThatHoldNothingAnEditLooksFor) {
  struct Case {
    std::string line;
    int uncommentState, stripState;
    bool unchanged;
  };
  const Case cases[] = {
      {"<p>plain text</p>", 0, 0, true},
      {"<p>中文</p>", 0, 0, false},
      {"<!-- x", 0, 0, false},
      {"a kw b", 0, 0, false},
      {"</body>", 0, 0, false},  // the anchor regardless of case
      {"</BoDy >", 0, 0, true},
      {"<p>inside</p>", 0, 1, false},  // inside a comment the removal empties the line
      {"end -- > here", 1, 0, true},
      {"end --> here", 1, 0, false},
      {"</\xE2\x84\xAA", 0, 0, true},  // a Kelvin sign, but the anchor holds no k
  };
  ConversionOptions o = allEdits();
  const LinePipeline pipeline(o);
  auto utf8 = makeCodec("UTF-8");
  UnchangedLineFilter filter(pipeline, *utf8);
  ASSERT_TRUE(filter.usable());
  for (const auto& c : cases) {
    const CommentStates states{static_cast<CommentState>(c.uncommentState),
                               static_cast<CommentState>(c.stripState)};
    EXPECT_EQ(filter.unchanged(c.line, states), c.unchanged) << c.line;
  }
  // In a Big5 file the search texts are looked for in their Big5 form.
  auto big5 = makeCodec("CP950");
  UnchangedLineFilter big5Filter(pipeline, *big5);
  EXPECT_FALSE(big5Filter.unchanged("<p>\xA4\xA4\xA4\xE5</p>", {}));         // 中文
  EXPECT_TRUE(big5Filter.unchanged("<p>\xE4\xB8\xAD\xE6\x96\x87</p>", {}));  // not Big5 中文
}

TEST(UnchangedLineFilterTest, NotUsedWhereBytesCannotBeJudged) {
  ConversionOptions o = allEdits();
  auto usableWith = [&o](const char* encoding) {
    const LinePipeline pipeline(o);
    return UnchangedLineFilter(pipeline, *makeCodec(encoding)).usable();
  };
  EXPECT_FALSE(usableWith("UTF-16LE"));
  o.anchor = "</bÖdy>";  // case-insensitive search for a character beyond ASCII
  EXPECT_FALSE(usableWith("UTF-8"));
  o.anchorCaseSensitive = true;
  EXPECT_TRUE(usableWith("UTF-8"));
}

// The filter must never pass a line that the pipeline would change or that would move a comment
// state: checked on many random lines and options, in UTF-8 and in Big5.
TEST(UnchangedLineFilterTest, APassedLineIsOneThePipelineLeavesAlone) {
  const std::vector<std::string> pieces = {"<",        "!",       "-",   ">",
                                           "a",        "K",       "k",   "i",
                                           " ",        "中",      "文",  "\xE2\x84\xAA",
                                           "\xC4\xB0", "<!--",    "-->", "KEY",
                                           "</BODY>",  "</body>", "乙"};
  const std::vector<std::string> texts = {"",   " ",   "a",   "K",   "k",  "中",
                                          "<!", "-->", "KEY", "文a", "乙", "ki"};
  std::mt19937 random(77);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  for (const char* encoding : {"UTF-8", "CP950"}) {
    auto codec = makeCodec(encoding);
    for (int round = 0; round < 3000; ++round) {
      ConversionOptions o;
      o.removeCommentContent = random() % 2;
      o.restoreEnabled = random() % 2;
      o.restoreKeyword = pick(texts);
      o.replaceEnabled = random() % 2;
      for (auto& pair : o.replacePairs) pair = {pick(texts), pick(texts)};
      o.anchor = random() % 3 ? pick(texts) : "</BODY>";
      o.insertText = pick(texts);
      o.insertBefore = random() % 2;
      o.insertAfter = !o.insertBefore && random() % 2;
      o.anchorCaseSensitive = random() % 2;
      LinePipeline pipeline(o);
      UnchangedLineFilter filter(pipeline, *codec);
      if (!filter.usable()) continue;
      for (int lineNumber = 0; lineNumber < 6; ++lineNumber) {
        std::string text;
        for (int k = random() % 8; k > 0; --k) text += pick(pieces);
        std::string bytes;
        codec->encode(text, bytes);
        std::string decoded;
        ASSERT_TRUE(codec->decode(bytes, decoded));
        const CommentStates before = pipeline.commentStates();
        const bool passed = filter.unchanged(bytes, before);
        std::string line = decoded;
        pipeline.apply(line);
        if (passed) {
          EXPECT_EQ(line, decoded) << encoding << " line " << text;
          EXPECT_EQ(pipeline.commentStates().restore, before.restore) << text;
          EXPECT_EQ(pipeline.commentStates().removal, before.removal) << text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace htmlbatch
