// The client of the app's own account server: which sign-in providers it offers, signing in
// (with a provider's identity token or a browser sign-in's code), reading the account, signing
// the device out, removing devices and assistant connections, linking a further identity and
// deleting the account.
//
// An `AccountServer` is an immutable value over the server's root address and the session that
// sends its requests. Without a session it makes the default one: a libcurl session that keeps
// nothing on disk, fails at once when offline, limits each exchange to 20 seconds and sends
// "User-Agent: Kova/1.0". A session handed in is used as it is, with no "User-Agent" of ours.
//
// Every operation sends exactly one request through `send` and never retries, caches or keeps
// a token. The path is appended to the root's text as it stands (a root ending in "/" gives two
// slashes) and sent as built: "." and ".." segments are not resolved. An id or provider goes
// into the path as one percent-encoded segment; one that is empty, "." or ".." would name
// another resource, so the operation fails as for a root that forms no URL, sending nothing.
//
// Each operation either gives its result or fails with `AccountServer::Failure`, whose message
// is one sentence for the user (or the server's own error text); a cancellation of the awaiting
// coroutine cancels the request and ends with the cancellation error (core/net/errors.h),
// never with a Failure. The bearer token goes only into the "Authorization" header: no message
// and no log holds it.
//
// The operations may run at the same time from any thread; each works on a copy of the value,
// so the client need not outlive the awaitable it returned, but the session must stay alive.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/account/account_info.h"
#include "core/account/signed_in.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/net/http.h"

namespace kova {

class AccountServer {
 public:
  // Every problem of an operation: the sentence for the user and the HTTP status of the answer
  // (0 when no HTTP answer was read). Equal when both are.
  class Failure : public Refusal {
   public:
    Failure(std::string message, int status) : Refusal(std::move(message)), status_(status) {}
    int status() const noexcept { return status_; }
    // Whether the server said that this device is signed out: status 401, whatever the message.
    bool isSignedOut() const noexcept { return status_ == 401; }
    friend bool operator==(const Failure& a, const Failure& b) {
      return a.status_ == b.status_ && a.message() == b.message();
    }

   private:
    int status_;
  };

  // Which sign-in providers the server offers.
  struct Providers {
    bool apple = false;
    bool google = false;
    friend bool operator==(const Providers&, const Providers&) = default;
  };

  // The limit of each exchange on the default session, and the time-out of each request, in
  // seconds.
  static constexpr double defaultSessionTimeout = 20;
  static constexpr double requestTimeout = 60;

  // Makes the default session when `session` is none; fails with a `TransportError` when
  // libcurl cannot be initialised.
  explicit AccountServer(std::string root, std::shared_ptr<HttpSession> session = nullptr);

  const std::string& root() const noexcept { return root_; }
  const std::shared_ptr<HttpSession>& session() const noexcept { return session_; }

  // GET /auth/providers.
  asio::awaitable<Providers> providers() const;
  // POST /auth/<provider> with "token", "device", and "nonce", "device_name", "consent" when
  // given (also when empty), "name" when given and not empty.
  asio::awaitable<SignedIn> signIn(std::string provider, std::string token, std::optional<std::string> nonce,
                                   std::string device, std::optional<std::string> deviceName = std::nullopt,
                                   std::optional<std::string> name = std::nullopt,
                                   std::optional<std::string> consent = std::nullopt) const;
  // POST /auth/web with "code", "verifier", and "device_name", "consent" when given. The device
  // travels in the browser sign-in's own address.
  asio::awaitable<SignedIn> exchangeCode(std::string code, std::string verifier,
                                         std::optional<std::string> deviceName = std::nullopt,
                                         std::optional<std::string> consent = std::nullopt) const;
  // GET /api/account with the session's token: the account under "account".
  asio::awaitable<AccountInfo> account(std::string token) const;
  // DELETE /api/account/session.
  asio::awaitable<void> signOut(std::string token) const;
  // DELETE /api/account/devices/<id>.
  asio::awaitable<void> removeDevice(std::string id, std::string token) const;
  // DELETE /api/account/connections: every assistant connection.
  asio::awaitable<void> removeConnections(std::string token) const;
  // DELETE /api/account/connections/<id>.
  asio::awaitable<void> removeConnection(std::string id, std::string token) const;
  // POST /api/account/identity with "provider", "token" (the provider's identity token) and
  // "nonce" when given, authorised by the session's `sessionToken`: the account under "account".
  asio::awaitable<AccountInfo> linkIdentity(std::string provider, std::string token, std::optional<std::string> nonce,
                                            std::string sessionToken) const;
  // DELETE /api/account, with "apple_code" and "apple_client" only when both are given; without
  // them the request has no body.
  asio::awaitable<void> deleteAccount(std::string token, std::optional<std::string> appleCode = std::nullopt,
                                      std::optional<std::string> appleClient = std::nullopt) const;

 private:
  // A request body: a JSON object of texts, written compact in this order.
  using Body = std::vector<std::pair<std::string, std::string>>;

  // Sends one request and reads its answer with `read` (which throws a `DecodeError` for a body
  // that is not the expected record), by these rules:
  // - root + path must form an absolute URL (a scheme and a host), else "No server is set up in
  //   this build." with status 0, and nothing is sent; no path (an id that would leave its
  //   segment) fails the same way;
  // - the request has a 60-second time-out, "Authorization: Bearer <token>" when a bearer is
  //   given, and, with a body, "Content-Type: application/json" and the body as compact JSON;
  // - no answer (other than by cancellation): "Kova's server could not be reached. Check your
  //   connection and try again." with status 0;
  // - status 200 to 299: the record read from the body, or "The server's answer could not be
  //   read." with the status;
  // - any other status: the text of a JSON object's "error" member unless it is exactly
  //   "unauthorized"; else for 401 "You are signed out on this device."; else "The server
  //   answered with an error (<status>).".
  template <class Answer>
  static asio::awaitable<Answer> send(AccountServer server, std::string method, std::optional<std::string> path,
                                      std::optional<std::string> bearer, std::optional<Body> body,
                                      Answer (*read)(const json::Value&));
  // The answer of a request whose status is a success, after the checks above.
  static asio::awaitable<HttpResponse> exchange(AccountServer server, std::string method,
                                                std::optional<std::string> path, std::optional<std::string> bearer,
                                                std::optional<Body> body);

  std::string root_;
  std::shared_ptr<HttpSession> session_;
};

}  // namespace kova
