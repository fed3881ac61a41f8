#include "helper/service.h"

#include <exception>
#include <utility>

#include "core/base/errors.h"
#include "core/base/json.h"

namespace kova {

namespace {

// The status as JSON; none when it cannot be encoded.
std::optional<std::string> encoded(const VariroHelper::Status& status) {
  try {
    return json::encode(status);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Gives each answer at most once and keeps whatever the caller's reply throws from the queue's
// loop and from the keeper's pass, which goes on to the packet filter and the apps after it.
template <class Reply>
class Once {
 public:
  explicit Once(Reply reply) : reply_(std::move(reply)) {}

  template <class... Arguments>
  void operator()(Arguments&&... arguments) {
    if (given_) return;
    given_ = true;
    try {
      if (reply_) reply_(std::forward<Arguments>(arguments)...);
    } catch (const std::exception&) {
    }
  }
  bool given() const { return given_; }

 private:
  Reply reply_;
  bool given_ = false;
};

// The keeper's status as JSON; none when it cannot be worked out or encoded.
std::optional<std::string> statusOf(const Keeper& keeper) {
  try {
    return encoded(keeper.status());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

Service::Service(std::shared_ptr<Keeper> keeper, std::function<void()> afterLeaving)
    : keeper_(std::move(keeper)), afterLeaving_(std::move(afterLeaving)) {}

void Service::apply(std::string_view bytes, DataReply reply) const {
  if (bytes.size() > inputLimit) {
    reply(std::nullopt);
    return;
  }
  std::optional<VariroInput> input;
  try {
    input = json::decode<VariroInput>(bytes);
  } catch (const std::exception&) {
    reply(std::nullopt);
    return;
  }
  asio::post(keeper_->queue(), [keeper = keeper_, input = std::move(*input), reply = std::move(reply)] {
    Once<DataReply> answer(reply);
    // A removed helper runs no pass: the input is answered with what it holds, nothing.
    if (keeper->removed()) return answer(statusOf(*keeper));
    try {
      keeper->pass(input, [&](const VariroHelper::Status& status) { answer(encoded(status)); });
    } catch (const std::exception&) {
      // A pass that throws must not end the queue's loop.
    }
    // Nil, unless the pass had answered already.
    answer(std::nullopt);
  });
}

void Service::status(DataReply reply) const {
  asio::post(keeper_->queue(), [keeper = keeper_, reply = std::move(reply)] {
    Once<DataReply> answer(reply);
    answer(statusOf(*keeper));
  });
}

void Service::remove(RemovalReply reply) const {
  asio::post(keeper_->queue(), [keeper = keeper_, afterLeaving = afterLeaving_, reply = std::move(reply)] {
    Once<RemovalReply> answer(reply);
    // Removed already (a second request before the daemon left): the same answer, nothing
    // done again.
    if (keeper->removed()) return answer(true, std::nullopt);
    std::optional<std::string> refusal;
    try {
      refusal = keeper->removalRefusal();
      // A section that could not be taken out leaves the helper in place: not reported gone.
      if (!refusal && !keeper->remove()) refusal = keeper->problem().value_or(std::string(Keeper::hostsProblemText));
    } catch (const std::exception&) {
      // Whatever stopped the removal, the helper may still be in place: it is not reported gone.
      answer(false, std::nullopt);
      return;
    }
    if (refusal) {
      answer(false, std::move(refusal));
      return;
    }
    answer(true, std::nullopt);
    try {
      if (afterLeaving) afterLeaving();
    } catch (const std::exception&) {
      // The helper is off the machine already; the queue goes on.
    }
  });
}

}  // namespace kova
