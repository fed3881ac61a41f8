#include "core/model/describe.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/model/day_key.h"
#include "core/training/number_text.h"

namespace kova::Describe {

namespace {

constexpr std::array<std::string_view, 7> kWeekdays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 9> kKeptWords{"EZ",        "T",     "RDL",    "JM",    "Romanian",
                                                     "Bulgarian", "Smith", "Arnold", "Nordic"};

// The weekday name of a calendar weekday number (1 = Sunday); empty for a number the calendar
// never gives.
std::string_view weekdayName(int weekday) {
  if (weekday < 1 || weekday > 7) return {};
  return kWeekdays[static_cast<std::size_t>(weekday - 1)];
}

std::string_view monthName(int month) {
  if (month < 1 || month > 12) return {};
  return kMonths[static_cast<std::size_t>(month - 1)];
}

// Digits (with an optional leading "-") with "," between groups of three.
std::string groupDigits(const std::string& digits) {
  std::size_t start = !digits.empty() && digits[0] == '-' ? 1 : 0;
  std::string out = digits.substr(0, start);
  std::size_t n = digits.size() - start;
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[start + i]);
  }
  return out;
}

enum class DayForm { word, title };

std::string dayText(std::string_view dayKey, std::string_view referenceKey, const Calendar& calendar,
                    DayForm form) {
  auto day = DayKey::date(dayKey, calendar);
  if (!day) return std::string(dayKey);
  auto reference = DayKey::date(referenceKey, calendar);
  if (!reference) return std::string(dayKey);
  long long d = calendar.daysBetween(*reference, *day);
  bool title = form == DayForm::title;
  if (d == 0) return title ? "Today" : "today";
  if (d == 1) return title ? "Tomorrow" : "tomorrow";
  if (d == -1) return title ? "Yesterday" : "yesterday";
  return shortWeekday(*day, calendar) + (title ? ", " : " ") + dayMonth(*day, calendar);
}

}  // namespace

// ---- Numbers and amounts ----

std::string number(double value) { return formatNumber(value); }

std::string whole(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  double r = roundHalfAway(value);
  if (auto i = exactInt64(r)) return kova::grouped(*i);
  return groupDigits(format("%.0f", r));
}

std::string count(int64_t n, std::string_view singular, std::optional<std::string_view> plural) {
  std::string word;
  if (n == 1) {
    word = singular;
  } else if (plural) {
    word = *plural;
  } else {
    word = std::string(singular) + "s";
  }
  return std::to_string(n) + " " + word;
}

std::string load(std::optional<double> weight, const ExerciseDefinition* definition) {
  if (!weight) return "\u2013";
  if (!definition || !definition->loadMode.isBodyweight()) return number(*weight);
  double magnitude = std::fabs(*weight);
  if (magnitude < 0.01) return "BW";
  return (*weight > 0 ? "+" : "\u2212") + number(magnitude);
}

std::string setText(std::optional<double> weight, int64_t reps, const ExerciseDefinition* definition) {
  return load(weight, definition) + " \u00d7 " + std::to_string(reps);
}

// ---- Durations and clock times ----

std::string minutes(double value) {
  double r = roundHalfAway(value);
  int64_t m = clampToInt64(r, 0, std::numeric_limits<int64_t>::max(), 0);
  if (!(r > 59)) return std::to_string(m) + "m";
  int64_t h = m / 60;
  int64_t s = m % 60;
  if (s == 0) return std::to_string(h) + "h";
  return std::to_string(h) + "h " + format("%02d", static_cast<int>(s)) + "m";
}

std::string duration(int64_t seconds) {
  int64_t s = seconds < 0 ? 0 : seconds;
  int minutesPart = static_cast<int>((s % 3600) / 60);
  int secondsPart = static_cast<int>(s % 60);
  if (seconds < 3600) return format("%d:%02d", minutesPart, secondsPart);
  return format("%lld:%02d:%02d", static_cast<long long>(s / 3600), minutesPart, secondsPart);
}

std::string clock(int64_t minutesAfterMidnight) {
  int64_t m = minutesAfterMidnight % 1440;
  if (m < 0) m += 1440;
  int hour = static_cast<int>(m / 60);
  int minute = static_cast<int>(m % 60);
  const char* suffix = m < 720 ? "am" : "pm";
  int shown = hour < 12 ? hour : hour - 12;
  if (shown == 0) shown = 12;
  if (minute != 0) return format("%d:%02d%s", shown, minute, suffix);
  return format("%d%s", shown, suffix);
}

std::string sleepBy(int64_t minutesAfterMidnight) { return "Sleep by " + clock(minutesAfterMidnight); }

// ---- Days ----

std::string weekday(Date moment, const Calendar& calendar) {
  return std::string(weekdayName(calendar.weekday(moment)));
}

std::string shortWeekday(Date moment, const Calendar& calendar) {
  return std::string(weekdayName(calendar.weekday(moment)).substr(0, 3));
}

std::string dayMonth(Date moment, const Calendar& calendar) {
  DateComponents c = calendar.components(moment);
  return std::to_string(c.day) + " " + std::string(monthName(c.month));
}

std::string dayLabel(std::string_view dayKey, const Calendar& calendar) {
  auto day = DayKey::date(dayKey, calendar);
  if (!day) return std::string(dayKey);
  return shortWeekday(*day, calendar) + " " + std::to_string(calendar.components(*day).day);
}

std::string dayWord(std::string_view dayKey, std::string_view referenceKey, const Calendar& calendar) {
  return dayText(dayKey, referenceKey, calendar, DayForm::word);
}

std::string dayTitle(std::string_view dayKey, std::string_view referenceKey, const Calendar& calendar) {
  return dayText(dayKey, referenceKey, calendar, DayForm::title);
}

// ---- Names ----

std::string muscleName(Muscle muscle) {
  switch (muscle) {
    case Muscle::chest: return "Chest";
    case Muscle::lats: return "Lats";
    case Muscle::upperBack: return "Upper back";
    case Muscle::lowerBack: return "Lower back";
    case Muscle::frontDelts: return "Front shoulders";
    case Muscle::sideDelts: return "Side shoulders";
    case Muscle::rearDelts: return "Rear shoulders";
    case Muscle::biceps: return "Biceps";
    case Muscle::triceps: return "Triceps";
    case Muscle::forearms: return "Forearms";
    case Muscle::quads: return "Quads";
    case Muscle::hamstrings: return "Hamstrings";
    case Muscle::glutes: return "Glutes";
    case Muscle::adductors: return "Inner thighs";
    case Muscle::calves: return "Calves";
    case Muscle::abs: return "Abs";
  }
  return {};
}

std::string sentenceCase(std::string_view name) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find(' ', start);
    if (end == std::string_view::npos) end = name.size();
    if (end > start) words.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  std::string out;
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (w != 0) out += ' ';
    std::string_view word = words[w];
    std::size_t pieceStart = 0;
    bool firstPiece = true;
    for (;;) {
      std::size_t pieceEnd = word.find('-', pieceStart);
      std::string_view piece =
          word.substr(pieceStart, pieceEnd == std::string_view::npos ? std::string_view::npos : pieceEnd - pieceStart);
      bool kept = (w == 0 && firstPiece);
      for (std::string_view k : kKeptWords) kept = kept || piece == k;
      out += kept ? std::string(piece) : unicode::toLower(piece);
      if (pieceEnd == std::string_view::npos) break;
      out += '-';
      pieceStart = pieceEnd + 1;
      firstPiece = false;
    }
  }
  return out;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

}  // namespace kova::Describe

namespace kova {

std::string displayName(Equipment equipment) {
  switch (equipment) {
    case Equipment::barbell: return "Barbell";
    case Equipment::dumbbell: return "Dumbbell";
    case Equipment::cable: return "Cable";
    case Equipment::machine: return "Machine";
    case Equipment::smith: return "Smith machine";
    case Equipment::bodyweight: return "Bodyweight";
  }
  return {};
}

std::string sentenceName(const ExerciseDefinition& definition) {
  return Describe::sentenceCase(definition.name);
}

std::string summary(const ExerciseDefinition& definition) {
  return std::string(title(region(definition.primary))) + ", " + displayName(definition.equipment);
}

}  // namespace kova
