// A block list as the shield's tests build one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/variro/block_list.h"

namespace kova::testing {

// A list with the given id, domains and apps, named "List " + id; every other member keeps its
// default (a test that needs a modification time or a phone choice sets it).
inline BlockList list(std::string id, std::vector<std::string> domains = {},
                      std::vector<MacApp> apps = {}) {
  BlockList l;
  l.name = "List " + id;
  l.id = std::move(id);
  l.domains = std::move(domains);
  l.macApps = std::move(apps);
  return l;
}

}  // namespace kova::testing
