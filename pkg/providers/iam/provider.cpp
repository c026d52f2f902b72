/*
 * Joins the IAM types to the provider framework. Two constant tables pair type names with the
 * functions that build them, and productTable hands both over with the factory that makes an API
 * client from an operation's session. A registrar announces the sub-provider during static
 * initialisation. At run time each operation starts with beginOperation, and its failures become
 * diagnostics through the two helpers.
 */
#include "pkg/providers/iam/provider.h"

#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/korvel/provider.h"
#include "pkg/providers/registry/registry.h"

namespace providers::iam {
namespace {

struct TypeEntry {
  std::string_view name;
  std::shared_ptr<sdk::schema::Resource> (*make)();
};
// A constexpr table exists before any dynamic initialisation, so the registrar below cannot meet
// it half built. A new data source needs a row here to be served.
constexpr TypeEntry kDataSources[] = {
    {"korvel_iam_contact_types", dataSourceIAMContactTypes},
    {"korvel_iam_countries", dataSourceIAMCountries},
    {"korvel_iam_grantable_roles", dataSourceIAMGrantableRoles},
    {"korvel_iam_groups", dataSourceIAMGroups},
    {"korvel_iam_roles", dataSourceIAMRoles},
    {"korvel_iam_states", dataSourceIAMStates},
    {"korvel_iam_supported_langs", dataSourceIAMLanguages},
    {"korvel_iam_timeout_policies", dataSourceIAMTimeoutPolicies},
    {"korvel_iam_timezones", dataSourceIAMTimezones},
};

constexpr TypeEntry kResources[] = {
    {"korvel_iam_blocked_user_properties", resourceIAMBlockedUserProperties},
    {"korvel_iam_group", resourceIAMGroup},
    {"korvel_iam_role", resourceIAMRole},
    {"korvel_iam_user", resourceIAMUser},
};

// Holds the client factory as well as the types; the factory builds a new client from the session
// of the meta it is given.
korvel::ProductTable productTable() {
  return {
      .name = SubproviderName,
      .version = SubproviderVersion,
      .resources = korvel::ServedEntries<TypeEntry>(kResources),
      .dataSources = korvel::ServedEntries<TypeEntry>(kDataSources),
      .clients =
          {
              korvel::ClientFactory::Of<api::IAM>(
                  [](const korvel::OperationMeta& meta) { return api::Client(meta.Session()); }),
          },
  };
}

// Main links the package whole; registration stores the function only.
const registry::Registrar registrar(korvel::RegisteredSubprovider<provider>);

}  // namespace

Option WithClient(std::shared_ptr<api::IAM> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

provider::provider() : korvel::TableSubprovider(productTable) {}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

// The base class must be named in the call, because this method hides the base's template of the
// same name.
std::shared_ptr<api::IAM> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<api::IAM>(meta);
}

sdk::diag::Diagnostics errorDiagnostic(const base::error& err) {
  return {sdk::diag::NewError(err->Text())};
}

sdk::diag::Diagnostics loggedFailure(const Operation& op, std::string_view entry,
                                     const base::error& err) {
  // The log keeps the entry and the error apart, while the diagnostic joins them into one text for
  // the user.
  op.Log().WithError(err).Error(entry);
  return {sdk::diag::NewError(base::Sprintf("%s: %s", entry, err->Text()))};
}

Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function) {
  return Operation(ctx, m, *Subprovider(), LogTag, function, korvel::LogPlacement::WithContextLog);
}

}  // namespace providers::iam
