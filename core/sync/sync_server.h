// The sync server over HTTP: the `SyncTransport` that the app's sync link uses.
//
// A `SyncServer` is an immutable value made from what the app gives it: the sync resource's
// URL (`endpoint`, used whole: no path is added to it and its query is replaced), the bearer
// token sent with every request, this device's identifier, the account the device belongs to
// (when known, every answer is checked against it), and the session that sends the requests.
// Without a session it makes the default one: a libcurl session that keeps nothing on disk,
// fails at once when offline, limits each exchange to 30 seconds and sends "User-Agent:
// Kova/1.0". A session handed in is used as it is, with no "User-Agent" of ours.
//
// Time-outs: a request's time-out and the session's limit both bound the whole exchange and
// the smaller one applies (core/net/curl_session.h). A fetch allows its wait plus 20 seconds,
// so the longest long poll the server is asked for (10 seconds) fits in the default session's
// 30; a store allows 30 seconds.
//
// Both operations may run at the same time from any thread; each works on a copy of the value,
// so the server need not outlive the awaitable it returned, but the session must stay alive.
// Cancelling the awaiting coroutine cancels the request, which ends with the cancellation
// error (core/net/errors.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/net/http.h"
#include "core/sync/failure.h"
#include "core/sync/sync_refusal.h"
#include "core/sync/sync_transport.h"

namespace kova {

class SyncServer final : public SyncTransport {
 public:
  // The limit of each exchange on the default session, in seconds.
  static constexpr double defaultSessionTimeout = 30;

  // Makes the default session when `session` is none; fails with a `TransportError` when
  // libcurl cannot be initialised.
  SyncServer(std::string endpoint, std::string token, std::string device,
             std::optional<std::string> account = std::nullopt, std::shared_ptr<HttpSession> session = nullptr);

  const std::string& endpoint() const noexcept { return endpoint_; }
  const std::string& device() const noexcept { return device_; }
  const std::optional<std::string>& account() const noexcept { return account_; }
  const std::shared_ptr<HttpSession>& session() const noexcept { return session_; }

  // GET endpoint?device=…&since=…&wait=…, with wait held to 0..10 in the query. 200 gives the
  // server's document, 204 gives `empty` for version 0 and `unchanged` for any other.
  asio::awaitable<SyncFetched> fetch(int64_t since, int64_t wait) const override;
  // PUT endpoint?base=…&device=… with the body as a gzip member ("Content-Encoding: gzip"), or
  // as it is when it cannot be compressed. 200 gives `stored`, 409 gives `conflict`.
  asio::awaitable<SyncStored> store(std::string body, int64_t base) const override;

  // The request for the endpoint with the query pairs sorted by name in place of any query it
  // had, a 60-second time-out, the method and "Authorization: Bearer <token>". Fails with
  // `Sync::Failure` "No server is set up in this build." when the endpoint does not split into
  // a URL's components or they do not build one.
  HttpRequest makeRequest(std::string method, const std::map<std::string, std::string>& query) const;

  // With a known account, an answer whose "X-Kova-Account" names another fails with
  // `SyncRefusal::otherAccount` (that value); an answer without the header passes.
  void checkAccount(const HttpResponse& response) const;

  // The answer's "X-Kova-Version": an optional sign and digits within int64, nothing else.
  // Fails with `Sync::Failure` "The server's answer could not be read." otherwise.
  static int64_t serverVersion(const HttpResponse& response);

  // The error for a status that the operation does not accept: 401 signs out, 404 and 405
  // say the server offers no sync, 413 says the data is too large, every other code (0 for an
  // answer that is not HTTP) is named in the sentence.
  static std::variant<SyncRefusal, Sync::Failure> statusError(int status);

 private:
  static asio::awaitable<SyncFetched> fetchOn(SyncServer server, int64_t since, int64_t wait);
  static asio::awaitable<SyncStored> storeOn(SyncServer server, std::string body, int64_t base);
  // The checks every answer goes through before its status is looked at.
  void checkAnswer(const HttpResponse& response) const;

  std::string endpoint_;
  std::string token_;
  std::string device_;
  std::optional<std::string> account_;
  std::shared_ptr<HttpSession> session_;
};

}  // namespace kova
