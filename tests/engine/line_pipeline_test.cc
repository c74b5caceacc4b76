/*
 * Tests LinePipeline, which runs its edits on each line in a fixed order: restore commented text,
 * replace pairs, insert at the anchor, then remove comments. An edit runs only when its box is set
 * and it has what it needs, such as a keyword or a side. The restore and removal stages each keep
 * an inside-or-outside comment state from line to line until reset() starts a new file. A random
 * test drives the pipeline and the plain model NaivePipeline with the same lines, comparing the
 * text and both states after every line.
 */
#include "line_pipeline.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "internal_text.h"
#include "naive_pipeline.h"

namespace htmlbatch {
namespace {

// The comment edits' states as the plain model counts them: 0 outside, 1 inside.
int restoreState(const LinePipeline& p) { return p.stateOf("restore"); }
int removalState(const LinePipeline& p) { return p.stateOf("remove comments"); }

// Takes the lines by value and edits each in order through the one pipeline, so comment state
// carries from line to line as it would in a file.
std::vector<std::string> runLines(LinePipeline& pipeline, std::vector<std::string> lines) {
  for (std::string& line : lines) pipeline.apply(line);
  return lines;
}

TEST(LinePipelineTest, StagesRunInTheirFixedOrder) {
  struct Case {
    const char* what;
    void (*set)(ConversionOptions&);
    std::vector<std::string> lines;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"restore before replace: pairs see the restored text",
       [](ConversionOptions& o) {
         // Restore turns <!-- KEY --> into " KEY " before the pairs run, so the <!-- pair finds
         // nothing and KEY becomes X.
         o.restoreEnabled = true;
         o.restoreKeyword = "KEY";
         o.replaceEnabled = true;
         o.replacePairs[0] = {"<!--", "[open]"};
         o.replacePairs[1] = {"KEY", "X"};
       },
       {"<!-- KEY -->"},
       {" X "}},
      {"replace before insert: the insertion sees the pairs' result",
       [](ConversionOptions& o) {
         // Line a</BODY> loses its anchor to the first pair, while b<MARK> gains one from the
         // second pair, so only the second line gets the text.
         o.replaceEnabled = true;
         o.replacePairs[0] = {"</BODY>", "<END>"};
         o.replacePairs[1] = {"<MARK>", "</BODY>"};
         o.anchorCaseSensitive = true;
         o.insertText = "|";
         o.insertAfter = true;
       },
       {"a</BODY>", "b<MARK>"},
       {"a<END>", "b</BODY>|"}},
      {"insert before remove: an inserted marker opens a comment",
       [](ConversionOptions& o) {
         // The inserted <!-- opens a comment that removal drops: a<!--</body>b-->c becomes ac, and
         // x<!--</body> stays open until y-->z.
         o.insertText = "<!--";
         o.insertBefore = true;
         o.removeCommentContent = true;
       },
       {"a</body>b-->c", "x</body>", "y-->z"},
       {"ac", "x", "z"}},
      {"restore before remove: the restored text survives the removal",
       [](ConversionOptions& o) {
         o.restoreEnabled = true;
         o.restoreKeyword = "KEY";
         o.removeCommentContent = true;
       },
       {"<!-- KEY -->", "<!-- other -->b"},
       {" KEY ", "b"}},
      {"restore with an empty keyword is off",
       [](ConversionOptions& o) {
         o.restoreEnabled = true;
         o.replaceEnabled = true;
       },
       {"<!-- x -->"},
       {"<!-- x -->"}},
      {"keyword without the restore box is off",
       [](ConversionOptions& o) { o.restoreKeyword = "x"; },
       {"<!-- x -->"},
       {"<!-- x -->"}},
      {"pairs without the replace box are off",
       [](ConversionOptions& o) {
         o.replacePairs[0] = {"a", "b"};
       },
       {"a"},
       {"a"}},
      {"insertion without a side is off",
       [](ConversionOptions& o) { o.insertText = "|"; },
       {"</BODY>"},
       {"</BODY>"}},
      {"every line with the anchor gets the text",
       [](ConversionOptions& o) {
         // The text goes in whole with its CR LF, and only the first anchor of the third line gets
         // it, found in any case.
         o.insertText = "\r\n<hr>";
         o.insertBefore = true;
       },
       {"a</BODY>", "b", "</body></BODY>"},
       {"a\r\n<hr></BODY>", "b", "\r\n<hr></body></BODY>"}},
  };
  for (const Case& c : cases) {
    ConversionOptions options;
    c.set(options);
    LinePipeline pipeline(options);
    EXPECT_EQ(runLines(pipeline, c.lines), c.expected) << c.what;
  }
}

TEST(LinePipelineTest, CommentStatesFollowTheLinesAndResetPerFile) {
  ConversionOptions options;
  options.restoreEnabled = true;
  options.restoreKeyword = "KEY";
  options.removeCommentContent = true;
  LinePipeline pipeline(options);
  EXPECT_EQ(restoreState(pipeline), 0);
  EXPECT_EQ(removalState(pipeline), 0);

  // The restore stage opens first; removal sees the marker gone and stays out.
  std::string line = "<!-- KEY";
  pipeline.apply(line);
  EXPECT_EQ(line, " KEY");
  EXPECT_EQ(restoreState(pipeline), 1);
  EXPECT_EQ(removalState(pipeline), 0);

  // Restore stays inside, with no closing marker on this line; removal opens at <!-- and drops the
  // rest, so only a and its blank remain.
  line = "a <!-- b";
  pipeline.apply(line);
  EXPECT_EQ(line, "a ");
  EXPECT_EQ(restoreState(pipeline), 1);
  EXPECT_EQ(removalState(pipeline), 1);

  pipeline.reset();
  EXPECT_EQ(restoreState(pipeline), 0);
  EXPECT_EQ(removalState(pipeline), 0);

  // After the reset the next file starts outside any comment.
  line = "text -->";
  // With both states reset, a lone --> is not a comment end and is kept.
  pipeline.apply(line);
  EXPECT_EQ(line, "text -->");
}

// Replace is on but has no pairs, and restore and removal are off. The line is kept, and neither
// state leaves zero even after a <!--.
TEST(LinePipelineTest, AStageThatIsOffKeepsItsStateAtZero) {
  ConversionOptions options;
  options.replaceEnabled = true;
  LinePipeline pipeline(options);
  std::string line = "<!-- KEY";
  pipeline.apply(line);
  EXPECT_EQ(line, "<!-- KEY");
  EXPECT_EQ(restoreState(pipeline), 0);
  EXPECT_EQ(removalState(pipeline), 0);
}

// The pipeline against the plain model of tests/support/naive_pipeline.h on random lines.

using testing::NaivePipeline;

// Gives the unit appendRawByte makes for a byte, used as an undecodable token in random lines.
std::string rawUnit(unsigned char byte) {
  std::string s;
  appendRawByte(s, byte);
  return s;
}

// Draws 0 to maxTokens tokens inclusive, so empty texts occur and turn off edits that need a
// keyword or an anchor.
std::string randomText(std::mt19937& rng, const std::vector<std::string>& tokens, int maxTokens) {
  std::string s;
  const int n = std::uniform_int_distribution<int>(0, maxTokens)(rng);
  for (int i = 0; i < n; ++i) {
    s += tokens[std::uniform_int_distribution<std::size_t>(0, tokens.size() - 1)(rng)];
  }
  return s;
}

// Prints every option for a failure message; pairs that are empty on both sides are left out.
std::string describe(const ConversionOptions& o) {
  std::ostringstream out;
  out << "restore=" << o.restoreEnabled << " keyword='" << o.restoreKeyword
      << "' replace=" << o.replaceEnabled;
  for (int i = 0; i < kReplacePairCount; ++i) {
    const ReplacePair& p = o.replacePairs[i];
    if (!p.search.empty() || !p.replacement.empty()) {
      out << " pair" << i << "=('" << p.search << "','" << p.replacement << "')";
    }
  }
  out << " anchor='" << o.anchor << "' text='" << o.insertText << "' before=" << o.insertBefore
      << " after=" << o.insertAfter << " caseSensitive=" << o.anchorCaseSensitive
      << " remove=" << o.removeCommentContent;
  return out.str();
}

TEST(LinePipelineTest, AgreesWithAPlainModelOnRandomLines) {
  // Lines are built from single characters and whole markers, so markers, keywords and anchors
  // meet in combinations nobody would write by hand. A multi-byte character, one that folds to a
  // shorter one and an undecodable byte keep positions honest.
  const std::string kelvin = "\u212A";
  // Line tokens include the raw unit and whole markers. Option tokens leave both out, so markers
  // in options are only built from single characters.
  const std::vector<std::string> lineTokens = {"<", "!",    "-",   ">",  "a",    "A",          "K",
                                               " ", "<!--", "-->", "臺", kelvin, rawUnit(0xA4)};
  const std::vector<std::string> optionTokens = {"<", "!", "-", ">",  "a",   "A",
                                                 "K", "k", " ", "臺", kelvin};
  std::mt19937 rng(20261212);
  auto coin = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };

  int compared = 0;
  for (int round = 0; round < 20000; ++round) {
    ConversionOptions o;
    o.restoreEnabled = coin(0.6);
    o.restoreKeyword = randomText(rng, optionTokens, 2);
    o.replaceEnabled = coin(0.5);
    for (ReplacePair& pair : o.replacePairs) {
      if (!coin(0.3)) continue;
      pair.search = randomText(rng, optionTokens, 3);
      // Replacements draw from the line tokens, so a pair can bring in markers and raw units that
      // later stages then meet.
      pair.replacement = randomText(rng, lineTokens, 2);
    }
    o.anchor = randomText(rng, optionTokens, 3);
    o.insertText = randomText(rng, {"<!--", "-->", "|", "\r\n", "a"}, 2);
    // 0 leaves no side, 1 is before and 2 is after; both flags are never set together here.
    const int side = std::uniform_int_distribution<int>(0, 2)(rng);
    o.insertBefore = side == 1;
    o.insertAfter = side == 2;
    o.anchorCaseSensitive = coin(0.5);
    o.removeCommentContent = coin(0.6);

    // A fresh pipeline and model each round start outside any comment, and one to eight lines let
    // the states carry across lines.
    LinePipeline pipeline(o);
    NaivePipeline model{o};
    const int lines = std::uniform_int_distribution<int>(1, 8)(rng);
    for (int i = 0; i < lines; ++i) {
      const std::string in = randomText(rng, lineTokens, 10);
      std::string line = in;
      pipeline.apply(line);
      const std::string expected = model.apply(in);
      ++compared;
      // ASSERT ends the test at the first disagreement, since later lines would differ anyway
      // through the carried states.
      ASSERT_EQ(line, expected) << "line " << i << " '" << in << "' with " << describe(o);
      ASSERT_EQ(restoreState(pipeline), model.uncommentState)
          << "line " << i << " '" << in << "' with " << describe(o);
      ASSERT_EQ(removalState(pipeline), model.stripState)
          << "line " << i << " '" << in << "' with " << describe(o);
    }
  }
  // Every round compares at least one line, so this passes only if some rounds had more than one.
  EXPECT_GT(compared, 20000);
}

}  // namespace
}  // namespace htmlbatch
