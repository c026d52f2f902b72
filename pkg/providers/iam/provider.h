// The identity and access management sub-provider: no settings of its own, nothing in the
// configure step, and an IAM client for every operation of its types.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/iam/iam.h"
#include "base/context/context.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "sdk/schema/schema.h"

namespace providers::iam {

namespace api = ::iam;

inline constexpr std::string_view SubproviderName = "iam";
inline constexpr std::string_view SubproviderVersion = "v0.0.1";
inline constexpr std::string_view LogTag = "IAM";

class provider;

// Receives the record while it is built: injects the client (tests, other programs).
using Option = std::function<void(provider&)>;
Option WithClient(std::shared_ptr<api::IAM> client);

class provider final : public korvel::TableSubprovider {
 public:
  provider();
  // The injected client, else a new one over the meta's session on every call.
  std::shared_ptr<api::IAM> Client(const korvel::OperationMeta& meta) const;
};

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

// The operation frame of the package: the "IAM" tag, the logger in the request context.
using Operation = korvel::Operation<api::IAM>;
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function);

// The lookup data sources.
std::shared_ptr<sdk::schema::Resource> dataSourceIAMContactTypes();
std::shared_ptr<sdk::schema::Resource> dataSourceIAMCountries();
std::shared_ptr<sdk::schema::Resource> dataSourceIAMGrantableRoles();
std::shared_ptr<sdk::schema::Resource> dataSourceIAMStates();
std::shared_ptr<sdk::schema::Resource> dataSourceIAMLanguages();
std::shared_ptr<sdk::schema::Resource> dataSourceIAMTimeoutPolicies();
std::shared_ptr<sdk::schema::Resource> dataSourceIAMTimezones();

// The groups and roles data sources.
std::shared_ptr<sdk::schema::Resource> dataSourceIAMGroups();
std::shared_ptr<sdk::schema::Resource> dataSourceIAMRoles();
// A computed set of group blocks, each holding the next level down to depth 1.
sdk::schema::Schema nestedGroupsSchema(int depth);
sdk::schema::Any groupToState(api::Group group);
sdk::schema::Any roleToState(api::Role role);

// The group and blocked user properties resources.
std::shared_ptr<sdk::schema::Resource> resourceIAMGroup();
std::shared_ptr<sdk::schema::Resource> resourceIAMBlockedUserProperties();
std::shared_ptr<sdk::schema::Resource> resourceIAMRole();

// The user resource and its normalisations.
std::shared_ptr<sdk::schema::Resource> resourceIAMUser();
// "(xxx) xxx-xxxx" of a number with exactly ten digits; any other text as it stands.
std::string canonicalPhone(std::string_view phone);
// By group identifier at every level; grants of one group keep their order.
void sortAuthGrants(std::vector<api::AuthGrantRequest>& grants);
// The tip naming the lookup data source of a refused value, or "".
std::string resourceIAMUserErrorAdvice(const base::error& err);

// One error diagnostic whose summary is the error's text.
sdk::diag::Diagnostics errorDiagnostic(const base::error& err);
// The failure logged at error level with the error attached, then one error diagnostic
// "<entry>: <error>".
sdk::diag::Diagnostics loggedFailure(const Operation& op, std::string_view entry,
                                     const base::error& err);
// A decimal 64-bit identifier, with the texts of Go's strconv.ParseInt on failure.
base::Result<int64_t> parseDecimalID(std::string_view text);
// The identifier's parts at every ":" when there are exactly `count`.
base::Result<std::vector<std::string>> splitID(std::string_view id, size_t count,
                                               std::string_view form);

}  // namespace providers::iam
