// Error values shared by every part of the core.
//
// A refusal is an operation that the user asked for and that a rule does not allow; it carries
// one whole English sentence for the user. Each subsystem derives its own refusal type from
// `kova::Refusal` (the shield's edit rules throw `Variroing::Refusal`), so a caller can catch
// one kind or all. An operation that throws a refusal has changed nothing.
//
// `DecodeError` is the one error of every JSON reader: the text is not JSON, or a value has the
// wrong kind, or a required key is missing. Its message names the key path where it can.
// `EncodeError` is the one error of the JSON writer (a number that JSON cannot hold).
#pragma once

#include <stdexcept>
#include <string>

namespace kova {

class Refusal : public std::exception {
 public:
  explicit Refusal(std::string message) : message_(std::move(message)) {}
  // The whole sentence the user reads.
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

class DecodeError : public std::runtime_error {
 public:
  explicit DecodeError(const std::string& message) : std::runtime_error(message) {}
};

class EncodeError : public std::runtime_error {
 public:
  explicit EncodeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kova
