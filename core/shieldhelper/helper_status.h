// The shield helper's answer to the app: what it holds and whether something went wrong.
//
// The helper builds a status from a pass and the keeper's current problem; the door sends it as
// JSON after an apply and in reply to a status request, the dry run prints it, and the app reads
// the same JSON back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/shieldhelper/daemon_pass.h"
#include "core/variro/input.h"

namespace kova::VariroHelper {

// The helper's interface version.
inline constexpr int64_t version = 2;

struct Status {
  int64_t version = VariroHelper::version;
  std::vector<VariroHold> holds;       // the hard blocks held, as kept after the pass
  int64_t hosts = 0;                   // how many host names the pass blocks
  int64_t apps = 0;                    // how many app bundle identifiers the pass closes
  std::optional<std::string> problem;  // the keeper's current problem; absent when all is well

  friend bool operator==(const Status&, const Status&) = default;

  // JSON keys in the order version, holds, hosts, apps, problem. The first four are required
  // (the version is not checked); "problem" is left out when absent and read as absent when
  // missing or null.
  static Status fromJSON(const json::Value& value);
  void writeJSON(json::Writer& writer) const;
};

}  // namespace kova::VariroHelper

namespace kova::VariroDaemon {

// The status of a pass: version 2, the holds of `pass.kept.input`, the counts of the pass's
// hosts and apps, and `problem` unchanged.
VariroHelper::Status status(const Pass& pass, std::optional<std::string> problem);
// The same from a pass given up, whose holds are moved rather than copied.
VariroHelper::Status status(Pass&& pass, std::optional<std::string> problem);

}  // namespace kova::VariroDaemon
