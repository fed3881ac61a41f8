/*
 * Drives the account client's operations against a loopback HTTP server reached through libcurl,
 * and against small fake sessions for answers and errors that such a server cannot give. An
 * operation's awaitable goes through `described`, which turns its result into text, and then
 * `outcome`, which runs it and turns an error into text too, so a table can hold one expected
 * string per case. The fixture's server answers with whatever body and status the test set last,
 * guarded by a mutex. Its recording session sits in front of libcurl, so a test can compare what
 * the client handed over with what arrived.
 */
#include "core/account/account_server.h"

#include <gtest/gtest.h>

#include <asio/cancellation_signal.hpp>
#include <asio/io_context.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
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

// At namespace scope so that the captureless lambdas in the tables can use it.
constexpr const char* token = "tok-5e1b";

// A session that fails every request with the given error, sending nothing.
class FailingSession final : public HttpSession {
 public:
  // `fail` has to throw: if it returned, the client would get an empty response instead of an
  // error.
  explicit FailingSession(std::function<void()> fail) : fail_(std::move(fail)) {}
  asio::awaitable<HttpResponse> send(HttpRequest) override {
    // Runs when the client awaits the result, not when it calls `send`, because an asio awaitable
    // starts suspended. The `co_return` below is what makes this function a coroutine.
    fail_();
    co_return HttpResponse{};
  }

 private:
  std::function<void()> fail_;
};

// The `describe` overloads must stand above the `described` template: they live in an unnamed
// namespace, where argument-dependent lookup does not find them later. A new result type needs its
// overload here.
std::string describe(const AccountServer::Providers& p) {
  return std::string("apple ") + (p.apple ? "yes" : "no") + ", google " + (p.google ? "yes" : "no");
}
std::string describe(const AccountInfo& a) { return "account " + a.id; }
std::string describe(const SignedIn& s) { return "signed in " + s.token + " to " + s.account.id; }

// Chosen over the template for operations without a result, since a non-template wins when both
// fit; the template would try to describe a void.
asio::awaitable<std::string> described(asio::awaitable<void> work) {
  co_await std::move(work);
  co_return "done";
}
template <class T>
asio::awaitable<std::string> described(asio::awaitable<T> work) {
  // `work` is taken by value, so the coroutine owns it until it runs. With a reference, a spawned
  // operation would await a temporary that is already gone.
  co_return describe(co_await std::move(work));
}

// What an operation ended with, as a short text a table can hold.
template <class T>
std::string outcome(asio::awaitable<T> work) {
  // An unexpected exception becomes text as well, so one bad case shows up as a mismatch and the
  // rest of the table still runs. A Failure is caught first to keep its status: 401 with "x" gives
  // "failure 401: x".
  try {
    return runAwaitable(described(std::move(work)));
  } catch (const AccountServer::Failure& e) {
    return "failure " + std::to_string(e.status()) + ": " + e.message();
  } catch (const std::exception& e) {
    // "cancelled" is followed directly by the error's own text, so callers compare only the start
    // of the string.
    return std::string(isCancellation(e) ? "cancelled" : "unexpected: ") + e.what();
  }
}

// Decodes without a name or an email. Tests wrap it under "account", or send it bare to show that
// the wrapper is required.
constexpr const char* minimalAccount =
    R"({"id":"acc-1","sign_in":[],"flashcards":false,"has_data":true,"devices":[],"claude":{"connected":false}})";

struct Answer {
  int status = 200;
  std::string body;
};

// A loopback account server whose answer the test sets, reached through libcurl.
class AccountServerTest : public ::testing::Test {
 protected:
  // Holds for the requests that follow until it is called again. The lock is needed because
  // httplib runs the handler on a thread of its own.
  void answerWith(Answer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }

  // A client of the stand-in under /base, sending through the recording session.
  AccountServer client(std::string path = "/base") { return AccountServer(http.url(path), recording); }

  // Declared before `http`, as is the answer: members are destroyed in reverse order, so the
  // server goes first and its handler cannot reach a mutex or an answer that no longer exists.
  std::mutex mutex_;
  // One body that every answer record reads from.
  Answer answer_{200, std::string(R"({"apple":true,"google":false,"token":"new-tok","created":true,"account":)") +
                          minimalAccount + "}"};
  LoopbackServer http{[this](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    response.status = answer_.status;
    // An empty body sets no content at all, which gives the cases with a bare status such as 204.
    if (!answer_.body.empty()) response.set_content(answer_.body, "application/json");
  }};
  // googletest builds a new fixture for each test, so the recorded and seen requests start from
  // none and tests can compare exact counts.
  std::shared_ptr<RecordingSession> recording = std::make_shared<RecordingSession>(std::make_shared<CurlSession>());
};

TEST_F(AccountServerTest, EachOperationSendsItsOneRequest) {
  struct Case {
    std::function<std::string(const AccountServer&)> call;
    std::string result;
    std::string method;
    std::string target;
    std::string bearer;          // empty: no "Authorization"
    std::optional<nlohmann::json> body;  // none: no body and no "Content-Type"
  };
  using S = const AccountServer&;
  const std::string signedIn = "signed in new-tok to acc-1";
  // Each optional argument appears both given and left out. The "google" sign-in passes "" as
  // device name and as name: "device_name" is sent empty while "name" is dropped. The first
  // "apple" one keeps an empty "consent". `deleteAccount` with only one of its two Apple values
  // expects no body, just like the call with neither.
  const Case cases[] = {
      {[](S s) { return outcome(s.providers()); }, "apple yes, google no", "GET", "/base/auth/providers", "", {}},
      {[](S s) { return outcome(s.signIn("google", "id-tok", "n-1", "dev-1", "", "", "2026-12-21")); },
       signedIn, "POST", "/base/auth/google", "",
       nlohmann::json{{"token", "id-tok"}, {"device", "dev-1"}, {"nonce", "n-1"}, {"device_name", ""},
                      {"consent", "2026-12-21"}}},
      {[](S s) { return outcome(s.signIn("apple", "id-tok", std::nullopt, "dev-1", std::nullopt, "Ada", "")); },
       signedIn, "POST", "/base/auth/apple", "",
       nlohmann::json{{"token", "id-tok"}, {"device", "dev-1"}, {"name", "Ada"}, {"consent", ""}}},
      {[](S s) { return outcome(s.signIn("apple", "id-tok", std::nullopt, "dev-1")); }, signedIn, "POST",
       "/base/auth/apple", "", nlohmann::json{{"token", "id-tok"}, {"device", "dev-1"}}},
      {[](S s) { return outcome(s.exchangeCode("code-1", "ver-1", "Ada's Mac", "")); }, signedIn, "POST",
       "/base/auth/web", "",
       nlohmann::json{{"code", "code-1"}, {"verifier", "ver-1"}, {"device_name", "Ada's Mac"}, {"consent", ""}}},
      {[](S s) { return outcome(s.exchangeCode("code-1", "ver-1")); }, signedIn, "POST", "/base/auth/web", "",
       nlohmann::json{{"code", "code-1"}, {"verifier", "ver-1"}}},
      {[](S s) { return outcome(s.account(token)); }, "account acc-1", "GET", "/base/api/account", token, {}},
      {[](S s) { return outcome(s.signOut(token)); }, "done", "DELETE", "/base/api/account/session", token, {}},
      {[](S s) { return outcome(s.removeDevice("D-7_x", token)); }, "done", "DELETE",
       "/base/api/account/devices/D-7_x", token, {}},
      {[](S s) { return outcome(s.removeConnections(token)); }, "done", "DELETE", "/base/api/account/connections",
       token, {}},
      {[](S s) { return outcome(s.removeConnection("c-9", token)); }, "done", "DELETE",
       "/base/api/account/connections/c-9", token, {}},
      {[](S s) { return outcome(s.linkIdentity("apple", "id-tok", "n-2", "sess-tok")); }, "account acc-1", "POST",
       "/base/api/account/identity", "sess-tok",
       nlohmann::json{{"provider", "apple"}, {"token", "id-tok"}, {"nonce", "n-2"}}},
      {[](S s) { return outcome(s.linkIdentity("google", "id-tok", std::nullopt, "sess-tok")); }, "account acc-1",
       "POST", "/base/api/account/identity", "sess-tok", nlohmann::json{{"provider", "google"}, {"token", "id-tok"}}},
      {[](S s) { return outcome(s.deleteAccount(token, "apple-code", "apple-client")); }, "done", "DELETE",
       "/base/api/account", token, nlohmann::json{{"apple_code", "apple-code"}, {"apple_client", "apple-client"}}},
      {[](S s) { return outcome(s.deleteAccount(token, "apple-code", std::nullopt)); }, "done", "DELETE",
       "/base/api/account", token, {}},
      {[](S s) { return outcome(s.deleteAccount(token, std::nullopt, "apple-client")); }, "done", "DELETE",
       "/base/api/account", token, {}},
      {[](S s) { return outcome(s.deleteAccount(token)); }, "done", "DELETE", "/base/api/account", token, {}},
  };
  AccountServer server = client();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.method + " " + c.target + " #" + std::to_string(i));
    EXPECT_EQ(c.call(server), c.result);
    std::vector<LoopbackServer::Seen> seen = http.seen();
    // Counts all arrivals so far: after the third case (i = 2) there must be exactly 3. A retry or
    // an extra request breaks the count, and a missing one stops the test before `back()` reads an
    // empty or outdated list.
    ASSERT_EQ(seen.size(), i + 1);
    const LoopbackServer::Seen& got = seen.back();
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.target, c.target);
    if (c.bearer.empty()) {
      EXPECT_FALSE(got.has("Authorization"));
    } else {
      EXPECT_EQ(got.header("Authorization"), "Bearer " + c.bearer);
    }
    EXPECT_FALSE(got.has("User-Agent"));  // a session handed in adds none
    if (c.body) {
      EXPECT_EQ(got.header("Content-Type"), "application/json");
      // Compared as parsed JSON, so a missing or surplus member fails the case, but the order of
      // the members and the spacing are not checked.
      EXPECT_EQ(nlohmann::json::parse(got.body), *c.body);
    } else {
      EXPECT_FALSE(got.has("Content-Type"));
      EXPECT_TRUE(got.body.empty());
    }
  }
  // The time-out never travels over the wire, so only the recorded requests can show it.
  for (const HttpRequest& sent : recording->sent()) EXPECT_EQ(sent.timeout, 60);

  // An empty token still sends the scheme's word.
  EXPECT_EQ(outcome(server.signOut("")), "done");
  // Read from the recorded request, because HTTP parsers drop blanks at the end of a header value
  // and the server could not show the one after "Bearer".
  EXPECT_EQ(recording->sent().back().header("Authorization"), "Bearer ");
}

TEST_F(AccountServerTest, ThePathIsAppendedToTheRootAsItStands) {
  // "/base/" followed by "/auth/providers" gives "/base//auth/providers"; the doubled slash is
  // expected below.
  EXPECT_EQ(outcome(client("/base/").providers()), "apple yes, google no");
  EXPECT_EQ(outcome(client("").account(token)), "account acc-1");
  // libcurl by default resolves ".." before sending, which would turn this into
  // "/b/api/account/session". The target expected below shows that this does not happen.
  EXPECT_EQ(outcome(client("/a/../b").signOut(token)), "done");
  // Without a session of its own the client makes the default one, which names the app.
  EXPECT_EQ(outcome(AccountServer(http.url("/v2")).removeConnections(token)), "done");
  std::vector<LoopbackServer::Seen> seen = http.seen();
  // Counted at the server, since the fourth request goes through the client's default session and
  // never reaches `recording`.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].target, "/base//auth/providers");
  EXPECT_EQ(seen[1].target, "/api/account");
  EXPECT_EQ(seen[2].target, "/a/../b/api/account/session");
  EXPECT_EQ(seen[3].target, "/v2/api/account/connections");
  EXPECT_EQ(seen[3].header("User-Agent"), "Kova/1.0");
}

TEST_F(AccountServerTest, AnIdOrProviderStaysOnePathSegment) {
  AccountServer server = client();
  // Holds the characters that would change the URL if sent raw: "/" starts a new segment, "?" a
  // query and "#" a fragment, and a bare "%" would read as an escape. "é" is two bytes in UTF-8
  // and so becomes "%C3%A9".
  EXPECT_EQ(outcome(server.removeDevice("dev/1 é?#%", token)), "done");
  // Dots are left as they are, but the slash becomes "%2F", so no segment is exactly ".." and
  // nothing climbs out of "connections".
  EXPECT_EQ(outcome(server.removeConnection("../account", token)), "done");
  EXPECT_EQ(outcome(server.signIn("apple/../../api", "t", std::nullopt, "d")), "signed in new-tok to acc-1");
  std::vector<LoopbackServer::Seen> seen = http.seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].target, "/base/api/account/devices/dev%2F1%20%C3%A9%3F%23%25");
  EXPECT_EQ(seen[1].target, "/base/api/account/connections/..%2Faccount");
  EXPECT_EQ(seen[2].target, "/base/auth/apple%2F..%2F..%2Fapi");
}

TEST_F(AccountServerTest, AnIdOrProviderThatWouldNameAnotherResourceSendsNothing) {
  AccountServer server = client();
  const std::string noServer = "failure 0: No server is set up in this build.";
  // Percent-encoding cannot help here, as dots need no escape and an empty id leaves nothing to
  // encode. Resolved, "/api/account/connections/.." is "/api/account/", next to the address whose
  // DELETE removes the whole account.
  for (const char* id : {"", ".", ".."}) {
    SCOPED_TRACE(std::string("id \"") + id + "\"");
    EXPECT_EQ(outcome(server.removeDevice(id, token)), noServer);
    EXPECT_EQ(outcome(server.removeConnection(id, token)), noServer);
    EXPECT_EQ(outcome(server.signIn(id, "t", std::nullopt, "d")), noServer);
  }
  // Checks both ends: nothing arrived, and the session was not even asked to send.
  EXPECT_TRUE(http.seen().empty());
  EXPECT_TRUE(recording->sent().empty());
}

TEST_F(AccountServerTest, EveryAnswerBecomesItsResultOrOneFailure) {
  struct Case {
    Answer answer;
    std::string providers;  // what `providers` ends with
  };
  // The reverse of the fixture's own answer, and "google" differs from the default of `Providers`,
  // so the expected text can only come from reading this body.
  const std::string good = R"({"apple":false,"google":true})";
  // The success range is tested at both edges: 299 is read, while 300 fails although its body is a
  // good record. A member that is missing, null or of another type spoils the record, but an
  // unknown one is ignored. For an error status, an "error" text wins over the standard sentence,
  // even for 401; a number there, an array or HTML falls back to it.
  const Case cases[] = {
      {{200, good}, "apple no, google yes"},
      {{299, good}, "apple no, google yes"},
      {{201, R"({"apple":true,"google":true,"extra":[1]})"}, "apple yes, google yes"},
      {{300, good}, "failure 300: The server answered with an error (300)."},
      {{200, R"({"apple":true})"}, "failure 200: The server's answer could not be read."},
      {{200, R"({"apple":true,"google":null})"}, "failure 200: The server's answer could not be read."},
      {{200, R"({"apple":1,"google":true})"}, "failure 200: The server's answer could not be read."},
      {{200, ""}, "failure 200: The server's answer could not be read."},
      {{200, "{"}, "failure 200: The server's answer could not be read."},
      {{401, R"({"error":"unauthorized"})"}, "failure 401: You are signed out on this device."},
      {{401, ""}, "failure 401: You are signed out on this device."},
      {{401, R"({"error":"Your session has ended."})"}, "failure 401: Your session has ended."},
      {{500, R"({"error":"unauthorized"})"}, "failure 500: The server answered with an error (500)."},
      {{403, R"({"error":"Unauthorized"})"}, "failure 403: Unauthorized"},  // only the exact text is special
      {{500, R"({"error":"The account is locked."})"}, "failure 500: The account is locked."},
      {{500, R"({"error":5})"}, "failure 500: The server answered with an error (500)."},
      {{500, R"(["error"])"}, "failure 500: The server answered with an error (500)."},
      {{502, "<html>Bad gateway</html>"}, "failure 502: The server answered with an error (502)."},
      {{404, R"({"message":"no"})"}, "failure 404: The server answered with an error (404)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer.status) + " " + c.answer.body);
    answerWith(c.answer);
    EXPECT_EQ(outcome(client().providers()), c.providers);
  }
}

TEST_F(AccountServerTest, AnOperationWithoutResultStillNeedsAJSONText) {
  struct Case {
    Answer answer;
    std::string result;
  };
  // The body must parse as JSON, but its value does not matter: "null" and "[1,2]" pass. An empty
  // body is not JSON, so even a 204 ends as a failure.
  const Case cases[] = {
      {{200, "{}"}, "done"},
      {{200, "null"}, "done"},
      {{202, "[1,2]"}, "done"},
      {{204, ""}, "failure 204: The server's answer could not be read."},
      {{200, "done"}, "failure 200: The server's answer could not be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer.status) + " " + c.answer.body);
    answerWith(c.answer);
    EXPECT_EQ(outcome(client().signOut(token)), c.result);
  }
  // The account answers carry their record under "account", and a bad one fails the whole answer.
  answerWith({200, minimalAccount});
  // The record is a good one but stands at the top level, without the "account" member around it.
  EXPECT_EQ(outcome(client().account(token)), "failure 200: The server's answer could not be read.");
  answerWith({200, R"({"account":{"id":"a"}})"});
  // Here "account" is present, but its record has nothing besides the id.
  EXPECT_EQ(outcome(client().linkIdentity("apple", "t", std::nullopt, token)),
            "failure 200: The server's answer could not be read.");
  answerWith({200, R"({"token":"t","account":)" + std::string(minimalAccount) + "}"});
  // Token and account are good, and the "created" of the fixture's answer is missing, so a sign-in
  // answer is refused without it.
  EXPECT_EQ(outcome(client().exchangeCode("c", "v")), "failure 200: The server's answer could not be read.");
}

TEST(AccountServerStatus, TheStatusAloneDecidesSuccessAndSigningOut) {
  // Statuses that an HTTP server cannot send on its own line (1xx is an interim answer), handed
  // back by a session as they came.
  struct Canned final : HttpSession {
    explicit Canned(HttpResponse r) : response(std::move(r)) {}
    // Returns a copy, since `response` is a member and not a local variable, so the session gives
    // the same answer however often it is asked.
    asio::awaitable<HttpResponse> send(HttpRequest) override { co_return response; }
    HttpResponse response;
  };
  struct Case {
    HttpResponse response;
    std::string result;
  };
  // A session that does return an answer is never reported as unreachable, even with status 0: its
  // "error" text is used as for other statuses. A good record does not help either, as 199 and 0
  // lie outside 200 to 299.
  const Case cases[] = {
      {{199, {}, R"({"apple":true,"google":true})"}, "failure 199: The server answered with an error (199)."},
      {{0, {}, R"({"apple":true,"google":true})"}, "failure 0: The server answered with an error (0)."},
      {{0, {}, R"({"error":"Not HTTP."})"}, "failure 0: Not HTTP."},
  };
  for (const Case& c : cases) {
    // Nothing connects to this address; it only has to pass the check for a scheme and a host.
    AccountServer server("http://127.0.0.1:1", std::make_shared<Canned>(c.response));
    EXPECT_EQ(outcome(server.providers()), c.result);
  }

  AccountServer::Failure out("Your session has ended.", 401);
  EXPECT_TRUE(out.isSignedOut());
  // Has the very sentence used for 401, but with status 403: the status decides, not the text.
  EXPECT_FALSE(AccountServer::Failure("You are signed out on this device.", 403).isSignedOut());
  EXPECT_EQ(out, AccountServer::Failure("Your session has ended.", 401));
  // This comparison differs from `out` only in the status and the next only in the message, so
  // each half of the equality is tested by itself.
  EXPECT_FALSE(out == AccountServer::Failure("Your session has ended.", 400));
  EXPECT_FALSE(out == AccountServer::Failure("You are signed out on this device.", 401));
  EXPECT_STREQ(out.what(), "Your session has ended.");
}

TEST(AccountServerReach, ARootThatFormsNoURLOrAServerThatIsNotThereFailsWithoutTheToken) {
  ClosedPort closed;
  ASSERT_NE(closed.port(), 0);
  const std::string secret = "secret-bearer-71";
  auto recording = std::make_shared<RecordingSession>(std::make_shared<CurlSession>());

  EXPECT_EQ(outcome(AccountServer(closed.url(""), recording).account(secret)),
            "failure 0: Kova's server could not be reached. Check your connection and try again.");
  // The request did reach the session, unlike with the malformed roots further down, which fail
  // before that point.
  ASSERT_EQ(recording->sent().size(), 1u);
  // A token that would write a header line of its own is refused by the session; the message
  // does not carry it.
  std::string message = outcome(AccountServer(closed.url(""), recording).signOut(secret + "\r\nX-Evil: 1"));
  EXPECT_EQ(message, "failure 0: Kova's server could not be reached. Check your connection and try again.");
  EXPECT_EQ(message.find(secret), std::string::npos);

  // Taken as a difference rather than a fixed number, so the check does not depend on whether the
  // refused token above was recorded.
  const std::size_t before = recording->sent().size();
  for (const char* root : {"", "not a url", "/relative/path", "http://", "127.0.0.1:80", "http://[::1/x"}) {
    SCOPED_TRACE(root);
    EXPECT_EQ(outcome(AccountServer(root, recording).account(secret)),
              "failure 0: No server is set up in this build.");
  }
  EXPECT_EQ(recording->sent().size(), before);
}

TEST(AccountServerReach, ASessionFailureIsUnreachableUnlessItIsACancellation) {
  auto transport = std::make_shared<FailingSession>([] { throw TransportError(7, "Couldn't connect"); });
  EXPECT_EQ(outcome(AccountServer("http://127.0.0.1:1", transport).providers()),
            "failure 0: Kova's server could not be reached. Check your connection and try again.");
  // An error type that has nothing to do with networking gets the same sentence, so its own text
  // "odd" does not reach the user.
  auto odd = std::make_shared<FailingSession>([] { throw std::runtime_error("odd"); });
  EXPECT_EQ(outcome(AccountServer("http://127.0.0.1:1", odd).signOut(token)),
            "failure 0: Kova's server could not be reached. Check your connection and try again.");
  auto cancelled = std::make_shared<FailingSession>([] { throw cancellationError(); });
  // `rfind` from position 0 gives 0 only when the text starts with "cancelled"; the error's own
  // wording after it is left open.
  EXPECT_EQ(outcome(AccountServer("http://127.0.0.1:1", cancelled).signOut(token)).rfind("cancelled", 0), 0u);
}

TEST_F(AccountServerTest, CancellingTheAwaitingCoroutineEndsWithTheCancellationError) {
  // Keeps the server from answering, so the operation cannot finish before it is cancelled.
  http.holdRequests();
  AccountServer server = client();
  asio::io_context io;
  asio::cancellation_signal cancel;
  // `cancel` must stay alive while the operation is connected to its slot.
  auto ended = spawn(io, described(server.deleteAccount(token)), cancel.slot());
  // Starts the coroutine and returns as soon as no handler is ready; `run` would block here, as
  // the answer is being held.
  io.poll();
  // Makes sure the request is under way, so the cancellation meets a running exchange and not one
  // that has yet to start.
  ASSERT_TRUE(http.waitForArrivals(1));
  EXPECT_FALSE(ended->done);
  // Coroutines started by asio react only to terminal cancellation by default. Signals are not
  // thread-safe, so this is emitted on the thread that also polls `io`.
  cancel.emit(asio::cancellation_type::terminal);
  io.poll();  // ends here, while the server still holds the request
  ASSERT_TRUE(ended->done);
  EXPECT_TRUE(isCancellation(ended->error));
  EXPECT_THROW(ended->get(), std::system_error);
  // The check above would also accept a type derived from `std::system_error`; this one rules out
  // a Failure by name.
  try {
    ended->get();
  } catch (const AccountServer::Failure&) {
    ADD_FAILURE() << "a cancellation is not a failure";
  } catch (...) {
  }
  // Frees the held request, then lets `io` finish what is left before both are destroyed.
  http.release();
  io.run();
}

TEST(AccountServerLifetime, TheClientNeedNotOutliveItsOperations) {
  LoopbackServer http([](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"apple":true,"google":true})", "application/json");
  });
  asio::io_context io;
  // Declared outside the block below, because the operation needs the session until it ends,
  // though not the client.
  auto session = std::make_shared<CurlSession>();
  std::shared_ptr<testing::Ended<std::string>> ended;
  {
    AccountServer server(http.url(""), session);
    // `io` has not run yet when the block closes, so the request is built and sent after `server`
    // is destroyed. An operation that referred to the client instead of a copy would read a dead
    // object here.
    ended = spawn(io, described(server.providers()));
  }
  io.run();
  // Stops the test here if the operation never ended, before `get` asks for a result.
  ASSERT_TRUE(ended->done);
  EXPECT_EQ(ended->get(), "apple yes, google yes");
}

}  // namespace
}  // namespace kova
