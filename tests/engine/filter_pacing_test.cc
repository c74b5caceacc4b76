/*
 * Tests how FilterPacing decides which lines are worth asking a filter about. askedLines replays a
 * string of answers and marks where worthAsking said yes. kMissesBeforeRest misses start a rest of
 * kRestLines lines, one miss after a rest starts another, and each pass takes back kPassWorth
 * misses.
 */
#include "filter_pacing.h"

#include <gtest/gtest.h>

#include <string>

namespace htmlbatch {
namespace {

// Which lines the filter is asked about ('a') or not ('-'), when it would pass the lines marked 'p'
// in answers and not the others.
std::string askedLines(const std::string& answers) {
  FilterPacing pacing;
  std::string asked;
  for (const char answer : answers) {
    if (pacing.worthAsking()) {
      // A line skipped during a rest is never answered, so it counts as neither a miss nor a pass.
      pacing.answered(answer == 'p');
      asked += 'a';
    } else {
      asked += '-';
    }
  }
  return asked;
}

TEST(FilterPacingTest, RestsOnlyWhenMissesOutweighPasses) {
  constexpr int kMisses = FilterPacing::kMissesBeforeRest;
  constexpr int kRest = FilterPacing::kRestLines;
  constexpr int kWorth = FilterPacing::kPassWorth;
  const std::string rest(kRest, '-');
  struct Case {
    const char* what;
    std::string answers;
    std::string asked;
  };
  // In the third case, a pass after kMisses-1 misses leaves kMisses-1-kWorth; kWorth+1 more misses
  // reach kMisses, so the rest begins after kMisses+kWorth+1 asked lines.
  const Case cases[] = {
      {"every line passes", std::string(500, 'p'), std::string(500, 'a')},
      {"no line passes: a rest, then one line asked before the next rest",
       std::string(kMisses + 2 * kRest + 3, 'm'),
       std::string(kMisses, 'a') + rest + "a" + rest + "a-"},
      {"a pass takes back some misses",
       std::string(kMisses - 1, 'm') + "p" + std::string(kWorth + 1, 'm') +
           std::string(kRest, 'm') + "p",
       std::string(kMisses + kWorth + 1, 'a') + rest + "a"},
      {"one pass in a few lines keeps every line asked",
       [] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += "mmmp";
         return s;
       }(),
       std::string(400, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(askedLines(c.answers), c.asked) << c.what;
}

}  // namespace
}  // namespace htmlbatch
