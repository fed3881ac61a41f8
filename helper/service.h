// The object behind the helper's door: it takes the app's three requests to the keeper.
//
// The service checks nothing itself (the door admits only the app, see peer_check.h) and does
// no shield work of its own: it decodes what the app sends, hands every request to the keeper's
// queue, behind whatever the queue already holds, and answers through the reply that came with
// the request:
//
//   apply   the JSON of one shield input      -> the status JSON after its pass, or nil
//   status  nothing                           -> the status JSON of the kept state, or nil
//   remove  nothing                           -> removed, or not removed with the reason
//
// Threads: the size check and the decoding of an input happen on the caller's thread, and their
// nil answers are given there at once; everything that touches the keeper runs on its queue and
// answers from there. Nothing waits.
#pragma once

// The keeper's header comes first: it brings in the queue's library before any other header.
#include "helper/keeper.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

class Service {
 public:
  // The answer to apply and status: the status as JSON, or none (nil).
  using DataReply = std::function<void(std::optional<std::string> status)>;
  // The answer to remove: whether the helper was removed, and when not, the sentence that
  // refused it (none when there is no sentence to give).
  using RemovalReply = std::function<void(bool removed, std::optional<std::string> reason)>;

  // The most bytes an input may have; larger ones are answered with nil and not decoded.
  static constexpr std::size_t inputLimit = VariroDaemon::inputLimit;

  // A service over `keeper`. `afterLeaving` runs on the keeper's queue after each granted
  // removal has been answered; the daemon leaves launchd there.
  Service(std::shared_ptr<Keeper> keeper, std::function<void()> afterLeaving);

  // Takes over a new input. More than `inputLimit` bytes, or bytes that are not the JSON of a
  // shield input, are answered with nil at once. Otherwise a keeper pass with the input runs on
  // the queue, and its status is answered as soon as the pass has written the hosts file and
  // saved the state (before the packet filter and the apps), or nil when it cannot be encoded.
  // An input the keeper does not take, since what it makes could outgrow the state file, is
  // answered with the status of what the keeper holds and `Keeper::tooMuchText` as its problem.
  void apply(std::string_view bytes, DataReply reply) const;

  // The status of the kept state at the machine's present clock, with the keeper's problem;
  // nothing is written, saved or applied. Nil when it cannot be encoded.
  void status(DataReply reply) const;

  // Refused, with the keeper's sentence, while a hard block is held; nothing else happens.
  // Otherwise the keeper takes the helper off the machine, the removal is answered, and then
  // `afterLeaving` runs. A removal the keeper could not do (the hosts section stayed) is refused
  // with the keeper's problem. Once removed, every request gets the removed helper's answer:
  // apply runs no pass and is answered like status, with the status of nothing held; remove is
  // answered removed (and `afterLeaving` does not run again).
  void remove(RemovalReply reply) const;

  Keeper& keeper() const { return *keeper_; }

 private:
  std::shared_ptr<Keeper> keeper_;
  std::function<void()> afterLeaving_;
};

}  // namespace kova
