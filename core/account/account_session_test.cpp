/*
 * Checks how a session is built from an account, refreshed, labelled and carried through JSON,
 * with no store involved. The builder gives an account whose name, e-mail, providers and
 * flashcards flag differ from a session's defaults, so a field that was not copied fails the
 * whole-session comparison. The JSON tests pin the exact text as well as the round trip, because
 * text saved by one launch is read by a later one.
 */
#include "core/account/account_session.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/errors.h"

namespace kova {
namespace {

AccountInfo account(std::string id, bool claudeConnected) {
  AccountInfo a;
  a.id = std::move(id);
  a.name = "Ada";
  a.email = "ada@example.org";
  a.signIn = {"google"};
  a.flashcards = true;
  a.claude.connected = claudeConnected;
  return a;
}

TEST(AccountSession, IsMadeFromATokenAndAnAccountAndUpdatedWithoutItsToken) {
  AccountSession session("tok-1", account("acc-1", false));
  EXPECT_EQ(session, AccountSession("tok-1", "acc-1", "Ada", "ada@example.org", {"google"}, true, false));

  // Each copied field but the e-mail changes here. The absent name must clear "Ada" instead of
  // leaving it, and the provider list must be replaced, not appended to: two entries, not three.
  AccountInfo later = account("acc-2", true);
  later.name = std::nullopt;
  later.signIn = {"apple", "google"};
  later.flashcards = false;
  session.update(later);
  EXPECT_EQ(session, AccountSession("tok-1", "acc-2", std::nullopt, "ada@example.org", {"apple", "google"},
                                    false, true));
}

TEST(AccountSession, IsLabelledByItsNameItsEmailOrSignedIn) {
  struct Case {
    std::optional<std::string> name;
    std::optional<std::string> email;
    std::string label;
  };
  // An empty text counts as missing, so an empty name falls through to the e-mail, while a single
  // space is a name and wins over it.
  const Case cases[] = {
      {"Ada", "ada@example.org", "Ada"},
      {"", "ada@example.org", "ada@example.org"},
      {std::nullopt, "ada@example.org", "ada@example.org"},
      {std::nullopt, "", "Signed in"},
      {"", "", "Signed in"},
      {std::nullopt, std::nullopt, "Signed in"},
      {" ", "ada@example.org", " "},  // nothing is trimmed
  };
  for (const Case& c : cases) {
    AccountSession s("t", "a", c.name, c.email, {}, false, false);
    EXPECT_EQ(s.label(), c.label);
  }
}

TEST(AccountSession, IsWrittenWithItsOwnKeysAndReadsBackEqual) {
  // Absent optionals leave their keys out instead of writing null, but an empty provider list is
  // still written as [], since reading requires that key.
  AccountSession bare("tok", "acc", std::nullopt, std::nullopt, {}, false, true);
  std::string text = json::encode(bare);
  EXPECT_EQ(text, R"({"token":"tok","accountID":"acc","providers":[],"flashcards":false,"claudeConnected":true})");
  EXPECT_EQ(json::decode<AccountSession>(text), bare);

  // The empty name is present, so it is written and must read back as an empty string; turning it
  // into none would break the equality.
  AccountSession full("tok", "acc", "", "ada@example.org", {"apple", "google"}, true, false);
  text = json::encode(full);
  EXPECT_EQ(text, R"({"token":"tok","accountID":"acc","name":"","email":"ada@example.org",)"
                  R"("providers":["apple","google"],"flashcards":true,"claudeConnected":false})");
  EXPECT_EQ(json::decode<AccountSession>(text), full);
}

TEST(AccountSession, ReadingRequiresEveryKeyButNameAndEmail) {
  const char* reads[] = {
      R"({"token":"t","accountID":"a","name":null,"email":null,"providers":[],"flashcards":false,"claudeConnected":false})",
      R"({"token":"t","accountID":"a","providers":[],"flashcards":false,"claudeConnected":false,"extra":1})",
  };
  for (const char* text : reads) EXPECT_NO_THROW(json::decode<AccountSession>(text)) << text;
  // The first five texts each lack one required key. The others hold a null or a value of the
  // wrong kind, the last being a bare string where an object is needed. One defect per text ties a
  // failure to one rule.
  const char* fails[] = {
      R"({"accountID":"a","providers":[],"flashcards":false,"claudeConnected":false})",
      R"({"token":"t","providers":[],"flashcards":false,"claudeConnected":false})",
      R"({"token":"t","accountID":"a","flashcards":false,"claudeConnected":false})",
      R"({"token":"t","accountID":"a","providers":[],"claudeConnected":false})",
      R"({"token":"t","accountID":"a","providers":[],"flashcards":false})",
      R"({"token":"t","accountID":null,"providers":[],"flashcards":false,"claudeConnected":false})",
      R"({"token":"t","accountID":"a","providers":null,"flashcards":false,"claudeConnected":false})",
      R"({"token":"t","accountID":"a","name":1,"providers":[],"flashcards":false,"claudeConnected":false})",
      R"({"token":"t","accountID":"a","providers":[null],"flashcards":false,"claudeConnected":false})",
      R"({"token":"t","accountID":"a","providers":[],"flashcards":"no","claudeConnected":false})",
      R"("token")",
  };
  for (const char* text : fails) EXPECT_THROW(json::decode<AccountSession>(text), DecodeError) << text;
}

}  // namespace
}  // namespace kova
