// The edge compute sub-provider: its resources and data sources (edge compute and the
// key-value store), and the client that every function of the package takes.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "apiclient/pkg/quorvans/quorvans.h"
#include "base/context/context.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/schema.h"

namespace providers::quorvans {

namespace qv = ::quorvans;

inline constexpr std::string_view SubproviderName = "quorvans";
inline constexpr std::string_view SubproviderVersion = "v0.0.1";

class provider;

// Receives the record while it is built: presets the client (tests, other programs).
using Option = std::function<void(provider&)>;
Option WithClient(std::shared_ptr<qv::Quorvans> client);

class provider final : public korvel::TableSubprovider {
 public:
  provider();

  // The preset client, else a new one over the meta's session.
  std::shared_ptr<qv::Quorvans> Client(const korvel::OperationMeta& meta) const;
};

// Built on the first call (its options applied in order); later calls ignore their options.
std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

using Operation = korvel::Operation<qv::Quorvans>;
// The operation of an edge compute function: the "Quorvans" field names it; with contextLog
// the logger also goes into the request options, so the client logs through it.
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function,
                         bool contextLog = true);
// The same for the key-value store ("Ostrakv").
Operation beginStoreOperation(const base::Context& ctx, const std::any& m,
                              std::string_view function, bool contextLog = true);

// The one error diagnostic of err, or of err's text in the format (one "%s").
sdk::diag::Diagnostics failed(const base::error& err);
sdk::diag::Diagnostics failedf(const char* format, const base::error& err);

std::shared_ptr<sdk::schema::Resource> resourceQuorvan();
std::shared_ptr<sdk::schema::Resource> resourceQuorvansActivation();
std::shared_ptr<sdk::schema::Resource> resourceOstrakv();
std::shared_ptr<sdk::schema::Resource> resourceOstrakvGroupItems();
std::shared_ptr<sdk::schema::Resource> dataSourceQuorvan();
std::shared_ptr<sdk::schema::Resource> dataSourceQuorvanActivation();
std::shared_ptr<sdk::schema::Resource> dataSourceQuorvansPropertyRules();
std::shared_ptr<sdk::schema::Resource> dataSourceQuorvansResourceTier();
std::shared_ptr<sdk::schema::Resource> dataSourceOstrakvGroups();
std::shared_ptr<sdk::schema::Resource> dataSourceOstrakvGroupItems();

}  // namespace providers::quorvans
