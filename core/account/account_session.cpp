/*
 * Keeps what a signed-in device knows: its token and a copy of the account's details. `update`
 * replaces the details from a newer account record and leaves the token alone. `fromJSON` reads
 * the members that `writeJSON` writes, so a renamed or added member has to change in both.
 */
#include "core/account/account_session.h"

#include <utility>

namespace kova {

AccountSession::AccountSession(std::string token, std::string accountID, std::optional<std::string> name,
                               std::optional<std::string> email, std::vector<std::string> providers,
                               bool flashcards, bool claudeConnected)
    : token(std::move(token)),
      accountID(std::move(accountID)),
      name(std::move(name)),
      email(std::move(email)),
      providers(std::move(providers)),
      flashcards(flashcards),
      claudeConnected(claudeConnected) {}

AccountSession::AccountSession(std::string token, const AccountInfo& account)
    : AccountSession(std::move(token), "", std::nullopt, std::nullopt, {}, false, false) {
  // The delegated constructor sets blank details first, and `update` then fills them in, so the
  // mapping from the account record stands in one place.
  update(account);
}

void AccountSession::update(const AccountInfo& account) {
  accountID = account.id;
  name = account.name;
  email = account.email;
  providers = account.signIn;
  flashcards = account.flashcards;
  claudeConnected = account.claude.connected;
}

std::string AccountSession::label() const {
  // An empty name counts as none and falls through to the email, and an empty email to the fixed
  // text, so the label is never blank.
  if (name && !name->empty()) return *name;
  if (email && !email->empty()) return *email;
  return "Signed in";
}

AccountSession AccountSession::fromJSON(const json::Value& value) {
  json::Object o = value.object();
  return AccountSession(o.get<std::string>("token"), o.get<std::string>("accountID"),
                        o.getOptional<std::string>("name"), o.getOptional<std::string>("email"),
                        o.get<std::vector<std::string>>("providers"), o.get<bool>("flashcards"),
                        o.get<bool>("claudeConnected"));
}

void AccountSession::writeJSON(json::Writer& w) const {
  w.beginObject();
  w.field("token", token);
  w.field("accountID", accountID);
  w.optionalField("name", name);
  w.optionalField("email", email);
  w.field("providers", providers);
  w.field("flashcards", flashcards);
  w.field("claudeConnected", claudeConnected);
  w.endObject();
}

}  // namespace kova
