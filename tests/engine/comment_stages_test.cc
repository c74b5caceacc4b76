/*
 * Tests removeComments and restoreComments, which change one line in place and carry a
 * CommentState from line to line. Each Case feeds its lines in order from a start state, 0 outside
 * a comment and 1 inside one, and checks the line and the state after each. removeComments deletes
 * a comment together with its content; restoreComments deletes only the markers of a comment that
 * holds the keyword. In both, only the first comment opened on a line is acted on, and a line that
 * ends a long comment leaves any later comment alone.
 */
#include "comment_stages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal_text.h"

namespace htmlbatch {
namespace {

// One line through a stage: what goes in, what comes out, the state afterwards.
struct Step {
  std::string in;
  std::string out;
  int state;
};

// Lines of one file in order, starting from a given state.
struct Case {
  const char* what;
  int startState;
  std::vector<Step> steps;
};

// Builds one undecodable byte with appendRawByte, so the cases can check that such bytes pass
// through whole.
std::string raw(unsigned char byte) {
  std::string s;
  appendRawByte(s, byte);
  return s;
}

TEST(RemoveCommentsTest, DeletesCommentsWithTheirContent) {
  // "<!-->" counts as an opening marker followed at once by its end, so it goes; "<!-" at the end
  // of a line opens nothing and stays, while "<!--" there opens a comment that runs on. A comment
  // never closed keeps the state at 1 and empties every later line, even one holding another
  // "<!--".
  const Case cases[] = {
      {"one comment", 0, {{"a<!--x-->b", "ab", 0}}},
      {"only the first comment of a line", 0, {{"a<!--x-->b<!--y-->c", "ab<!--y-->c", 0}}},
      {"comment over three lines",
       0,
       {{"a<!--x", "a", 1}, {"inside", "", 1}, {"y-->b", "b", 0}, {"after", "after", 0}}},
      {"end of a long comment, then a new one not looked at",
       1,
       {{"x-->y<!--z", "y<!--z", 0}, {"plain", "plain", 0}}},
      {"stray end marker before the comment", 0, {{"a-->b<!--c", "a-->b<!--c", 0}}},
      {"stray end marker before a closed comment", 0, {{"a-->b<!--c-->d", "a-->b<!--c-->d", 0}}},
      {"no markers", 0, {{"<p>text</p>", "<p>text</p>", 0}}},
      {"end marker alone outside a comment", 0, {{"a-->b", "a-->b", 0}}},
      {"empty comment", 0, {{"a<!---->b", "ab", 0}}},
      {"end marker overlapping the opening one", 0, {{"a<!-->b", "ab", 0}}},
      {"opening marker alone", 0, {{"<!--", "", 1}, {"", "", 1}, {"-->", "", 0}}},
      {"first end marker of the line ends the comment", 1, {{"a-->b-->c", "b-->c", 0}}},
      {"comment never closed", 0, {{"a<!--b", "a", 1}, {"c", "", 1}, {"d<!--e", "", 1}}},
      {"new comment right after a long one ends", 1, {{"-->a<!--b-->c", "a<!--b-->c", 0}}},
      {"multi-byte text", 0, {{"臺<!--北-->灣", "臺灣", 0}}},
      {"undecodable bytes kept whole",
       0,
       {{raw(0xA4) + "<!--" + raw(0xB8) + "-->" + raw(0xFE), raw(0xA4) + raw(0xFE), 0}}},
      {"marker split by a line feed is no marker", 0, {{"a<!-\n-b", "a<!-\n-b", 0}}},
      {"exclamation marks that open no marker",
       0,
       {{"!<!-<!!--<!--c-->d", "!<!-<!!--d", 0}, {"a!<!--c-->d", "a!d", 0}}},
      {"marker at the very end, and one cut short",
       0,
       {{"ab<!-", "ab<!-", 0}, {"ab<!--", "ab", 1}}},
  };
  for (const Case& c : cases) {
    // The state starts from the case's number and runs through all of its lines, as it would
    // through a file.
    auto state = static_cast<CommentState>(c.startState);
    int lineNo = 0;
    for (const Step& step : c.steps) {
      ++lineNo;
      std::string line = step.in;
      removeComments(line, state);
      EXPECT_EQ(line, step.out) << c.what << ", line " << lineNo;
      EXPECT_EQ(static_cast<int>(state), step.state) << c.what << ", line " << lineNo;
    }
  }
}

TEST(RestoreCommentsTest, DeletesMarkersOfCommentsHoldingTheKeyword) {
  // The keyword is matched with its case and may sit before, inside or after the comment; only the
  // markers go, and the comment's text stays. Only the first end marker after the comment is
  // removed, and a line inside a long comment without an end marker is left as it is.
  const Case cases[] = {
      {"one-line comment", 0, {{"<!-- KEY -->", " KEY ", 0}}},
      {"comment without keyword", 0, {{"<!-- other -->", "<!-- other -->", 0}}},
      {"comment over three lines",
       0,
       {{"<!-- KEY", " KEY", 1}, {"text", "text", 1}, {"-->", "", 0}, {"x-->", "x-->", 0}}},
      {"keyword before the marker", 0, {{"KEY <!-- x -->", "KEY  x ", 0}}},
      {"keyword after the comment", 0, {{"<!-- x --> KEY", " x  KEY", 0}}},
      {"keyword in other case", 0, {{"<!-- key -->", "<!-- key -->", 0}}},
      {"keyword without marker", 0, {{"KEY -->", "KEY -->", 0}}},
      {"empty comment keeps the end marker", 0, {{"<!---->KEY", "-->KEY", 0}}},
      {"end marker before the comment stays, and so does the comment's own",
       0,
       {{"--> <!-- KEY -->", "-->  KEY -->", 0}}},
      {"only the first comment of a line counts",
       0,
       {{"<!-- a --> <!-- KEY -->", " a  <!-- KEY -->", 0}}},
      {"only the first end marker after the comment goes", 0, {{"<!--KEY-->a-->", "KEYa-->", 0}}},
      {"long comment ends at the first end marker",
       0,
       {{"<!--KEY", "KEY", 1}, {"a --> b -->", "a  b -->", 0}}},
      {"inside a long comment a line without end marker is unchanged",
       1,
       {{"<!-- x", "<!-- x", 1}, {"y --> <!-- KEY", "y  <!-- KEY", 0}}},
      {"next comment after the end is looked at on the next line only",
       1,
       {{"-->", "", 0}, {"<!-- KEY -->", " KEY ", 0}}},
      {"end marker joined across the deleted marker stays", 0, {{"-<!--->KEY", "-->KEY", 0}}},
      {"multi-byte text", 0, {{"<!--保留KEY-->臺", "保留KEY臺", 0}}},
      {"undecodable bytes kept whole",
       0,
       {{raw(0xA4) + "<!--KEY" + raw(0xB8) + "-->", raw(0xA4) + "KEY" + raw(0xB8), 0}}},
  };
  for (const Case& c : cases) {
    auto state = static_cast<CommentState>(c.startState);
    int lineNo = 0;
    for (const Step& step : c.steps) {
      ++lineNo;
      std::string line = step.in;
      // The same keyword, "KEY", is used for every case.
      restoreComments(line, "KEY", state);
      EXPECT_EQ(line, step.out) << c.what << ", line " << lineNo;
      EXPECT_EQ(static_cast<int>(state), step.state) << c.what << ", line " << lineNo;
    }
  }
}

TEST(RestoreCommentsTest, KeywordMaySpanTheMarker) {
  // The keyword is looked for before the marker goes, so a keyword that holds marker characters
  // is found in the line as it came.
  CommentState state = CommentState::kOutside;
  std::string line = "a<!--b-->";
  // The keyword "a<!" overlaps the opening marker, yet it is found and the comment's markers go.
  restoreComments(line, "a<!", state);
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(state, CommentState::kOutside);
}

}  // namespace
}  // namespace htmlbatch
