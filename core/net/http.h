// The HTTP layer that the account client and sync share: a request value, the answer, and the
// session interface that sends one and waits for the other.
//
// Header names are matched without regard to ASCII letter case, as HTTP requires. A request
// keeps its headers in the order they go out. An answer keeps the header fields as received;
// reading one (`HttpResponse::header`) joins the values of every field of that name with ", ",
// as HTTP combines repeated fields, so a field that may appear once reads as malformed when a
// server sends it twice.
#pragma once

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif

#include <asio/awaitable.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

struct HttpHeader {
  std::string name;
  std::string value;

  friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

// The values of every header named `name` joined with ", "; none when there is no such header.
std::optional<std::string> headerValue(std::span<const HttpHeader> headers, std::string_view name);

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<HttpHeader> headers;
  std::optional<std::string> body;  // bytes, sent with their length (they may hold NUL bytes)
  // The longest the whole exchange may take, in seconds, from the moment it starts. A session
  // applies the smaller of this and its own limit (curl_session.h); a value that is not a
  // positive number sets no limit of the request's own.
  double timeout = 60;

  friend bool operator==(const HttpRequest&, const HttpRequest&) = default;

  std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
  // Gives the header this value: the first header of that name keeps its place and takes the
  // value, later ones of that name are removed; without one, the header is added at the end.
  void setHeader(std::string_view name, std::string value);
};

struct HttpResponse {
  // The HTTP status code; 0 when the answer was not an HTTP answer.
  int status = 0;
  std::vector<HttpHeader> headers;
  std::string body;  // bytes as received

  friend bool operator==(const HttpResponse&, const HttpResponse&) = default;

  std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
};

// Sends requests. `send` completes with the answer, whatever its status, or fails with a
// `TransportError` when no answer came, or with the cancellation error when the awaiting
// coroutine's cancellation slot is emitted while it waits (errors.h). Implementations may be called from
// any number of coroutines at once.
class HttpSession {
 public:
  virtual ~HttpSession() = default;
  virtual asio::awaitable<HttpResponse> send(HttpRequest request) = 0;
};

}  // namespace kova
