// The signed-in session that the device keeps between launches: the bearer token the account
// client sends, and what the app shows of the account without asking the server.
//
// JSON form: an object with the keys "token", "accountID", "name", "email", "providers",
// "flashcards" and "claudeConnected", written in that order; "name" and "email" only when
// present. Reading is strict like the account records': every key but "name" and "email" is
// required (null fails), those two read absent or null as none, a value of the wrong kind
// fails, unknown keys are ignored. Failures are `DecodeError`s.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/account/account_info.h"
#include "core/base/json.h"

namespace kova {

struct AccountSession {
  std::string token;
  std::string accountID;
  std::optional<std::string> name;
  std::optional<std::string> email;
  std::vector<std::string> providers;  // the account's sign-in providers
  bool flashcards = false;
  bool claudeConnected = false;

  AccountSession(std::string token, std::string accountID, std::optional<std::string> name,
                 std::optional<std::string> email, std::vector<std::string> providers, bool flashcards,
                 bool claudeConnected);
  // A session of the token over the account: as a session with no name, no email, no
  // providers and both flags false, followed by `update(account)`.
  AccountSession(std::string token, const AccountInfo& account);

  friend bool operator==(const AccountSession&, const AccountSession&) = default;

  // Takes the account's id, name, e-mail, sign-in providers, flashcards flag and assistant
  // connection flag; the token stays.
  void update(const AccountInfo& account);

  // The display name of the signed-in user: the name when present and not empty, else the
  // e-mail text when present and not empty, else "Signed in". Nothing is trimmed.
  std::string label() const;

  static AccountSession fromJSON(const json::Value& value);
  void writeJSON(json::Writer& w) const;
};

}  // namespace kova
