/*
 * Turns a fetch or a store into one HTTP exchange, and its answer into a result or a thrown error.
 * Each public operation hands a copy of the server to a static coroutine, which builds the request
 * from the endpoint and sends it through the session. The answer is then judged in a fixed order:
 * status 0, the account, the status, and the version header only for a status the operation
 * accepts.
 */
#include "core/sync/sync_server.h"

#include <algorithm>
#include <utility>

#include "core/base/numbers.h"
#include "core/net/curl_session.h"
#include "core/net/url.h"
#include "core/sync/gzip_framed.h"

namespace kova {
namespace {

constexpr const char* noServer = "No server is set up in this build.";
constexpr const char* unreadable = "The server's answer could not be read.";

// Throws the held alternative under its own type, so that callers can catch a refusal apart from a
// failure; throwing the variant itself would match neither handler.
[[noreturn]] void throwError(const std::variant<SyncRefusal, Sync::Failure>& error) {
  if (const auto* refusal = std::get_if<SyncRefusal>(&error)) throw *refusal;
  throw std::get<Sync::Failure>(error);
}

}  // namespace

SyncServer::SyncServer(std::string endpoint, std::string token, std::string device,
                       std::optional<std::string> account, std::shared_ptr<HttpSession> session)
    : endpoint_(std::move(endpoint)),
      token_(std::move(token)),
      device_(std::move(device)),
      account_(std::move(account)),
      session_(session ? std::move(session) : makeDefaultSession(defaultSessionTimeout)) {}

HttpRequest SyncServer::makeRequest(std::string method, const std::map<std::string, std::string>& query) const {
  std::optional<UrlParts> parts = UrlParts::split(endpoint_);
  if (!parts) throw Sync::Failure(noServer);
  std::vector<QueryItem> items;
  for (const auto& [name, value] : query) items.push_back({name, value});  // the map keeps them sorted
  parts->setQueryItems(items);
  std::optional<std::string> url = parts->build();
  if (!url) throw Sync::Failure(noServer);

  HttpRequest request;
  request.method = std::move(method);
  request.url = std::move(*url);
  // Both operations overwrite this before sending, so it holds only for a request taken straight
  // from makeRequest.
  request.timeout = 60;
  request.setHeader("Authorization", "Bearer " + token_);
  return request;
}

void SyncServer::checkAccount(const HttpResponse& response) const {
  if (!account_) return;
  std::optional<std::string> named = response.header("X-Kova-Account");
  if (named && *named != *account_) throw SyncRefusal::otherAccount(*named);
}

int64_t SyncServer::serverVersion(const HttpResponse& response) {
  std::optional<std::string> text = response.header("X-Kova-Version");
  // A missing header and unreadable text both end as no value, so one check covers both.
  std::optional<int64_t> version = text ? parseInt64(*text) : std::nullopt;
  if (!version) throw Sync::Failure(unreadable);
  return *version;
}

std::variant<SyncRefusal, Sync::Failure> SyncServer::statusError(int status) {
  switch (status) {
    case 401:
      return SyncRefusal::signedOut();
    case 404:
    case 405:
      return Sync::Failure("The server does not offer sync yet.");
    case 413:
      return Sync::Failure("The data is too large for the server.");
    default:
      return Sync::Failure("The server answered with an error (" + std::to_string(status) + ").");
  }
}

void SyncServer::checkAnswer(const HttpResponse& response) const {
  // Must come before the account check, or an answer that is not HTTP could be reported as another
  // account.
  if (response.status == 0) throwError(statusError(0));
  checkAccount(response);
}

// Not a coroutine itself: the call copies the server into fetchOn's frame at once. A member
// coroutine would keep only `this`, which dangles if the server is destroyed before the coroutine
// resumes.
asio::awaitable<SyncFetched> SyncServer::fetch(int64_t since, int64_t wait) const { return fetchOn(*this, since, wait); }

asio::awaitable<SyncStored> SyncServer::store(std::string body, int64_t base) const {
  return storeOn(*this, std::move(body), base);
}

asio::awaitable<SyncFetched> SyncServer::fetchOn(SyncServer server, int64_t since, int64_t wait) {
  // A wait of 25 sends wait=10 with a 45-second time-out; a wait of -3 sends wait=0 with 20
  // seconds.
  HttpRequest request = server.makeRequest("GET", {{"device", server.device_},
                                                   {"since", std::to_string(since)},
                                                   {"wait", std::to_string(std::clamp<int64_t>(wait, 0, 10))}});
  // The request may take the whole wait the caller asked for, not the part the query names.
  // In floating point, so that the largest wait cannot overflow.
  request.timeout = static_cast<double>(std::max<int64_t>(wait, 0)) + 20.0;

  HttpResponse response = co_await server.session_->send(std::move(request));
  server.checkAnswer(response);
  switch (response.status) {
    case 200:
      co_return SyncFetched::document(serverVersion(response), std::move(response.body));
    case 204:
      // A 204 without a readable version fails instead of passing as unchanged.
      co_return serverVersion(response) == 0 ? SyncFetched::empty() : SyncFetched::unchanged();
    default:
      throwError(statusError(response.status));
  }
}

asio::awaitable<SyncStored> SyncServer::storeOn(SyncServer server, std::string body, int64_t base) {
  HttpRequest request = server.makeRequest("PUT", {{"base", std::to_string(base)}, {"device", server.device_}});
  request.timeout = 30;
  request.setHeader("Content-Type", "application/json");
  // Content-Encoding is set only in this branch, so the header agrees with the bytes sent.
  if (std::optional<std::string> member = gzipFramed(body)) {
    request.body = std::move(*member);
    request.setHeader("Content-Encoding", "gzip");
  } else {
    request.body = std::move(body);
  }

  HttpResponse response = co_await server.session_->send(std::move(request));
  server.checkAnswer(response);
  switch (response.status) {
    case 200:
      co_return SyncStored::stored(serverVersion(response));
    // A conflict is a result, not an error: the caller gets the server's version and document.
    case 409:
      co_return SyncStored::conflict(serverVersion(response), std::move(response.body));
    default:
      throwError(statusError(response.status));
  }
}

}  // namespace kova
