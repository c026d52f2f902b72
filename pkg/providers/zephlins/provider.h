// The edge-logic policy sub-provider: its resources and data sources, the client that every
// one of them takes, and what the package's functions share (fixed errors, the policy type
// codes, the pattern of the API's unknown-property message).
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "apiclient/pkg/zephlins/zephlins.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/regex/regex.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::zephlins {

// A computed attribute of the data sources.
inline sdk::schema::Schema computedAttribute(sdk::schema::ValueType type, const char* description) {
  return sdk::schema::Schema{.Type = type, .Computed = true, .Description = description};
}

namespace zc = ::zephlins;

inline constexpr std::string_view SubproviderName = "zephlins";
inline constexpr std::string_view SubproviderVersion = "v0.0.1";

extern const base::error ErrPolicyActivation;
extern const base::error ErrPolicyActivationTimeout;
extern const base::error ErrPolicyActivationCanceled;
extern const base::error ErrPolicyActivationContextTerminated;
extern const base::error ErrALBActivation;
extern const base::error ErrALBActivationTimeout;
extern const base::error ErrALBOriginNotDefined;
extern const base::error ErrALBActivationCanceled;
extern const base::error ErrALBActivationContextTerminated;
extern const base::error ErrNoLoadBalancerVersion;
extern const base::error ErrNetworkName;

// The zephlin id of a policy type code, by exact text; none for a code without an entry.
std::optional<int64_t> zephlinID(std::string_view code);
// The table itself (11 codes; no code has the id 2).
const std::map<std::string, int64_t>& zephlinIDs();

// The API's message about a property name it does not know, as it reads inside a client
// error's text (quotes escaped by the record's JSON).
const base::regex::RegexpPtr& propertyMissingPattern();

class provider;

// Receives the record while it is built: injects a client (tests, other programs).
using Option = std::function<void(provider&)>;
Option WithClient(std::shared_ptr<zc::Zephlins> client);

// The one sub-provider record of the process. Read-only once built.
class provider final : public korvel::TableSubprovider {
 public:
  provider();

  // The injected client, else a new one over the meta's session.
  std::shared_ptr<zc::Zephlins> Client(const korvel::OperationMeta& meta) const;
};

// The record: built on the first call (its options applied in order); later calls return it and
// ignore their options.
std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

// The operation frame: the "Zephlins" tag naming the function. Create, read, update and delete
// put the logger into the request context; imports and data sources do not.
using Operation = korvel::Operation<zc::Zephlins>;
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function,
                         bool contextLog = true);

// A text attribute whose absence reads as the empty text.
base::Result<std::string> optionalText(std::string_view key, sdk::schema::ResourceData* d);

// The JSON text stored in attributes: two spaces per level, no prefix.
template <class T>
base::Result<std::string> indentedJSON(const T& v) {
  return base::json::MarshalIndent(v, "", "  ");
}

// Every version of a policy, in pages of 1000.
base::Result<zc::PolicyVersions> getAllPolicyVersions(const base::Context& ctx, int64_t policyID,
                                                      zc::Zephlins& client);
// The highest version number of a policy ("no policy version found" when it has none).
base::Result<int64_t> findLatestPolicyVersion(const base::Context& ctx, int64_t policyID,
                                              zc::Zephlins& client);

std::shared_ptr<sdk::schema::Resource> resourceZephlinsPolicy();
std::shared_ptr<sdk::schema::Resource> resourceZephlinsPolicyActivation();
std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsPolicy();

// Default time-out of every operation of the policy activation resource.
inline constexpr base::time::Duration PolicyActivationDefaultTimeout = base::time::Minute * 90;

}  // namespace providers::zephlins
