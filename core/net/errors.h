// The two ways a request can end without an answer.
//
// `TransportError`: the request could not be sent or no answer came (no connection, a name that
// does not resolve, a time-out, a broken TLS handshake, a URL the session cannot send). Its
// message is the HTTP library's own text, which names at most the host and port, never a header
// of the request; `code` is that library's error number.
//
// The cancellation error: the caller cancelled the operation while it waited. It is the error
// that asio itself raises in a cancelled coroutine, a `std::system_error` whose code is
// `asio::error::operation_aborted`, so that one type covers a cancellation wherever it is
// noticed: in the session, or at the caller's own next `co_await`. It is distinct from
// `TransportError` and from every refusal. An operation that ends with it has delivered no
// result, and a result that arrives later is dropped.
#pragma once

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif

#include <asio/error.hpp>

#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kova {

class TransportError : public std::runtime_error {
 public:
  TransportError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const noexcept { return code_; }

 private:
  int code_;
};

// A fresh cancellation error.
inline std::system_error cancellationError() {
  return std::system_error(make_error_code(asio::error::operation_aborted));
}

// Whether the error is the cancellation error.
inline bool isCancellation(const std::exception& error) noexcept {
  const auto* system = dynamic_cast<const std::system_error*>(&error);
  return system && system->code() == asio::error::operation_aborted;
}
inline bool isCancellation(const std::exception_ptr& error) noexcept {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return isCancellation(e);
  } catch (...) {
    return false;
  }
}

}  // namespace kova
