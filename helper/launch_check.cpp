#include "helper/launch_check.h"

// The keeper's header comes first: it brings in the queue's library before any other header.
#include "helper/keeper.h"

#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>

#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/base/json.h"
#include "core/shieldhelper/helper_install.h"
#include "core/shieldhelper/helper_status.h"
#include "helper/door.h"
#include "helper/requirement.h"
#include "helper/service.h"

namespace kova::Launch {
namespace {

void print(std::FILE* out, const std::string& line) {
  const std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

std::string answered(const std::optional<std::string>& reply) { return reply ? "something" : "nothing"; }

std::optional<VariroHelper::Status> statusOf(const std::optional<std::string>& reply) {
  if (!reply) return std::nullopt;
  try {
    return json::decode<VariroHelper::Status>(*reply);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The five requests and their lines. Throws `DoorClient::Failure` when the connection fails.
void ask(DoorClient& door, Date wall, std::FILE* out) {
  print(out, "Nonsense is answered with " + answered(door.apply("{ not json")) + ".");
  print(out, "Too much is answered with " + answered(door.apply(std::string(DoorWire::inputLimit + 1, '\0'))) + ".");

  std::optional<VariroHelper::Status> applied = statusOf(door.apply(json::encode(checkInput(wall, Date::now()))));
  print(out, "An input is answered with a status: " +
                 (applied ? std::to_string(applied->hosts) + " names blocked, version " + std::to_string(applied->version)
                          : std::string("unreadable")) +
                 ".");

  std::optional<VariroHelper::Status> standing = statusOf(door.status());
  print(out, "Asked where it stands: " +
                 (standing ? std::to_string(standing->hosts) + " names blocked" : std::string("unreadable")) + ".");

  DoorClient::Removal removal = door.remove();
  print(out, "Asked to leave: " + (removal.removed ? std::string("gone") : "stays, " + removal.reason.value_or("")) +
                 ".");
}

// The queue running on a thread of its own while this lives. When it goes, what the queue still
// holds (the end of the last pass, the leaving step) is done first.
class Served {
 public:
  explicit Served(asio::io_context& queue)
      : queue_(queue), work_(asio::make_work_guard(queue)), thread_([&queue] { queue.run(); }) {}
  ~Served() {
    std::promise<void> drained;
    asio::post(queue_, [&drained] { drained.set_value(); });
    drained.get_future().wait();
    queue_.stop();
    thread_.join();
  }
  Served(const Served&) = delete;
  Served& operator=(const Served&) = delete;

 private:
  asio::io_context& queue_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
};

}  // namespace

std::pair<std::string, bool> ruleLine(std::string_view name, std::string_view text) {
  const int status = CodeRequirement::statusOf(text);
  std::string line = "The rule for the " + std::string(name) + " reads ";
  line += status == 0 ? std::string("well") : "badly (" + std::to_string(status) + ")";
  return {line + ": " + std::string(text), status == 0};
}

VariroInput checkInput(Date wall, Date now) {
  BlockList social;
  social.id = "social";
  social.name = "Social media";
  social.domains = {"facebook.com"};
  social.modifiedAt = now;
  VariroInput input;
  input.variro = Variro::empty();
  input.variro.lists = {social};
  input.deepWork = DeepWork{"Checking the door", wall + 600};
  return input;
}

int check(const DryMachine& dryMachine, std::FILE* out) {
  for (const auto& [name, text] : {std::pair<const char*, const std::string&>{"app", VariroHelper::appRequirement()},
                                   {"helper", VariroHelper::helperRequirement()}}) {
    auto [line, reads] = ruleLine(name, text);
    print(out, line);
    if (!reads) return 1;
  }

  asio::io_context queue;
  auto machine = std::make_shared<const DryMachine>(dryMachine);
  auto keeper = std::make_shared<Keeper>(machine, queue, LookUps::inPass);
  auto service = std::make_shared<const Service>(keeper, [out] { print(out, std::string(unloadLine)); });

  // The door is served on the keeper's queue, on a thread of its own; the requests go out from
  // this one and each waits for its answer.
  Served served(queue);
  try {
    DoorClient door = DoorClient::inProcess(queue, service);
    ask(door, machine->clock().wall, out);
  } catch (const DoorClient::Failure& failure) {
    print(out, std::string("The connection failed: ") + failure.what());
    return 1;
  }
  return 0;
}

}  // namespace kova::Launch
