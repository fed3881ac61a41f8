// Comparing snapshot trees in tests, number kinds included.
//
// nlohmann::json calls 80 and 80.0 equal, but the assistant reads an integer and a real as
// different kinds, so the snapshot tests compare trees with `sameTree`, which also requires
// every number to be of the expected kind.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kova::snapshot_test {

inline bool isInteger(const nlohmann::json& v) { return v.is_number_integer(); }

inline std::string firstDifference(const nlohmann::json& actual, const nlohmann::json& expected,
                                   const std::string& path) {
  if (actual.is_number() && expected.is_number()) {
    if (isInteger(actual) != isInteger(expected)) {
      return path + ": " + actual.dump() + (isInteger(actual) ? " is an integer" : " is a real") +
             ", expected " + (isInteger(expected) ? "an integer" : "a real");
    }
    return actual == expected ? "" : path + ": " + actual.dump() + ", expected " + expected.dump();
  }
  if (actual.type() != expected.type()) return path + ": " + actual.dump() + ", expected " + expected.dump();
  if (actual.is_object()) {
    for (const auto& [key, value] : expected.items()) {
      if (!actual.contains(key)) return path + "." + key + ": missing";
      std::string d = firstDifference(actual.at(key), value, path + "." + key);
      if (!d.empty()) return d;
    }
    for (const auto& [key, value] : actual.items()) {
      if (!expected.contains(key)) return path + "." + key + ": unexpected " + value.dump();
    }
    return "";
  }
  if (actual.is_array()) {
    if (actual.size() != expected.size()) {
      return path + ": " + std::to_string(actual.size()) + " entries, expected " + std::to_string(expected.size());
    }
    for (size_t i = 0; i < actual.size(); ++i) {
      std::string d = firstDifference(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
      if (!d.empty()) return d;
    }
    return "";
  }
  return actual == expected ? "" : path + ": " + actual.dump() + ", expected " + expected.dump();
}

// Equal trees, with integers where integers are expected and reals where reals are.
inline ::testing::AssertionResult sameTree(const nlohmann::json& actual, const nlohmann::json& expected) {
  std::string d = firstDifference(actual, expected, "$");
  if (d.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << d << "\n  actual: " << actual.dump();
}

}  // namespace kova::snapshot_test
