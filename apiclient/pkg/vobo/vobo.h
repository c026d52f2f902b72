// The client of the property configuration API (vobo), with the CP code calls of bryl.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/vobo/activations.h"
#include "apiclient/pkg/vobo/cpcodes.h"
#include "apiclient/pkg/vobo/edgehostnames.h"
#include "apiclient/pkg/vobo/errors.h"
#include "apiclient/pkg/vobo/groups.h"
#include "apiclient/pkg/vobo/include_activations.h"
#include "apiclient/pkg/vobo/includes.h"
#include "apiclient/pkg/vobo/operations.h"
#include "apiclient/pkg/vobo/properties.h"
#include "apiclient/pkg/vobo/response.h"
#include "apiclient/pkg/vobo/rules.h"
#include "apiclient/pkg/vobo/ruletree.h"
#include "apiclient/pkg/vobo/types.h"
#include "base/context/context.h"
#include "base/errors/errors.h"

namespace vobo {

// One operation per API call (the rows of operations.h). Every operation checks its request
// before anything is sent and names itself in its errors; an unexpected status carries the
// Error record in its wrapping.
class VOBO {
 public:
  virtual ~VOBO() = default;

  VOBO_OPERATIONS(OPERATION_VIRTUAL, OPERATION_VIRTUAL_CTX)

  // GetRuleTree, UpdateRuleTree and their include twins with the answer's tree as the
  // canonical text of its rules document rather than records (the same calls, checks and
  // errors).
  virtual base::Result<GetRuleTreeTextResponse> GetRuleTreeText(
      const base::Context& ctx, const GetRuleTreeRequest& params) = 0;
  virtual base::Result<UpdateRulesTextResponse> UpdateRuleTreeText(
      const base::Context& ctx, const UpdateRulesRequest& params) = 0;
  virtual base::Result<GetIncludeRuleTreeTextResponse> GetIncludeRuleTreeText(
      const base::Context& ctx, const GetIncludeRuleTreeRequest& params) = 0;
  virtual base::Result<UpdateIncludeRuleTreeTextResponse> UpdateIncludeRuleTreeText(
      const base::Context& ctx, const UpdateIncludeRuleTreeRequest& params) = 0;
};

// The header that asks the API for prefixed identifiers ("prp_", "ctr_", ...).
inline constexpr char UsePrefixesHeader[] = "VOBO-Use-Prefixes";

struct ClientSettings {
  bool usePrefixes = false;
};
using Option = std::function<void(ClientSettings&)>;

// Prefixed identifiers in requests and answers: every request carries "VOBO-Use-Prefixes" with
// "true" (with "false" when off).
Option WithUsePrefixes(bool usePrefixes);

// A client over the session; cheap to make, safe for concurrent use as far as the session is.
std::shared_ptr<VOBO> Client(std::shared_ptr<session::Session> sess,
                             std::initializer_list<Option> options = {});

}  // namespace vobo
