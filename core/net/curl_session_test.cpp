#include "core/net/curl_session.h"

#include <gtest/gtest.h>

#include <asio/cancellation_signal.hpp>
#include <asio/io_context.hpp>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/net/await_test_support.h"
#include "core/net/errors.h"
#include "core/net/loopback_server_test_support.h"

namespace kova {
namespace {

using testing::ClosedPort;
using testing::LoopbackServer;
using testing::runAwaitable;
using testing::spawn;

HttpResponse send(HttpSession& session, HttpRequest request) { return runAwaitable(session.send(std::move(request))); }

// The returned function keeps its own copy of the body, because the server calls it after
// `answerOk` has returned.
LoopbackServer::Answer answerOk(std::string body = "ok") {
  return [body](const httplib::Request&, httplib::Response& response) { response.set_content(body, "text/plain"); };
}

// The error a send ended with, as a TransportError; fails the test on any other end.
std::optional<TransportError> transportError(HttpSession& session, HttpRequest request) {
  try {
    send(session, std::move(request));
  } catch (const TransportError& e) {
    return e;
  }
  ADD_FAILURE() << "the send did not fail with a transport error";
  return std::nullopt;
}

TEST(CurlSession, SendsTheRequestAsWritten) {
  LoopbackServer server(answerOk());
  CurlSession session;
  HttpRequest request;
  request.method = "PUT";
  // The target mixes dot segments, an escaped slash, an escaped space, a bare "+" and a second
  // "?", each of which a client that normalises URLs might rewrite.
  request.url = server.url("/a/./b/../c%2F/?x=%20+&y=a/b?");
  request.headers = {{"X-First", "1"}, {"Authorization", "Bearer t0ken"}};
  // The explicit length 10 keeps the whole literal; without it the string would end at the NUL,
  // after the five bytes before it.
  request.body = std::string("{\"a\":\0\"b\"}", 10);
  send(session, request);

  // The server records a request before it answers, so once `send` has returned the record is
  // complete.
  std::vector<LoopbackServer::Seen> seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "PUT");
  EXPECT_EQ(seen[0].target, "/a/./b/../c%2F/?x=%20+&y=a/b?");  // no "." or ".." squashed
  EXPECT_EQ(seen[0].header("X-First"), "1");
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer t0ken");
  EXPECT_EQ(seen[0].body, *request.body);  // NUL byte and all
  EXPECT_EQ(seen[0].header("Content-Length"), "10");
  // Nothing of its own beyond the plain necessities: no guessed type, no agent, no Expect.
  EXPECT_FALSE(seen[0].has("Content-Type"));
  EXPECT_FALSE(seen[0].has("User-Agent"));
  EXPECT_FALSE(seen[0].has("Expect"));
  EXPECT_FALSE(seen[0].has("Cookie"));
}

TEST(CurlSession, SendsEachMethodWithOrWithoutBody) {
  LoopbackServer server(answerOk());
  CurlSession session;
  struct Case {
    const char* method;
    std::optional<std::string> body;
  };
  // DELETE comes both with and without a body, and PUT has a body that is present but empty, which
  // is not the same request value as one with no body.
  const Case cases[] = {{"GET", {}}, {"DELETE", {}}, {"DELETE", "{}"}, {"POST", "a=b"}, {"PUT", ""}, {"PATCH", "x"}};
  for (const Case& c : cases) {
    HttpRequest request;
    request.method = c.method;
    request.url = server.url("/m");
    request.body = c.body;
    EXPECT_EQ(send(session, request).status, 200) << c.method;
  }
  std::vector<LoopbackServer::Seen> seen = server.seen();
  // Each send ends before the next begins, so the server's records stand in the order of `cases`
  // and can be compared index by index.
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(cases[i].method);
    EXPECT_EQ(seen[i].method, cases[i].method);
    // The server sees an absent body and an empty one alike as "", hence the `value_or`.
    EXPECT_EQ(seen[i].body, cases[i].body.value_or(""));
  }
}

TEST(CurlSession, SessionHeadersGoOnlyWhereTheRequestHasNone) {
  LoopbackServer server(answerOk());
  std::shared_ptr<HttpSession> session = makeDefaultSession(20);
  HttpRequest plain;
  plain.url = server.url();
  send(*session, plain);
  HttpRequest own = plain;
  // The lower-case name shows that the session looks for an existing header without regard to
  // case; an exact comparison would miss it and add a second agent.
  own.headers = {{"user-agent", "Mine/2"}};
  send(*session, own);

  std::vector<LoopbackServer::Seen> seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].header("User-Agent"), "Kova/1.0");
  EXPECT_EQ(seen[1].header("User-Agent"), "Mine/2");
  // `Seen::header` returns just one field even when there are several, so the count is what proves
  // that the session's own agent was not sent as well.
  EXPECT_EQ(seen[1].headers.count("User-Agent"), 1u);
}

TEST(CurlSession, HandsBackEveryAnswerAsItCame) {
  LoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/moved") {
      response.status = 302;
      response.set_header("Location", "/elsewhere");
      return;
    }
    response.status = 409;
    response.set_header("X-Kova-Version", "7");
    response.set_header("X-Twice", "a");
    // A second field of the same name, so that the client has two to combine; the check below
    // expects them joined as "a, b" in this order.
    response.headers.emplace("X-Twice", "b");
    response.set_content(std::string("body\0bytes", 10), "application/json");
  });
  CurlSession session;
  HttpRequest request;
  request.url = server.url("/conflict");
  HttpResponse answer = send(session, request);
  EXPECT_EQ(answer.status, 409);
  EXPECT_EQ(answer.body, std::string("body\0bytes", 10));
  EXPECT_EQ(answer.header("x-kova-version"), "7");
  EXPECT_EQ(answer.header("X-KOVA-VERSION"), "7");
  EXPECT_EQ(answer.header("X-Twice"), "a, b");
  EXPECT_EQ(answer.header("X-Missing"), std::nullopt);

  request.url = server.url("/moved");
  answer = send(session, request);
  EXPECT_EQ(answer.status, 302);  // a redirect is not followed
  EXPECT_EQ(answer.header("Location"), "/elsewhere");
  // One record for "/conflict" and one for "/moved"; a followed redirect would have left a third,
  // for "/elsewhere".
  EXPECT_EQ(server.seen().size(), 2u);
}

TEST(CurlSession, RequestsItCannotSendFailBeforeAnythingGoesOut) {
  LoopbackServer server(answerOk());
  CurlSession session;
  struct Case {
    const char* what;
    HttpRequest request;
  };
  // Each request gives method, URL, headers, body and time-out in that order. Those with an http
  // URL name the running server, so one that went out in spite of its fault would be recorded and
  // fail the check after the loop.
  std::vector<Case> cases = {
      {"no URL", {"GET", "", {}, {}, 60}},
      {"relative URL", {"GET", "/path", {}, {}, 60}},
      {"URL with a space", {"GET", server.url("/a b"), {}, {}, 60}},
      {"other scheme", {"GET", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/", {}, {}, 60}},
      {"method with a space", {"GET X", server.url(), {}, {}, 60}},
      {"header value with a line break", {"GET", server.url(), {{"X-A", "1\r\nX-Injected: 2"}}, {}, 60}},
      {"header name with a colon", {"GET", server.url(), {{"X:A", "1"}}, {}, 60}},
      {"empty header name", {"GET", server.url(), {{"", "1"}}, {}, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<TransportError> error = transportError(session, c.request);
    // The error is read on the next line, so an empty optional has to end the test here.
    ASSERT_TRUE(error);
    EXPECT_FALSE(std::string(error->what()).empty());
  }
  EXPECT_TRUE(server.seen().empty());
}

TEST(CurlSession, AClosedPortIsATransportErrorThatDoesNotNameTheHeaders) {
  // The port stays bound but not listening until the test ends, so the connection is refused and
  // no other program can take the port and answer.
  ClosedPort closed;
  ASSERT_NE(closed.port(), 0);
  CurlSession session;
  HttpRequest request;
  request.url = closed.url("/sync");
  request.headers = {{"Authorization", "Bearer s3cret-token"}};
  std::optional<TransportError> error = transportError(session, request);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), 7);  // CURLE_COULDNT_CONNECT
  EXPECT_FALSE(isCancellation(*error));
  // A message that quoted the request's headers would carry the token into whatever prints the
  // error.
  EXPECT_EQ(std::string(error->what()).find("s3cret"), std::string::npos) << error->what();
}

TEST(CurlSession, LoopbackNeverGoesThroughAProxy) {
  LoopbackServer server(answerOk("direct"));
  // The proxy address refuses connections, so a request sent through it fails instead of reaching
  // the server by another way.
  ClosedPort proxy;
  ASSERT_NE(proxy.port(), 0);
  std::string proxyUrl = proxy.url();
  const char* names[] = {"http_proxy", "HTTPS_PROXY", "ALL_PROXY", "no_proxy", "NO_PROXY"};
  // An unset variable is kept apart from one set to an empty string, so that each can be put back
  // exactly as it was.
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  ::setenv("http_proxy", proxyUrl.c_str(), 1);
  ::setenv("ALL_PROXY", proxyUrl.c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");

  // The session is made after the variables are set, so the test holds whether they are read when
  // the session is made or at each transfer.
  CurlSession session;
  HttpRequest request;
  request.url = server.url();
  std::optional<HttpResponse> answer;
  // Errors are caught here so that the environment is restored on every outcome; an exception
  // leaving the test at this point would leave the dead proxy set for the tests that follow. The
  // assertion on the answer comes after the restoring loop for the same reason.
  try {
    answer = send(session, request);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (saved[i]) {
      ::setenv(names[i], saved[i]->c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "direct");
}

// The smaller of the request's and the session's limit ends a held exchange; neither limit
// alone keeps it open.
TEST(CurlSession, TheSmallerTimeOutEndsAHeldExchange) {
  struct Case {
    double request;
    double session;
  };
  // The short limit changes sides, so a session that honoured just one of the two would fail a
  // case. The server holds a request for at most 20 seconds, so with 60 as the effective limit the
  // answer would arrive and no error would be raised.
  const Case cases[] = {{0.2, 60}, {60, 0.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.request) + " / " + std::to_string(c.session));
    LoopbackServer server(answerOk());
    server.holdRequests();
    CurlSession session(CurlSession::Options{c.session, {}});
    HttpRequest request;
    request.url = server.url("/held");
    request.timeout = c.request;
    std::optional<TransportError> error = transportError(session, request);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 28);  // CURLE_OPERATION_TIMEDOUT
  }
}

TEST(CurlSession, ACancelledSendEndsAtOnceAndDropsTheLateAnswer) {
  LoopbackServer server(answerOk("late"));
  server.holdRequests();
  CurlSession session;
  HttpRequest request;
  request.url = server.url("/held");

  asio::io_context io;
  asio::cancellation_signal cancel;
  // Only this send is tied to the signal; `other` runs beside it to show that a cancellation does
  // not reach its neighbours.
  auto held = spawn(io, session.send(request), cancel.slot());
  auto other = spawn(io, session.send(request));
  // `poll` runs what is ready and returns, which takes both coroutines to their wait. The
  // transfers go on in the session's worker thread, so the wait for arrivals on this thread does
  // not hold them up.
  io.poll();
  // Both requests must be in the server before the cancellation, or there would be no late answer
  // to drop.
  ASSERT_TRUE(server.waitForArrivals(2));
  EXPECT_FALSE(held->done);

  cancel.emit(asio::cancellation_type::terminal);
  io.poll();  // the completion of the cancelled send, posted at once
  ASSERT_TRUE(held->done);
  EXPECT_TRUE(isCancellation(held->error));
  EXPECT_FALSE(other->done);

  // Answers both held requests, including the one whose sender has already been given its error.
  server.release();
  io.run();  // the other send still completes, and nothing arrives for the cancelled one
  ASSERT_TRUE(other->done);
  EXPECT_EQ(other->get().body, "late");
  EXPECT_TRUE(isCancellation(held->error));
}

// A coroutine whose cancellation came while it was busy elsewhere gets the same error from a
// send it makes afterwards, and nothing is sent.
TEST(CurlSession, ASendOfAnAlreadyCancelledCoroutineSendsNothing) {
  LoopbackServer server(answerOk());
  CurlSession session;
  HttpRequest request;
  request.url = server.url();
  asio::io_context io;
  asio::cancellation_signal cancel;
  // The lambda is a named local because its coroutine reaches the captured references through it;
  // it has to live until `run` returns.
  auto work = [&]() -> asio::awaitable<HttpResponse> {
    // The coroutine is running, not waiting, when the signal is emitted, so the cancellation can
    // only show at its next `co_await`.
    cancel.emit(asio::cancellation_type::terminal);
    co_return co_await session.send(request);
  };
  auto ended = spawn(io, work(), cancel.slot());
  io.run();
  ASSERT_TRUE(ended->done);
  EXPECT_TRUE(isCancellation(ended->error));
  EXPECT_TRUE(server.seen().empty());
}

TEST(CurlSession, EndingTheSessionCancelsWhatIsStillRunning) {
  LoopbackServer server(answerOk());
  server.holdRequests();
  asio::io_context io;
  // Held by pointer so that the session can be destroyed while the coroutine is still waiting on
  // it.
  auto session = std::make_unique<CurlSession>();
  HttpRequest request;
  request.url = server.url("/held");
  auto ended = spawn(io, session->send(request));
  io.poll();
  ASSERT_TRUE(server.waitForArrivals(1));
  // The destructor ends the held transfer, but the coroutine resumes on `io`, so its error is
  // delivered only by the `run` that follows.
  session.reset();
  io.run();
  ASSERT_TRUE(ended->done);
  EXPECT_TRUE(isCancellation(ended->error));
}

TEST(CurlSession, ManySendsRunAtOnce) {
  // Echoing the path lets each answer be matched to its own request, in whatever order they
  // finish.
  LoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
    response.set_content(request.path, "text/plain");
  });
  // With every request held, a session that sent them one after another would get only the first
  // into the server, and the wait for four arrivals would run out.
  server.holdRequests();
  CurlSession session;
  asio::io_context io;
  std::vector<std::shared_ptr<testing::Ended<HttpResponse>>> ended;
  for (int i = 0; i < 4; ++i) {
    HttpRequest request;
    request.url = server.url("/" + std::to_string(i));
    ended.push_back(spawn(io, session.send(request)));
  }
  io.poll();
  // All four are in the server at the same time before any is answered.
  ASSERT_TRUE(server.waitForArrivals(4));
  server.release();
  io.run();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(ended[i]->done);
    EXPECT_EQ(ended[i]->get().body, "/" + std::to_string(i));
  }
}

TEST(HttpRequest, SetHeaderReplacesEveryFieldOfThatNameInPlace) {
  HttpRequest request;
  request.headers = {{"A", "1"}, {"content-type", "x"}, {"B", "2"}, {"Content-Type", "y"}};
  request.setHeader("Content-Type", "application/json");
  // The second entry takes the new value but keeps its place and its own lower-case spelling; the
  // fourth entry is gone.
  std::vector<HttpHeader> expected = {{"A", "1"}, {"content-type", "application/json"}, {"B", "2"}};
  EXPECT_EQ(request.headers, expected);
  request.setHeader("Authorization", "Bearer t");
  EXPECT_EQ(request.headers.back(), (HttpHeader{"Authorization", "Bearer t"}));
  EXPECT_EQ(request.header("AUTHORIZATION"), "Bearer t");
}

}  // namespace
}  // namespace kova
