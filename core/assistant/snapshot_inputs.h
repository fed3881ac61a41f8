// What the app tells the snapshot besides the document: the screen the user is looking at, and
// the rest timer running between two sets of the workout in progress.
//
// Both are plain values that the app builds; the snapshot writes them as it finds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kova::Snapshot {

// What the user is looking at in the app: the screen, and optionally what on it (a subject, a
// lift by id, a note). Equal when every field is: two absent fields are equal, an absent and a
// present one are not.
struct Focus {
  std::string screen;
  std::optional<std::string> subject;
  std::optional<std::string> exerciseID;
  std::optional<std::string> note;

  explicit Focus(std::string screen, std::optional<std::string> subject = std::nullopt,
                 std::optional<std::string> exerciseID = std::nullopt, std::optional<std::string> note = std::nullopt)
      : screen(std::move(screen)), subject(std::move(subject)), exerciseID(std::move(exerciseID)), note(std::move(note)) {}

  bool operator==(const Focus&) const = default;
};

// The rest between sets: the seconds left and of the whole rest, and the exercise it follows.
struct RestState {
  int64_t remaining = 0;
  int64_t total = 0;
  std::string exercise;

  bool operator==(const RestState&) const = default;
};

}  // namespace kova::Snapshot
