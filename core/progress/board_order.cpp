#include "core/progress/board_order.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <string_view>

#include "core/base/numbers.h"

namespace kova::ProgressBoard {
namespace {

// The NFC form in UTF-8; UTF-8 bytes compare in code point order. Bad bytes read as U+FFFD.
std::string nfc(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return text;
  icu::UnicodeString normalized =
      normalizer->normalize(icu::UnicodeString::fromUTF8(text), status);
  if (U_FAILURE(status)) return text;
  std::string out;
  normalized.toUTF8String(out);
  return out;
}

// Sorts stably by a number (larger first), then by the NFC form of the name; each key is worked
// out once per tile.
template <typename Key>
void sortByNumberThenName(std::vector<Metric>& metrics, Key key) {
  struct Entry {
    double number;
    std::string name;
    std::size_t index;
  };
  std::vector<Entry> entries;
  entries.reserve(metrics.size());
  for (std::size_t i = 0; i < metrics.size(); ++i) {
    entries.push_back({key(metrics[i]), nfc(metrics[i].name), i});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.number != b.number) return a.number > b.number;
    return a.name < b.name;
  });
  std::vector<Metric> sorted;
  sorted.reserve(metrics.size());
  for (const Entry& e : entries) sorted.push_back(std::move(metrics[e.index]));
  metrics = std::move(sorted);
}

// NaN has no place in an order; it counts as 0 like an unreadable number.
double orderable(double x) { return std::isnan(x) ? 0 : x; }

}  // namespace

void sortByScore(std::vector<Metric>& metrics) {
  sortByNumberThenName(metrics, [](const Metric& m) { return orderable(m.score); });
}

double headlineNumber(const Metric& metric) {
  std::string text;
  text.reserve(metric.headline.size());
  std::string_view rest = metric.headline;
  for (std::size_t at; (at = rest.find(" h")) != std::string_view::npos;) {
    text.append(rest.substr(0, at));
    rest.remove_prefix(at + 2);
  }
  text.append(rest);
  return orderable(parseDouble(text).value_or(0));
}

void sortByHeadline(std::vector<Metric>& metrics) {
  sortByNumberThenName(metrics, headlineNumber);
}

void sortByStart(std::vector<WorkoutSession>& sessions) {
  std::stable_sort(sessions.begin(), sessions.end(),
                   [](const WorkoutSession& a, const WorkoutSession& b) {
                     return a.startedAt < b.startedAt;
                   });
}

}  // namespace kova::ProgressBoard
