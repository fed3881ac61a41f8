// The HTTP session over libcurl, and the default session of the account client and sync.
//
// A `CurlSession` sends each request as it is: its method, URL (sent as written: "." and ".."
// segments are not squashed), headers in order and body with its length, and waits for the
// answer. It keeps nothing on disk and reads nothing from it: no cookies, no cache, no
// credentials from a netrc file. It follows no redirect (a 3xx answer is handed back as it
// came), speaks only http and https, checks the server's certificate and host name, never
// sends a loopback address through a proxy, and never logs a request (the bearer token stays
// out of every log). A request made while the machine is offline fails at once with the
// library's error; it does not wait for a connection to come up.
//
// Time-outs. A request's own `timeout` and the session's `timeout` are both limits on the whole
// exchange, from the moment it starts to the last byte of the answer, and the smaller of the two
// applies. So the sync server's default session (30 s) lets a long poll of wait 10 (a request
// limit of 30 s) run its course, and a request asking for more than the session allows still
// ends at the session's limit. An exchange that runs out of time fails with a `TransportError`.
//
// Headers of the session (`Options::headers`) are added to every request that has no header of
// that name; a request's own header wins. The session adds no other header of its own except
// libcurl's "Accept: */*", "Host" and the body's length: it suppresses libcurl's guessed
// "Content-Type" and its "Expect: 100-continue". A request whose method is not an HTTP token, or
// whose header name is not a token or whose header value holds a CR, LF or NUL byte, fails with
// a `TransportError` before anything is sent, since such bytes would let a value write further
// header lines. A URL without scheme and host fails the same way.
//
// Threads. The session runs every transfer on one worker thread of its own, over libcurl's multi
// interface. `send` may be awaited from any number of coroutines on any executors at once; each
// completes on its own coroutine's executor. When the awaiting coroutine's cancellation slot is
// emitted, `send` completes at once with the cancellation error (errors.h) and the transfer is
// dropped on the worker; its late result is never delivered. Destroying the session ends the
// transfers still running, each with the cancellation error, and waits for the worker; keep every executor that awaits a send alive
// until the send has completed.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/net/http.h"

namespace kova {

class CurlSession final : public HttpSession {
 public:
  struct Options {
    double timeout = 60;               // seconds: the session's limit on each exchange
    std::vector<HttpHeader> headers;   // added to each request that lacks them
  };

  // Initialises libcurl once per process. Fails with a `TransportError` when libcurl cannot be
  // initialised.
  explicit CurlSession(Options options);
  CurlSession() : CurlSession(Options{}) {}
  ~CurlSession() override;
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  asio::awaitable<HttpResponse> send(HttpRequest request) override;

 private:
  struct Worker;
  Options options_;
  std::shared_ptr<Worker> worker_;
};

// The value of the "User-Agent" header of the default session.
inline constexpr std::string_view defaultUserAgent = "Kova/1.0";

// The session that the account client and sync make when they are given none: a `CurlSession`
// limited to `timeout` seconds per exchange that adds "User-Agent: Kova/1.0" to every request.
std::shared_ptr<HttpSession> makeDefaultSession(double timeout);

}  // namespace kova
