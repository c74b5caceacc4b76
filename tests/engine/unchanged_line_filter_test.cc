#include "unchanged_line_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "comment_stages.h"
#include "line_edit.h"
#include "line_pipeline.h"
#include "replace_stage.h"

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
    const std::size_t state =
        pipeline.stateWith({{"restore", c.uncommentState}, {"remove comments", c.stripState}});
    EXPECT_EQ(filter.unchanged(c.line, state), c.unchanged) << c.line;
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
        const std::size_t before = pipeline.state();
        const bool passed = filter.unchanged(bytes, before);
        std::string line = decoded;
        pipeline.apply(line);
        if (passed) {
          EXPECT_EQ(line, decoded) << encoding << " line " << text;
          EXPECT_EQ(pipeline.state(), before) << text;
        }
      }
    }
  }
}

// An edit of three states, as a new edit would come: it counts the lines holding "<x>" (state:
// the count modulo 3), and while the count stands at 2 it upper-cases every "a" of a line. With
// the real edits around it, the pipeline combines its state with theirs, and the filter built
// from the states never passes a line that an edit would change or that would move a state.
class CountingEdit final : public LineEdit {
 public:
  CountingEdit() : LineEdit(3) {}
  void apply(std::string& line) override {
    if (state_ == 2) {
      for (char& c : line) {
        if (c == 'a') c = 'A';
      }
    }
    if (line.find("<x>") != std::string::npos) state_ = (state_ + 1) % 3;
  }
  EditTriggers triggers(int state) const override {
    EditTriggers triggers;
    triggers.texts.push_back({"<x>"});
    if (state == 2) triggers.texts.push_back({"a"});
    return triggers;
  }
  const char* name() const override { return "count"; }
};

std::unique_ptr<LineEdit> makeCountingEdit(const ConversionOptions&) {
  return std::make_unique<CountingEdit>();
}

TEST(UnchangedLineFilterTest, IsBuiltFromTheStatesOfEveryEditInTheList) {
  const LineEditMaker makers[] = {makeCommentRestoreEdit, makeCountingEdit, makeReplaceEdit,
                                  makeCommentRemovalEdit};
  ConversionOptions o = allEdits();
  LinePipeline pipeline(o, makers);
  EXPECT_EQ(pipeline.stateCount(), 12u);
  auto utf8 = makeCodec("UTF-8");
  UnchangedLineFilter filter(pipeline, *utf8);
  ASSERT_TRUE(filter.usable());
  EXPECT_TRUE(filter.unchanged("a b", pipeline.stateWith({{"count", 1}})));
  EXPECT_FALSE(filter.unchanged("a b", pipeline.stateWith({{"count", 2}})));
  EXPECT_FALSE(filter.unchanged("<x>", pipeline.stateWith({{"count", 0}})));
  EXPECT_FALSE(filter.unchanged("b", pipeline.stateWith({{"count", 1}, {"remove comments", 1}})));
  EXPECT_TRUE(filter.unchanged("b", pipeline.stateWith({{"count", 2}, {"restore", 1}})));

  const std::vector<std::string> pieces = {"a", "b", " ", "<x>", "<!--", "-->", "KEY", "kw", "<"};
  std::mt19937 random(5);
  std::size_t passed = 0;
  std::vector<int> statesSeen(pipeline.stateCount());
  for (int lineNumber = 0; lineNumber < 4000; ++lineNumber) {
    std::string line;
    for (int k = random() % 5; k > 0; --k) line += pieces[random() % pieces.size()];
    const std::size_t before = pipeline.state();
    ASSERT_LT(before, pipeline.stateCount());
    ++statesSeen[before];
    const bool unchanged = filter.unchanged(line, before);
    std::string edited = line;
    pipeline.apply(edited);
    if (unchanged) {
      ++passed;
      EXPECT_EQ(edited, line);
      EXPECT_EQ(pipeline.state(), before) << line;
    }
    EXPECT_EQ(pipeline.state(),
              pipeline.stateWith({{"restore", pipeline.stateOf("restore")},
                                  {"count", pipeline.stateOf("count")},
                                  {"remove comments", pipeline.stateOf("remove comments")}}));
  }
  EXPECT_GT(passed, 100u);
  for (std::size_t state = 0; state < statesSeen.size(); ++state) {
    EXPECT_GT(statesSeen[state], 0) << "state " << state << " never reached";
  }
}

}  // namespace
}  // namespace htmlbatch
