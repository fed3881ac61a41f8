/*
 * Sends the account operations to the server as HTTP requests and turns the answers into records,
 * or into a Failure with one sentence for the user. An operation gives a path and an optional body
 * to send, which goes through exchange and answerOf to the session and then applies a reader to
 * the answer. A Failure carries the HTTP status, or 0 when no answer came or no request was made.
 * Cancellation passes through as its own error.
 */
#include "core/account/account_server.h"

#include <exception>
#include <string_view>

#include "core/base/json.h"
#include "core/net/curl_session.h"
#include "core/net/errors.h"
#include "core/net/url.h"

namespace kova {
namespace {

constexpr const char* noServer = "No server is set up in this build.";
constexpr const char* unreachable = "Kova's server could not be reached. Check your connection and try again.";
constexpr const char* unreadable = "The server's answer could not be read.";
constexpr const char* signedOut = "You are signed out on this device.";

// The answer of the operations without a result: any JSON text.
struct Done {};

// The value is dropped, but send has parsed the body before this runs, so an answer that is not
// JSON fails for these operations too.
Done readDone(const json::Value&) { return {}; }

AccountServer::Providers readProviders(const json::Value& value) {
  json::Object o = value.object();
  return {o.get<bool>("apple"), o.get<bool>("google")};
}

AccountInfo readAccountAnswer(const json::Value& value) { return value.object().get<AccountInfo>("account"); }

// The path of a resource under `prefix` named by one id or provider, which becomes exactly one
// segment. None for an id that would not stay a segment of its own: empty (the collection
// itself), "." or ".." (the collection, or the resource above it).
std::optional<std::string> pathWith(std::string_view prefix, std::string_view id) {
  // The none makes exchange fail before anything is sent. Without it, removeDevice with an empty
  // id would send a DELETE to the path of the whole device list.
  if (id.empty() || id == "." || id == "..") return std::nullopt;
  return std::string(prefix) + encodePathSegment(id);
}

// The message for an answer whose status is not a success.
std::string errorMessage(const HttpResponse& response) {
  // The server's own `error` text wins over the status, except for the bare word `unauthorized`:
  // with 401 that becomes the signed-out sentence, with 403 the general one ending in "(403)". A
  // 401 with another text shows that text. The kinds are checked first, so a list or a number as
  // the body falls through to the status.
  try {
    json::Document document = json::Document::parse(response.body);
    json::Value root = document.root();
    if (root.kind() == json::Kind::object) {
      std::optional<json::Value> error = root.object().find("error");
      if (error && error->kind() == json::Kind::string && error->string() != "unauthorized") {
        return std::string(error->string());
      }
    }
  } catch (const DecodeError&) {
    // A body that is not JSON says nothing; the status decides.
  }
  if (response.status == 401) return signedOut;
  return "The server answered with an error (" + std::to_string(response.status) + ").";
}

// The session's answer; a Failure when none came, or the cancellation error.
asio::awaitable<HttpResponse> answerOf(std::shared_ptr<HttpSession> session, HttpRequest request) {
  try {
    co_return co_await session->send(std::move(request));
  } catch (const std::exception& e) {
    // The session's own error text is not passed on: the user reads one sentence, and no text
    // of the request can travel out in it.
    if (isCancellation(e)) throw cancellationError();
    throw AccountServer::Failure(unreachable, 0);
  } catch (...) {
    throw AccountServer::Failure(unreachable, 0);
  }
}

// Gives the operations without a result a void awaitable. This coroutine's frame owns the work,
// which starts only when the outer awaitable is awaited.
asio::awaitable<void> discard(asio::awaitable<Done> work) { co_await std::move(work); }

}  // namespace

AccountServer::AccountServer(std::string root, std::shared_ptr<HttpSession> session)
    : root_(std::move(root)), session_(session ? std::move(session) : makeDefaultSession(defaultSessionTimeout)) {}

// Takes its arguments by value because an awaitable starts only when awaited: the frame then holds
// its own server, path and token, and the caller's may be gone by that time.
asio::awaitable<HttpResponse> AccountServer::exchange(AccountServer server, std::string method,
                                                      std::optional<std::string> path,
                                                      std::optional<std::string> bearer, std::optional<Body> body) {
  if (!path) throw Failure(noServer, 0);
  std::string url = server.root_ + *path;
  std::optional<UrlParts> parts = UrlParts::split(url);
  // An empty root leaves a url such as /auth/providers, which has no scheme, so the call fails
  // here and the session is not asked.
  if (!parts || !parts->scheme || !parts->authority || parts->host().empty()) throw Failure(noServer, 0);

  HttpRequest request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.timeout = requestTimeout;
  if (bearer) request.setHeader("Authorization", "Bearer " + *bearer);
  // A request without a body gets no Content-Type either; a present body becomes one flat object,
  // its fields in the order of the pairs.
  if (body) {
    json::Writer writer;
    writer.beginObject();
    for (const auto& [key, value] : *body) writer.field(key, value);
    writer.endObject();
    request.setHeader("Content-Type", "application/json");
    request.body = writer.take();
  }

  HttpResponse response = co_await answerOf(server.session_, std::move(request));
  if (response.status < 200 || response.status > 299) throw Failure(errorMessage(response), response.status);
  co_return response;
}

// Runs one operation from request to record. Only a DecodeError from parsing or from `read` is
// translated here; a Failure or a cancellation from exchange arises outside the try and passes
// unchanged.
template <class Answer>
asio::awaitable<Answer> AccountServer::send(AccountServer server, std::string method, std::optional<std::string> path,
                                            std::optional<std::string> bearer, std::optional<Body> body,
                                            Answer (*read)(const json::Value&)) {
  HttpResponse response =
      co_await exchange(std::move(server), std::move(method), std::move(path), std::move(bearer), std::move(body));
  try {
    json::Document document = json::Document::parse(response.body);
    co_return read(document.root());
  } catch (const DecodeError&) {
    throw Failure(unreadable, response.status);
  }
}

asio::awaitable<AccountServer::Providers> AccountServer::providers() const {
  // Not a coroutine itself: `*this` is copied during the call, so the returned awaitable does not
  // need this object to stay alive. The other operations do the same.
  return send(*this, "GET", "/auth/providers", std::nullopt, std::nullopt, &readProviders);
}

asio::awaitable<SignedIn> AccountServer::signIn(std::string provider, std::string token,
                                                std::optional<std::string> nonce, std::string device,
                                                std::optional<std::string> deviceName,
                                                std::optional<std::string> name,
                                                std::optional<std::string> consent) const {
  Body body{{"token", std::move(token)}, {"device", std::move(device)}};
  // Absent options leave their key out instead of sending null. An empty `name` is left out as
  // well, while an empty `deviceName` is sent as it is.
  if (nonce) body.emplace_back("nonce", std::move(*nonce));
  if (deviceName) body.emplace_back("device_name", std::move(*deviceName));
  if (name && !name->empty()) body.emplace_back("name", std::move(*name));
  if (consent) body.emplace_back("consent", std::move(*consent));
  return send(*this, "POST", pathWith("/auth/", provider), std::nullopt, std::move(body), &SignedIn::fromJSON);
}

asio::awaitable<SignedIn> AccountServer::exchangeCode(std::string code, std::string verifier,
                                                      std::optional<std::string> deviceName,
                                                      std::optional<std::string> consent) const {
  Body body{{"code", std::move(code)}, {"verifier", std::move(verifier)}};
  if (deviceName) body.emplace_back("device_name", std::move(*deviceName));
  if (consent) body.emplace_back("consent", std::move(*consent));
  return send(*this, "POST", "/auth/web", std::nullopt, std::move(body), &SignedIn::fromJSON);
}

asio::awaitable<AccountInfo> AccountServer::account(std::string token) const {
  return send(*this, "GET", "/api/account", std::move(token), std::nullopt, &readAccountAnswer);
}

asio::awaitable<void> AccountServer::signOut(std::string token) const {
  return discard(send(*this, "DELETE", "/api/account/session", std::move(token), std::nullopt, &readDone));
}

asio::awaitable<void> AccountServer::removeDevice(std::string id, std::string token) const {
  return discard(
      send(*this, "DELETE", pathWith("/api/account/devices/", id), std::move(token), std::nullopt, &readDone));
}

asio::awaitable<void> AccountServer::removeConnections(std::string token) const {
  return discard(send(*this, "DELETE", "/api/account/connections", std::move(token), std::nullopt, &readDone));
}

asio::awaitable<void> AccountServer::removeConnection(std::string id, std::string token) const {
  return discard(
      send(*this, "DELETE", pathWith("/api/account/connections/", id), std::move(token), std::nullopt, &readDone));
}

asio::awaitable<AccountInfo> AccountServer::linkIdentity(std::string provider, std::string token,
                                                         std::optional<std::string> nonce,
                                                         std::string sessionToken) const {
  // Two tokens with different roles: `token` goes into the body beside the provider,
  // `sessionToken` becomes the bearer. Both are strings, so the compiler does not notice a swap.
  Body body{{"provider", std::move(provider)}, {"token", std::move(token)}};
  if (nonce) body.emplace_back("nonce", std::move(*nonce));
  return send(*this, "POST", "/api/account/identity", std::move(sessionToken), std::move(body), &readAccountAnswer);
}

asio::awaitable<void> AccountServer::deleteAccount(std::string token, std::optional<std::string> appleCode,
                                                   std::optional<std::string> appleClient) const {
  std::optional<Body> body;
  // The two values go together or not at all: with only one of them, the request is sent without a
  // body and still asks for the account to be deleted.
  if (appleCode && appleClient) body = Body{{"apple_code", std::move(*appleCode)}, {"apple_client", std::move(*appleClient)}};
  return discard(send(*this, "DELETE", "/api/account", std::move(token), std::move(body), &readDone));
}

}  // namespace kova
