// The client of the edge compute API (quorvans) and of the key-value store API (ostrakv).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/quorvans/account.h"
#include "apiclient/pkg/quorvans/activations.h"
#include "apiclient/pkg/quorvans/errors.h"
#include "apiclient/pkg/quorvans/ids.h"
#include "apiclient/pkg/quorvans/operations.h"
#include "apiclient/pkg/quorvans/ostrakv.h"
#include "apiclient/pkg/quorvans/reports.h"
#include "apiclient/pkg/quorvans/tokens.h"
#include "apiclient/pkg/quorvans/versions.h"
#include "apiclient/pkg/session/session.h"
#include "base/context/context.h"
#include "base/errors/errors.h"

namespace quorvans {

// The operations' own fixed errors.
QUORVANS_OPERATIONS(OPERATION_ERROR_DECLARE, OPERATION_ERROR_DECLARE_CTX)

inline constexpr char BundleContentType[] = "application/gzip";

class Quorvans {
 public:
  virtual ~Quorvans() = default;

  QUORVANS_OPERATIONS(OPERATION_VIRTUAL, OPERATION_VIRTUAL_CTX)
};

std::shared_ptr<Quorvans> Client(std::shared_ptr<session::Session> sess);

}  // namespace quorvans
