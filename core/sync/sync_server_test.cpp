/*
 * Checks what the sync server sends and what it makes of each answer. Most tests go through
 * libcurl to a loopback HTTP server whose one answer the test sets first, then compare the result
 * or the thrown error as a short text. The fixture shares that answer between the test and the
 * server's handler under a mutex. Requests can be seen from two sides: the recording session keeps
 * them as they were built, with time-out and compressed body, and the loopback server shows what
 * arrived. Tests that need a canned answer, a closed port or a shorter-lived server build their
 * own pieces.
 */
#include "core/sync/sync_server.h"

#include <gtest/gtest.h>

#include <asio/cancellation_signal.hpp>
#include <asio/io_context.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/net/await_test_support.h"
#include "core/net/curl_session.h"
#include "core/net/errors.h"
#include "core/net/loopback_server_test_support.h"
#include "core/net/recording_session_test_support.h"

namespace kova {
namespace {

using testing::ClosedPort;
using testing::LoopbackServer;
using testing::RecordingSession;
using testing::runAwaitable;
using testing::spawn;

constexpr const char* token = "tok-3f9a";

// Answers every request with the same canned answer, sending nothing.
class CannedSession final : public HttpSession {
 public:
  explicit CannedSession(HttpResponse answer) : answer_(std::move(answer)) {}
  // Returns a copy of the answer, so one session can serve several calls; the status-zero test
  // fetches and then stores through the same one.
  asio::awaitable<HttpResponse> send(HttpRequest) override { co_return answer_; }

 private:
  HttpResponse answer_;
};

// The last branch assumes that the only alternative left is empty, so a new alternative of
// SyncFetched needs its own branch here or it would be reported as empty.
std::string describe(const SyncFetched& fetched) {
  if (auto* d = std::get_if<SyncFetched::Document>(&fetched.value)) {
    return "document " + std::to_string(d->version) + " " + d->body;
  }
  return std::holds_alternative<SyncFetched::Unchanged>(fetched.value) ? "unchanged" : "empty";
}

// If the value is neither alternative, std::get throws, and outcome reports that as unexpected
// because describe runs inside its try block.
std::string describe(const SyncStored& stored) {
  if (auto* s = std::get_if<SyncStored::Stored>(&stored.value)) return "stored " + std::to_string(s->version);
  const auto& c = std::get<SyncStored::Conflict>(stored.value);
  return "conflict " + std::to_string(c.version) + " " + c.body;
}

// What an operation ended with, as a short text a table can hold.
template <class T>
std::string outcome(asio::awaitable<T> work) {
  // Handlers are tried in order, so the one for std::exception must stay last: placed earlier, it
  // would take the errors derived from it and the text would no longer tell which case occurred.
  try {
    return describe(runAwaitable(std::move(work)));
  } catch (const SyncRefusal& e) {
    return e.kind() == SyncRefusal::Kind::signedOut ? "signedOut" : "otherAccount " + e.account();
  } catch (const Sync::Failure& e) {
    return "failure: " + e.message();
  } catch (const TransportError& e) {
    return "transport error";
  } catch (const std::exception& e) {
    return std::string("unexpected: ") + e.what();
  }
}

// An aggregate, so that the tables can write status, headers and body in one brace list. The
// headers are a multimap whose names ignore case, which lets a case repeat a header or spell it in
// lower case.
struct Answer {
  int status = 200;
  httplib::Headers headers;
  std::string body;
};

// A loopback sync server whose answer the test sets, and the means to reach it.
class SyncServerTest : public ::testing::Test {
 protected:
  // Sets one standing answer, not a queue: each later request gets it until the next call replaces
  // it. The lock is needed because the handler reads the answer on a thread of the HTTP server.
  void answerWith(Answer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }

  // A server on the loopback endpoint, sending through a recording session over libcurl.
  SyncServer serverFor(std::optional<std::string> account = std::nullopt) {
    return SyncServer(endpoint, token, "dev-1", std::move(account), recording);
  }

  // The mutex and the answer stay declared above the server, because its handler uses both:
  // members are built in this order and destroyed in reverse, so they exist for as long as the
  // handler can run.
  std::mutex mutex_;
  Answer answer_;
  LoopbackServer http{[this](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    response.status = answer_.status;
    // emplace keeps repeated names, which the case with two version headers depends on.
    for (const auto& [name, value] : answer_.headers) response.headers.emplace(name, value);
    if (!answer_.body.empty()) response.set_content(answer_.body, "application/json");
  }};
  // Built from the running server's address, so it must stay declared below it.
  std::string endpoint = http.url("/v1/sync");
  std::shared_ptr<RecordingSession> recording = std::make_shared<RecordingSession>(std::make_shared<CurlSession>());
};

TEST_F(SyncServerTest, AFetchAsksForTheNewerDocumentWithTheSortedQuery) {
  answerWith({204, {{"X-Kova-Version", "3"}}, ""});
  // The endpoint brings a stale query and a dot segment, and the device name a space, a slash, a
  // plus and an accented letter. In the expected target only the space and the letter are
  // percent-encoded. With no session given, this server makes the default one.
  SyncServer mine(http.url("/v1/./sync?stale=1&wait=99"), token, "Mac Book/2+é", std::nullopt);
  EXPECT_EQ(outcome(mine.fetch(41, 5)), "unchanged");
  // A negative `since` is sent as it is; of the two numbers only the wait is held to a range.
  EXPECT_EQ(outcome(serverFor().fetch(-7, 0)), "unchanged");

  std::vector<LoopbackServer::Seen> seen = http.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  // The endpoint's own query is gone, its path stays as written, the pairs come sorted.
  EXPECT_EQ(seen[0].target, "/v1/./sync?device=Mac%20Book/2+%C3%A9&since=41&wait=5");
  EXPECT_EQ(seen[0].header("Authorization"), std::string("Bearer ") + token);
  EXPECT_EQ(seen[0].header("User-Agent"), "Kova/1.0");  // the default session's
  EXPECT_EQ(seen[1].target, "/v1/sync?device=dev-1&since=-7&wait=0");
  EXPECT_FALSE(seen[1].has("User-Agent"));  // a session handed in adds none
  EXPECT_TRUE(seen[1].body.empty());
}

TEST_F(SyncServerTest, AFetchHoldsTheWaitToTenButAllowsTheWholeWaitPlusTwentySeconds) {
  answerWith({204, {{"X-Kova-Version", "0"}}, ""});
  constexpr int64_t most = std::numeric_limits<int64_t>::max();
  constexpr int64_t least = std::numeric_limits<int64_t>::min();
  struct Case {
    int64_t wait;
    const char* query;
    double timeout;
  };
  // The query column is the wait held to 0..10, the last column max(wait, 0) + 20. So 10 gives 30
  // seconds, and the lowest int64 gives 20, because it is raised to 0 before the addition.
  const Case cases[] = {
      {25, "wait=10", 45}, {-3, "wait=0", 20}, {10, "wait=10", 30}, {0, "wait=0", 20},
      {most, "wait=10", static_cast<double>(most) + 20.0}, {least, "wait=0", 20},
  };
  SyncServer server = serverFor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    EXPECT_EQ(outcome(server.fetch(1, c.wait)), "empty");
    ASSERT_FALSE(http.seen().empty());
    EXPECT_EQ(http.seen().back().target, std::string("/v1/sync?device=dev-1&since=1&") + c.query);
    // The time-out is not part of what the server receives, so it is read from the recorded
    // request.
    EXPECT_EQ(recording->sent().back().timeout, c.timeout);
  }
  // Index 4 is the case with the largest wait, about 9.22e18, so this line must follow if the
  // table is reordered. Adding 20 to that wait as an int64 would overflow.
  EXPECT_GT(recording->sent()[4].timeout, 9e18);  // no overflow into a negative or small limit
}

TEST_F(SyncServerTest, AStoreSendsTheBodyAsAGzipMemberOnItsBase) {
  answerWith({200, {{"X-Kova-Version", "8"}}, ""});
  std::string body = "{\"version\":3,\"settings\":{\"name\":\"Ada\"},\"days\":{}}";
  EXPECT_EQ(outcome(serverFor().store(body, 7)), "stored 8");

  std::vector<LoopbackServer::Seen> seen = http.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "PUT");
  EXPECT_EQ(seen[0].target, "/v1/sync?base=7&device=dev-1");
  EXPECT_EQ(seen[0].header("Authorization"), std::string("Bearer ") + token);
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
  EXPECT_EQ(seen[0].header("Content-Encoding"), "gzip");
  EXPECT_EQ(seen[0].body, body);  // the server's own gzip reader restored it

  std::vector<HttpRequest> sent = recording->sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].timeout, 30);
  ASSERT_TRUE(sent[0].body);
  // The recorded body is still compressed, so it must open with the bytes of a gzip member. The
  // loopback server's copy cannot show this, since it is already unpacked.
  EXPECT_EQ(sent[0].body->substr(0, 3), "\x1F\x8B\x08");
}

TEST_F(SyncServerTest, FetchTurnsEveryAnswerIntoItsResultOrError) {
  const std::string unreadable = "failure: The server's answer could not be read.";
  struct Case {
    Answer answer;
    std::string expected;
  };
  // The sign cases show that "+12" reads as 12 and that "-0" counts as version 0, so a 204 with it
  // is empty. The 304 and 409 rows carry a readable version and still fail, because a fetch
  // accepts only 200 and 204; the same 409 is a conflict for a store.
  const std::vector<Case> cases = {
      {{200, {{"X-Kova-Version", "12"}}, "{\"a\":1}"}, "document 12 {\"a\":1}"},
      {{200, {{"x-kova-version", "+12"}}, "{}"}, "document 12 {}"},
      {{200, {{"X-Kova-Version", "-4"}}, "{}"}, "document -4 {}"},
      {{200, {{"X-Kova-Version", "9223372036854775807"}}, "{}"}, "document 9223372036854775807 {}"},
      {{204, {{"X-Kova-Version", "0"}}, ""}, "empty"},
      {{204, {{"X-Kova-Version", "-0"}}, ""}, "empty"},
      {{204, {{"X-Kova-Version", "7"}}, ""}, "unchanged"},
      {{204, {}, ""}, unreadable},
      {{200, {}, "{}"}, unreadable},
      {{401, {}, ""}, "signedOut"},
      {{404, {}, ""}, "failure: The server does not offer sync yet."},
      {{405, {}, ""}, "failure: The server does not offer sync yet."},
      {{413, {}, ""}, "failure: The data is too large for the server."},
      {{304, {{"X-Kova-Version", "3"}}, ""}, "failure: The server answered with an error (304)."},
      {{409, {{"X-Kova-Version", "3"}}, "{}"}, "failure: The server answered with an error (409)."},
      {{500, {}, "{\"error\":\"down\"}"}, "failure: The server answered with an error (500)."},
  };
  SyncServer server = serverFor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected + " for " + std::to_string(c.answer.status));
    answerWith(c.answer);
    EXPECT_EQ(outcome(server.fetch(0, 0)), c.expected);
  }
}

TEST_F(SyncServerTest, StoreTurnsEveryAnswerIntoItsResultOrError) {
  struct Case {
    Answer answer;
    std::string expected;
  };
  // Only 200 means stored: 201 and 204 fail even though they are success codes and carry a
  // version. A 409 needs a readable version too, or there is no conflict to report.
  const std::vector<Case> cases = {
      {{200, {{"X-Kova-Version", "9"}}, ""}, "stored 9"},
      {{409, {{"X-Kova-Version", "11"}}, "{\"theirs\":true}"}, "conflict 11 {\"theirs\":true}"},
      {{409, {}, "{}"}, "failure: The server's answer could not be read."},
      {{201, {{"X-Kova-Version", "9"}}, ""}, "failure: The server answered with an error (201)."},
      {{204, {{"X-Kova-Version", "9"}}, ""}, "failure: The server answered with an error (204)."},
      {{401, {}, ""}, "signedOut"},
      {{413, {}, ""}, "failure: The data is too large for the server."},
      {{404, {}, ""}, "failure: The server does not offer sync yet."},
  };
  SyncServer server = serverFor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected + " for " + std::to_string(c.answer.status));
    answerWith(c.answer);
    EXPECT_EQ(outcome(server.store("{}", 4)), c.expected);
  }
}

TEST_F(SyncServerTest, TheVersionHeaderIsAnOptionalSignAndDigitsWithinInt64) {
  // The two long numbers lie one step beyond each end of int64, so they must fail as out of range
  // and not wrap or stop at the limit.
  const char* bad[] = {"", "+", "-", "1e3", "12a", "0x10", "1 2", "1.0", "+-1", "--1", "9223372036854775808",
                       "-9223372036854775809", "\xEF\xBC\x91"};  // the last: a full-width digit one
  SyncServer server = serverFor();
  for (const char* value : bad) {
    SCOPED_TRACE(value);
    answerWith({200, {{"X-Kova-Version", value}}, "{}"});
    EXPECT_EQ(outcome(server.fetch(0, 0)), "failure: The server's answer could not be read.");
  }
  // Two version fields make one value that is no number.
  answerWith({204, {{"X-Kova-Version", "1"}, {"X-Kova-Version", "2"}}, ""});
  EXPECT_EQ(outcome(server.fetch(0, 0)), "failure: The server's answer could not be read.");
  // The lowest int64 is still readable, and as it is not 0 the 204 means unchanged.
  answerWith({204, {{"X-Kova-Version", "-9223372036854775808"}}, ""});
  EXPECT_EQ(outcome(server.fetch(0, 0)), "unchanged");
}

TEST_F(SyncServerTest, EveryAnswerNamingAnotherAccountStopsSyncing) {
  struct Case {
    std::optional<std::string> known;
    Answer answer;
    bool store;
    std::string expected;
  };
  // A differing account wins over the status: a 401 naming acct-2 is otherAccount and not
  // signedOut, and a 409 naming acct-2 is not a conflict. With no known account the header is
  // ignored, so the last row ends as signedOut.
  const std::vector<Case> cases = {
      {"acct-1", {200, {{"X-Kova-Version", "5"}}, "{}"}, false, "document 5 {}"},  // no header: accepted
      {"acct-1", {200, {{"X-Kova-Version", "5"}, {"X-Kova-Account", "acct-1"}}, "{}"}, false, "document 5 {}"},
      {"acct-1", {200, {{"X-Kova-Version", "5"}, {"X-Kova-Account", "acct-2"}}, "{}"}, false, "otherAccount acct-2"},
      {"acct-1", {401, {{"x-kova-account", "acct-2"}}, ""}, false, "otherAccount acct-2"},
      {"acct-1", {401, {{"X-Kova-Account", "acct-1"}}, ""}, false, "signedOut"},
      {"acct-1", {409, {{"X-Kova-Version", "6"}, {"X-Kova-Account", "acct-2"}}, "{}"}, true, "otherAccount acct-2"},
      {"acct-1", {500, {{"X-Kova-Account", "ACCT-1"}}, ""}, true, "otherAccount ACCT-1"},  // exact comparison
      {"acct-1", {204, {{"X-Kova-Account", "acct-2"}}, ""}, false, "otherAccount acct-2"},  // before the version
      {std::nullopt, {200, {{"X-Kova-Version", "5"}, {"X-Kova-Account", "anyone"}}, "{}"}, false, "document 5 {}"},
      {std::nullopt, {401, {{"X-Kova-Account", "anyone"}}, ""}, true, "signedOut"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected + " for " + std::to_string(c.answer.status));
    answerWith(c.answer);
    // The known account is fixed when the server is made, so each case needs its own server.
    SyncServer server = serverFor(c.known);
    // The two awaitables have different result types, so each becomes text before the conditional
    // joins them. Only the chosen branch runs, which keeps it to one request per case.
    EXPECT_EQ(c.store ? outcome(server.store("{}", 1)) : outcome(server.fetch(0, 0)), c.expected);
  }
}

TEST(SyncServer, AnAnswerThatIsNotHttpIsTheErrorOfCodeZeroBeforeTheAccountCheck) {
  HttpResponse notHttp;
  notHttp.status = 0;
  // The headers name another account and a readable version, so checking the account first would
  // give "otherAccount acct-2" instead of the failure with code 0.
  notHttp.headers = {{"X-Kova-Account", "acct-2"}, {"X-Kova-Version", "1"}};
  SyncServer server("http://127.0.0.1:1/sync", token, "dev-1", "acct-1", std::make_shared<CannedSession>(notHttp));
  EXPECT_EQ(outcome(server.fetch(0, 0)), "failure: The server answered with an error (0).");
  EXPECT_EQ(outcome(server.store("{}", 0)), "failure: The server answered with an error (0).");
}

TEST(SyncServer, AnEndpointThatIsNoUrlSendsNothing) {
  ClosedPort nowhere;
  auto recording = std::make_shared<RecordingSession>(std::make_shared<CurlSession>());
  // Each endpoint must fail while the request is being built, before the session is used. Among
  // them are a space in the host, a percent sign without two hex digits, and a port above 65535.
  for (const char* endpoint : {"", "http://sync example.com/v1", "http://h/%zz", "http://h:99999/x", "::"}) {
    SCOPED_TRACE(endpoint);
    SyncServer server(endpoint, token, "dev-1", std::nullopt, recording);
    EXPECT_EQ(outcome(server.fetch(0, 0)), "failure: No server is set up in this build.");
    EXPECT_EQ(outcome(server.store("{}", 0)), "failure: No server is set up in this build.");
  }
  // The failure text alone does not prove that nothing was sent; the empty record does.
  EXPECT_TRUE(recording->sent().empty());
}

TEST(SyncServer, AClosedPortGivesTheTransportErrorWithoutTheToken) {
  ClosedPort closed;
  ASSERT_NE(closed.port(), 0);
  SyncServer server(closed.url("/v1/sync"), token, "dev-1", std::nullopt, std::make_shared<CurlSession>());
  for (bool store : {false, true}) {
    // Calls runAwaitable directly, because outcome shortens every transport error to the same
    // fixed words and would hide the message that is searched here.
    try {
      if (store) {
        runAwaitable(server.store("{}", 0));
      } else {
        runAwaitable(server.fetch(0, 0));
      }
      ADD_FAILURE() << "no error";
    } catch (const TransportError& e) {
      EXPECT_EQ(std::string(e.what()).find(token), std::string::npos) << e.what();
    }
  }
}

TEST_F(SyncServerTest, ACancelledHeldFetchEndsAtOnce) {
  // A valid document stands ready, so a fetch that missed its cancellation would end with a result
  // and not with some other error.
  answerWith({200, {{"X-Kova-Version", "2"}}, "{}"});
  http.holdRequests();
  SyncServer server = serverFor();
  asio::io_context io;
  asio::cancellation_signal cancel;
  auto ended = spawn(io, server.fetch(1, 10), cancel.slot());
  // poll runs only what is ready and returns. run would block here, since the held request gets no
  // answer.
  io.poll();
  // Waits until the request has reached the server, so that the cancellation meets an exchange
  // under way and not one still to start.
  ASSERT_TRUE(http.waitForArrivals(1));
  EXPECT_FALSE(ended->done);
  cancel.emit(asio::cancellation_type::terminal);
  io.poll();  // ends here, while the server still holds the request
  ASSERT_TRUE(ended->done);
  EXPECT_TRUE(isCancellation(ended->error));
  // Lets the late answer through and drains the loop; the check after it shows that this answer
  // does not replace the cancellation already recorded.
  http.release();
  io.run();
  EXPECT_TRUE(isCancellation(ended->error));
}

TEST(SyncServer, TheServerNeedNotOutliveItsOperations) {
  LoopbackServer http([](const httplib::Request&, httplib::Response& response) {
    response.status = 204;
    response.set_header("X-Kova-Version", "4");
  });
  asio::io_context io;
  auto session = std::make_shared<CurlSession>();
  std::shared_ptr<testing::Ended<SyncFetched>> ended;
  {
    SyncServer server(http.url("/s"), token, "dev-1", std::nullopt, session);
    // The server is destroyed at the end of this block, before io.run, so the operation can finish
    // only on the copy taken when fetch was called.
    ended = spawn(io, server.fetch(3, 0));
  }
  io.run();
  ASSERT_TRUE(ended->done);
  EXPECT_EQ(ended->get(), SyncFetched::unchanged());
}

TEST(SyncRefusal, CarriesTheSentenceForTheUser) {
  EXPECT_EQ(SyncRefusal::otherAccount("a").message(), "This device's account has changed. Syncing starts again.");
  EXPECT_EQ(SyncRefusal::signedOut().message(), "You are signed out on this device.");
  EXPECT_EQ(SyncRefusal::otherAccount("a"), SyncRefusal::otherAccount("a"));
  EXPECT_FALSE(SyncRefusal::otherAccount("a") == SyncRefusal::otherAccount("b"));
  // Both carry an empty account, so only the kind tells them apart; comparing accounts alone would
  // make them equal.
  EXPECT_FALSE(SyncRefusal::otherAccount("") == SyncRefusal::signedOut());
}

}  // namespace
}  // namespace kova
