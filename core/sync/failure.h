// The error of sync: the merge of two copies of the document, the transport to the sync server
// and the sync run report their failures with it. It holds one whole English sentence for the
// user; two failures are equal when their sentences are.
#pragma once

#include "core/base/errors.h"

namespace kova::Sync {

class Failure : public Refusal {
 public:
  using Refusal::Refusal;
  friend bool operator==(const Failure& a, const Failure& b) { return a.message() == b.message(); }
};

}  // namespace kova::Sync
