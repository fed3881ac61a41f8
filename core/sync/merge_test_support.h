// Helpers for the merge tests: JSON values written as texts, a null text standing for absent.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace kova::Sync::jsontext {

using Json = nlohmann::json;

// The text's value; none for a null text.
inline std::optional<Json> parsed(const char* text) {
  if (!text) return std::nullopt;
  return Json::parse(text);
}

// The text of an absent value.
inline constexpr const char* absent = nullptr;

}  // namespace kova::Sync::jsontext
