// The names of the board's sections and its one limit.
#pragma once

#include <string_view>

namespace kova::ProgressBoard {

inline constexpr std::string_view exercisesSection = "Exercises";
inline constexpr std::string_view vitalsSection = "Vitals";
inline constexpr std::string_view nutritionSection = "Nutrition";
inline constexpr std::string_view focusSection = "Focus and learning";
inline constexpr std::string_view tasksSection = "Deep work by task";
// The most task tiles the board lists.
inline constexpr int taskLimit = 8;

}  // namespace kova::ProgressBoard
