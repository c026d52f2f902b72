// The lookup data sources: each calls one lookup of the client, stores the list in one computed
// attribute and takes its own type name as identifier. One frame, a row per type.
#include <utility>

#include "pkg/providers/iam/lookup.h"

namespace providers::iam {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

Diagnostics readLookup(const LookupSource& s, const base::Context& ctx, ResourceData* d,
                       const std::any& m) {
  auto op = beginOperation(ctx, m, s.function);
  if (!op) return op.Diagnostics();
  op.Log().Debug(s.fetching);
  auto [value, err] = s.fetch(op.API(), op.Ctx(), d);
  if (err) {
    op.Log().WithError(err).Error(s.getFailed);
    return errorDiagnostic(err);
  }
  if (auto serr = d->Set(s.attribute, std::move(value))) {
    op.Log().WithError(serr).Error(s.setFailed);
    return errorDiagnostic(serr);
  }
  d->SetId(std::string(s.type));
  return {};
}

template <class T>
base::Result<Any> texts(base::Result<T> got) {
  if (got.err) return {Any(), got.err};
  return {Any(std::move(got.value)), nullptr};
}

Schema computed(sdk::schema::ValueType type, sdk::schema::Elem elem, std::string description) {
  return Schema{.Type = type,
                .Computed = true,
                .Description = std::move(description),
                .Elem = std::move(elem)};
}

constexpr LookupSource kContactTypes{
    .type = "korvel_iam_contact_types",
    .function = "dataIAMContactTypesRead",
    .fetching = "Fetching supported contact types",
    .getFailed = "Could not get supported contact types",
    .attribute = "contact_types",
    .setFailed = "Could not set contact types in state",
    .fetch = [](api::IAM& c, const base::Context& ctx,
                ResourceData*) { return texts(c.SupportedContactTypes(ctx)); },
};

constexpr LookupSource kCountries{
    .type = "korvel_iam_countries",
    .function = "dataIAMCountriesRead",
    .fetching = "Fetching supported countries",
    .getFailed = "Could not get supported countries",
    .attribute = "countries",
    .setFailed = "Could not set countries in state",
    .fetch = [](api::IAM& c, const base::Context& ctx,
                ResourceData*) { return texts(c.SupportedCountries(ctx)); },
};

constexpr LookupSource kStates{
    .type = "korvel_iam_states",
    .function = "dataIAMStatesRead",
    .fetching = "Fetching states",
    .getFailed = "Could not get states",
    .attribute = "states",
    .setFailed = "Could not set states in the state",
    .fetch =
        [](api::IAM& c, const base::Context& ctx, ResourceData* d) {
          // An empty country is the client's check to refuse.
          const Any country = d->Get("country");
          const std::string* text = country.AsString();
          return texts(c.ListStates(ctx, {.Country = text ? *text : std::string()}));
        },
};

constexpr LookupSource kLanguages{
    .type = "korvel_iam_supported_langs",
    .function = "dataIAMLanguagesRead",
    .fetching = "Fetching supported supported languages",
    .getFailed = "Could not get supported supported languages",
    .attribute = "languages",
    .setFailed = "Could not set supported languages in state",
    .fetch = [](api::IAM& c, const base::Context& ctx,
                ResourceData*) { return texts(c.SupportedLanguages(ctx)); },
};

constexpr LookupSource kTimeoutPolicies{
    .type = "korvel_iam_timeout_policies",
    .function = "dataIAMTimeoutPoliciesRead",
    .fetching = "Fetching supported timeout policies",
    .getFailed = "Could not get supported timeout policies",
    .attribute = "policies",
    .setFailed = "Could not set timeout policies in state",
    .fetch = [](api::IAM& c, const base::Context& ctx, ResourceData*) -> base::Result<Any> {
      auto [policies, err] = c.ListTimeoutPolicies(ctx);
      if (err) return {Any(), err};
      // In the order received: of two policies of one name the later one stays.
      AnyMap out;
      for (const auto& p : policies) out[p.Name] = Any(p.Value);
      return {Any(std::move(out)), nullptr};
    },
};

constexpr LookupSource kTimezones{
    .type = "korvel_iam_timezones",
    .function = "dataIAMTimezonesRead",
    .fetching = "Fetching time zones",
    .getFailed = "could not get time zones",
    .attribute = "timezones",
    .setFailed = "could not set time zones in state",
    .fetch = [](api::IAM& c, const base::Context& ctx, ResourceData*) -> base::Result<Any> {
      auto [zones, err] = c.SupportedTimezones(ctx);
      if (err) return {Any(), err};
      AnyList out;
      for (auto& z : zones) {
        out.push_back(Any(AnyMap{{"timezone", Any(std::move(z.Zone))},
                                 {"description", Any(std::move(z.Description))},
                                 {"offset", Any(std::move(z.Offset))},
                                 {"posix", Any(std::move(z.Posix))}}));
      }
      return {Any(std::move(out)), nullptr};
    },
};

constexpr LookupSource kGrantableRoles{
    .type = "korvel_iam_grantable_roles",
    .function = "dataIAMGrantableRolesRead",
    .fetching = "Fetching grantable roles",
    .getFailed = "could not get grantable roles",
    .attribute = "grantable_roles",
    .setFailed = "could not set grantable roles",
    .fetch = [](api::IAM& c, const base::Context& ctx, ResourceData*) -> base::Result<Any> {
      auto [roles, err] = c.ListGrantableRoles(ctx);
      if (err) return {Any(), err};
      AnyList out;
      for (auto& r : roles) {
        out.push_back(Any(AnyMap{{"granted_role_id", Any(r.RoleID)},
                                 {"name", Any(std::move(r.RoleName))},
                                 {"description", Any(std::move(r.Description))}}));
      }
      return {Any(std::move(out)), nullptr};
    },
};

sdk::schema::Elem textElem() {
  return sdk::schema::Elem(sdk::schema::TypeString);
}

}  // namespace

Schema computedText(std::string description) {
  return Schema{
      .Type = sdk::schema::TypeString, .Computed = true, .Description = std::move(description)};
}

std::shared_ptr<sdk::schema::Resource> lookupSource(const LookupSource& s,
                                                    std::string_view description, Schema schema) {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Description = std::string(description);
  r->Schema[std::string(s.attribute)] = std::move(schema);
  r->ReadContext = [&s](const base::Context& ctx, ResourceData* d, const std::any& m) {
    return readLookup(s, ctx, d, m);
  };
  return r;
}

std::shared_ptr<sdk::schema::Resource> dataSourceIAMContactTypes() {
  return lookupSource(kContactTypes, "Retrieve all contact types that Korvel supports",
                      computed(sdk::schema::TypeSet, textElem(), "Supported contact types"));
}

std::shared_ptr<sdk::schema::Resource> dataSourceIAMCountries() {
  return lookupSource(kCountries, "List all the possible countries that Korvel supports",
                      computed(sdk::schema::TypeSet, textElem(), "Supported countries"));
}

std::shared_ptr<sdk::schema::Resource> dataSourceIAMStates() {
  auto r = lookupSource(kStates, "List US states or Canadian provinces",
                        computed(sdk::schema::TypeSet, textElem(), "Supported states"));
  r->Schema["country"] = Schema{.Type = sdk::schema::TypeString,
                                .Required = true,
                                .Description = "Specifies a US state or Canadian province"};
  return r;
}

std::shared_ptr<sdk::schema::Resource> dataSourceIAMLanguages() {
  return lookupSource(kLanguages, "List all the possible languages Korvel supports",
                      computed(sdk::schema::TypeSet, textElem(), "Languages supported by Korvel"));
}

std::shared_ptr<sdk::schema::Resource> dataSourceIAMTimeoutPolicies() {
  return lookupSource(kTimeoutPolicies, "Lists all session timeout policies Korvel supports",
                      computed(sdk::schema::TypeMap, sdk::schema::Elem(sdk::schema::TypeInt),
                               "Session timeout policies"));
}

std::shared_ptr<sdk::schema::Resource> dataSourceIAMTimezones() {
  sdk::schema::Resource zone;
  zone.Schema["timezone"] = computedText("The time zone ID");
  zone.Schema["description"] =
      computedText("The description of a time zone, including the GMT +/-");
  zone.Schema["offset"] = computedText("The time zone offset from GMT");
  zone.Schema["posix"] = computedText("The time zone posix");
  return lookupSource(kTimezones, "List all the possible time zones Korvel supports",
                      Schema{.Type = sdk::schema::TypeSet,
                             .Computed = true,
                             .Elem = sdk::schema::Elem(std::move(zone))});
}

std::shared_ptr<sdk::schema::Resource> dataSourceIAMGrantableRoles() {
  sdk::schema::Resource role;
  role.Schema["granted_role_id"] =
      Schema{.Type = sdk::schema::TypeInt, .Computed = true, .Description = "Granted role ID"};
  role.Schema["name"] = computedText("Granted role name");
  role.Schema["description"] = computedText("Granted role description");
  return lookupSource(kGrantableRoles, "Get roles for the current account and contract",
                      computed(sdk::schema::TypeList, sdk::schema::Elem(std::move(role)),
                               "List of grantable roles"));
}

}  // namespace providers::iam
