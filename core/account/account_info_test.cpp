/*
 * Pins down how account answers are read: what fails, what reads as none, and which device labels
 * and dates come out. The strictness cases start from one minimal JSON account, change a single
 * key and decode it, so a failure points at that key. Tables hold the inputs beside their expected
 * results. The sign-in answer is tested here too, since it holds a whole account and must fail
 * along with it.
 */
#include "core/account/account_info.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/account/signed_in.h"
#include "core/base/errors.h"

namespace kova {
namespace {

// The smallest account the server sends: every required key, nothing optional.
constexpr const char* minimal =
    R"({"id":"acc-1","sign_in":[],"flashcards":false,"has_data":true,"devices":[],"claude":{"connected":false}})";

// The minimal account with one key's value replaced (or the key left out, for an empty value).
std::string accountWith(const std::string& key, const std::string& value) {
  // The value is JSON text, not a plain string: `null` stores a JSON null under the key, while an
  // empty value removes the key, so the two ways of having no value can be tested apart. A key
  // that the minimal account lacks, such as `name`, is added.
  nlohmann::json tree = nlohmann::json::parse(minimal);
  if (value.empty()) {
    tree.erase(key);
  } else {
    tree[key] = nlohmann::json::parse(value);
  }
  return tree.dump();
}

TEST(AccountInfo, TheSmallestAccountReadsWithNothingOptional) {
  AccountInfo a = json::decode<AccountInfo>(minimal);
  EXPECT_EQ(a.id, "acc-1");
  EXPECT_EQ(a.name, std::nullopt);
  EXPECT_EQ(a.email, std::nullopt);
  EXPECT_TRUE(a.signIn.empty());
  EXPECT_FALSE(a.flashcards);
  EXPECT_TRUE(a.hasData);
  EXPECT_TRUE(a.devices.empty());
  // The extra parentheses keep the commas of the braced initialiser from splitting the macro's
  // arguments.
  EXPECT_EQ(a.claude, (AccountInfo::Claude{false, std::nullopt, std::nullopt, {}}));
}

// The keys `plan`, `os` and `scope` have no field and must not disturb the reading. The second
// device gives its name and sign-in date as null and leaves the last-seen date out; all three must
// come out as none.
TEST(AccountInfo, AFullAccountReadsEveryFieldAndIgnoresUnknownKeys) {
  AccountInfo a = json::decode<AccountInfo>(R"({
    "id": "acc-2", "name": "Ada", "email": "ada@example.org", "sign_in": ["apple", "google"],
    "flashcards": true, "has_data": false, "plan": {"tier": 3},
    "devices": [
      {"id": "d1", "kind": "phone", "name": "Ada's phone", "signed_in_at": "2025-01-02T03:04:05Z",
       "last_seen_at": "2025-03-01T10:00:00Z", "this": true, "os": "26.1"},
      {"id": "d2", "kind": "tablet", "name": null, "signed_in_at": null, "this": false}
    ],
    "claude": {"connected": true, "last_used_at": "2025-03-01T11:00:00+01:00", "address": "https://mcp.example.org/a",
               "connections": [{"id": "c1", "name": "Claude", "connected_at": "2025-02-01T00:00:00Z", "scope": "all"}]}
  })");
  AccountInfo expected;
  expected.id = "acc-2";
  expected.name = "Ada";
  expected.email = "ada@example.org";
  expected.signIn = {"apple", "google"};
  expected.flashcards = true;
  expected.hasData = false;
  expected.devices = {
      {"d1", "phone", "Ada's phone", "2025-01-02T03:04:05Z", "2025-03-01T10:00:00Z", true},
      {"d2", "tablet", std::nullopt, std::nullopt, std::nullopt, false},
  };
  // The text keeps its +01:00 offset, because reading stores the server's date as it came and
  // converts nothing.
  expected.claude = {true, "2025-03-01T11:00:00+01:00", "https://mcp.example.org/a",
                     {{"c1", "Claude", "2025-02-01T00:00:00Z", std::nullopt}}};
  EXPECT_EQ(a, expected);
}

TEST(AccountInfo, RequiredKeysNullsAndWrongKindsDecideWhetherItReads) {
  struct Case {
    const char* key;
    const char* value;  // empty: the key is left out
    bool reads;
  };
  // Each row changes one key of an account that otherwise reads, so the outcome rests on that key
  // alone. The `0` for a flag shows that a number is not taken as a boolean, and the `{}` for
  // `devices` that an empty object is not taken as an empty list.
  const Case cases[] = {
      {"id", "", false},
      {"id", "null", false},
      {"id", "7", false},
      {"sign_in", "", false},
      {"sign_in", "null", false},
      {"sign_in", R"(["apple",1])", false},
      {"flashcards", "", false},
      {"flashcards", "0", false},
      {"has_data", "", false},
      {"has_data", "null", false},
      {"devices", "", false},
      {"devices", "null", false},
      {"devices", "{}", false},
      {"claude", "", false},
      {"claude", "null", false},
      {"claude", "{}", false},
      {"name", "null", true},
      {"name", "3", false},  // an optional key of the wrong kind fails too
      {"email", "null", true},
      {"email", "false", false},
      // Nested records: one bad part fails the whole account.
      {"devices", R"([{"id":"d","kind":"mac","this":false}])", true},
      {"devices", R"([{"id":"d","kind":"mac","this":false},{"id":"e","kind":"mac"}])", false},
      {"devices", R"([{"id":"d","kind":"mac","this":false,"name":7}])", false},
      {"devices", R"([{"id":"d","kind":null,"this":false}])", false},
      {"devices", R"([{"id":"d","kind":"mac","this":false,"last_seen_at":1700000000}])", false},
      {"claude", R"({"connected":false,"connections":null})", true},
      {"claude", R"({"connected":false,"connections":[{"id":"c"}]})", false},
      {"claude", R"({"connected":false,"connections":[{"id":"c","name":"n","last_used_at":true}]})", false},
      {"claude", R"({"connected":false,"connections":{}})", false},
      {"claude", R"({"connected":"yes"})", false},
      {"claude", R"({"connected":true,"address":null,"last_used_at":null})", true},
      {"claude", R"({"connected":true,"address":[]})", false},
  };
  for (const Case& c : cases) {
    std::string text = accountWith(c.key, c.value);
    SCOPED_TRACE(text);
    if (c.reads) {
      EXPECT_NO_THROW(json::decode<AccountInfo>(text));
    } else {
      EXPECT_THROW(json::decode<AccountInfo>(text), DecodeError);
    }
  }
  EXPECT_THROW(json::decode<AccountInfo>("[]"), DecodeError);
  // The table shows only that a null reads; these two check what it reads as: none for the name,
  // an empty list for the connections.
  EXPECT_EQ(json::decode<AccountInfo>(accountWith("name", "null")).name, std::nullopt);
  EXPECT_TRUE(json::decode<AccountInfo>(accountWith("claude", R"({"connected":false,"connections":null})"))
                  .claude.connections.empty());
}

TEST(SignedIn, ReadsTheTokenTheFlagAndTheAccountAndFailsWithABadAccount) {
  std::string account = minimal;
  SignedIn s = json::decode<SignedIn>(R"({"token":"t-1","created":true,"account":)" + account + "}");
  EXPECT_EQ(s.token, "t-1");
  EXPECT_TRUE(s.created);
  EXPECT_EQ(s.account, json::decode<AccountInfo>(account));

  // In order: no token, no flag, no account, a null account, a null token, a number for the flag,
  // and an account whose only device lacks `this`. The last shows that a failure deep inside the
  // account still fails the sign-in.
  const std::string failing[] = {
      R"({"created":true,"account":)" + account + "}",
      R"({"token":"t","account":)" + account + "}",
      R"({"token":"t","created":true})",
      R"({"token":"t","created":true,"account":null})",
      R"({"token":null,"created":true,"account":)" + account + "}",
      R"({"token":"t","created":1,"account":)" + account + "}",
      R"({"token":"t","created":true,"account":)" + accountWith("devices", R"([{"id":"d","kind":"mac"}])") + "}",
  };
  for (const std::string& text : failing) {
    EXPECT_THROW(json::decode<SignedIn>(text), DecodeError) << text;
  }
}

TEST(AccountInfo, ADeviceIsLabelledByItsNameOrItsExactKind) {
  struct Case {
    std::optional<std::string> name;
    std::string kind;
    std::string label;
  };
  const Case cases[] = {
      {std::nullopt, "phone", "iPhone"},
      {"", "phone", "iPhone"},
      {std::nullopt, "Phone", "Device"},  // letter case counts
      {std::nullopt, "mac", "Mac"},
      {std::nullopt, " mac", "Device"},
      {"Studio", "mac", "Studio"},
      {" ", "phone", " "},  // a blank name is not empty
      {std::nullopt, "", "Device"},
      {std::nullopt, "tablet", "Device"},
  };
  for (const Case& c : cases) {
    AccountInfo::Device d{"d", c.kind, c.name, std::nullopt, std::nullopt, false};
    EXPECT_EQ(d.label(), c.label) << c.kind;
  }
}

TEST(AccountInfo, ServerDatesReadWithWholeSecondsAndAZoneOnly) {
  // 2025-03-01T10:00:00Z is 1,740,823,200 s after the Unix epoch.
  const double tenOClock = 1740823200.0 - Date::unixOffset;
  struct Case {
    std::optional<std::string> text;
    std::optional<double> sinceReference;
  };
  // The first three rows are one instant: 11:30 less the offset of 1:30 is 10:00 UTC, and 05:00
  // plus five hours is 10:00 UTC. A point after the seconds fails even when no digit follows it,
  // and 30 February is refused, not carried over into March.
  const Case cases[] = {
      {"2025-03-01T10:00:00Z", tenOClock},
      {"2025-03-01T11:30:00+01:30", tenOClock},
      {"2025-03-01T05:00:00-05:00", tenOClock},
      {"2025-03-01T10:00:00.250Z", std::nullopt},
      {"2025-03-01T10:00:00.Z", std::nullopt},
      {"2025-03-01", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
      {"2025-03-01T10:00:00", std::nullopt},  // no zone
      {"2025-03-01 10:00:00Z", std::nullopt},
      {"2025-02-30T10:00:00Z", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(absent)"));
    std::optional<Date> got = readServerDate(c.text);
    // This must end the test on a mismatch: below, the expected value is dereferenced on the
    // strength of `got` alone.
    ASSERT_EQ(got.has_value(), c.sinceReference.has_value());
    if (got) {
      EXPECT_EQ(got->sinceReference, *c.sinceReference);
    }
  }

  // Each reading takes its own field.
  AccountInfo::Device device{"d", "mac", std::nullopt, "2025-03-01T10:00:00Z", std::nullopt, false};
  EXPECT_EQ(device.lastSeenDate(), std::nullopt);  // `signedInAt` has no reading
  device.lastSeenAt = "2025-03-01T10:00:00Z";
  EXPECT_EQ(device.lastSeenDate(), Date(tenOClock));
  // The address is filled with a date one hour later, so a reading that took the wrong field would
  // miss by 3,600 s.
  AccountInfo::Claude claude{true, "2025-03-01T10:00:00Z", "2025-03-01T11:00:00Z", {}};
  EXPECT_EQ(claude.lastUsedDate(), Date(tenOClock));
  // One second apart, so that swapping the two fields would show.
  AccountInfo::Claude::Connection connection{"c", "n", "2025-03-01T10:00:00Z", "2025-03-01T10:00:01Z"};
  EXPECT_EQ(connection.connectedDate(), Date(tenOClock));
  EXPECT_EQ(connection.lastUsedDate(), Date(tenOClock + 1));
  // A text that is no date gives none instead of an error, unlike a value of the wrong JSON kind.
  connection.lastUsedAt = "yesterday";
  EXPECT_EQ(connection.lastUsedDate(), std::nullopt);
}

}  // namespace
}  // namespace kova
