// Test support: running awaitables to their end on an io_context of the test's own.
#pragma once

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif

#include <asio/awaitable.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace kova::testing {

// What a spawned awaitable ended with: its value or its error, once `done`.
template <class T>
struct Ended {
  bool done = false;
  std::optional<T> value;
  std::exception_ptr error;

  // The value, or the error rethrown.
  T get() const {
    if (error) std::rethrow_exception(error);
    return *value;
  }
};

// Starts the awaitable on the io_context; its end is recorded in the result. With a slot, the
// awaitable can be cancelled through the slot's signal.
template <class T>
std::shared_ptr<Ended<T>> spawn(asio::io_context& io, asio::awaitable<T> work,
                                asio::cancellation_slot slot = {}) {
  auto ended = std::make_shared<Ended<T>>();
  auto record = [ended](std::exception_ptr error, T value) {
    ended->done = true;
    ended->error = error;
    if (!error) ended->value = std::move(value);
  };
  asio::co_spawn(io, std::move(work), asio::bind_cancellation_slot(slot, std::move(record)));
  return ended;
}

// Runs the awaitable alone on a fresh io_context and gives its value or rethrows its error.
template <class T>
T runAwaitable(asio::awaitable<T> work) {
  asio::io_context io;
  auto ended = spawn(io, std::move(work));
  io.run();
  return ended->get();
}

}  // namespace kova::testing
