#include "helper/log_limit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kova {
namespace {

// The lines of each cause allowed at each time, as "cause@time".
std::vector<std::string> allowed(LogLimit& limit, const std::vector<std::pair<std::string, double>>& lines) {
  std::vector<std::string> out;
  for (const auto& [cause, now] : lines) {
    if (limit.allows(cause, now)) out.push_back(cause + "@" + std::to_string(static_cast<int>(now)));
  }
  return out;
}

TEST(LogLimit, OneLineOfEachCauseAMinuteUnlessToldMore) {
  const struct {
    const char* what;
    std::size_t lines;
    std::vector<std::pair<std::string, double>> asked;
    std::vector<std::string> allowed;
  } cases[] = {
      {"the first line, then none for a minute", 1,
       {{"a", 0}, {"a", 1}, {"a", 59}, {"a", 60}, {"a", 61}, {"a", 120}},
       {"a@0", "a@60", "a@120"}},
      {"each cause counts apart", 1, {{"a", 0}, {"b", 0}, {"a", 30}, {"b", 30}}, {"a@0", "b@0"}},
      {"a clock gone back opens a new minute", 1, {{"a", 100}, {"a", 50}, {"a", 60}}, {"a@100", "a@50"}},
      {"a few lines a minute", 3,
       {{"a", 0}, {"a", 0}, {"a", 1}, {"a", 2}, {"a", 59}, {"a", 60}, {"a", 60}},
       {"a@0", "a@0", "a@1", "a@60", "a@60"}},
      {"no line at all is one line", 0, {{"a", 0}, {"a", 1}}, {"a@0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogLimit limit(c.lines);
    EXPECT_EQ(allowed(limit, c.asked), c.allowed);
  }
}

// Ten thousand repeats of one cause within a minute leave as many lines as the limit allows.
TEST(LogLimit, AStreamOfRepeatsIsCutToTheLimit) {
  LogLimit limit(10);
  int lines = 0;
  for (int i = 0; i < 10000; ++i) lines += limit.allows("hosts", i * 0.005) ? 1 : 0;
  EXPECT_EQ(lines, 10);
}

}  // namespace
}  // namespace kova
