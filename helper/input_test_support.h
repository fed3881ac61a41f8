// The shield input the door's and the service's tests send: one block list of one site,
// blocked by a deep work that runs ten minutes from `now`.
#pragma once

#include <string>

#include "core/base/date.h"
#include "core/base/json.h"
#include "core/variro/input.h"

namespace kova::testing {

inline std::string sampleInput(Date now) {
  BlockList social;
  social.id = "social";
  social.name = "Social media";
  social.domains = {"example.com"};
  VariroInput input;
  input.variro = Variro::empty();
  input.variro.lists = {social};
  input.deepWork = DeepWork{"Checking the door", now + 600};
  return json::encode(input);
}

}  // namespace kova::testing
