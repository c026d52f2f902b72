// The action a security policy takes when an API request constraint is triggered, for one API
// endpoint or for the whole policy. Destroying an endpoint's constraint sets its action to
// "none"; destroying the policy-wide one switches the policy's API constraints protection off.
#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Create, update and delete pass this same word when they ask for a modifiable version; read does
// not need it.
constexpr std::string_view kWord = "apirequestconstraints";

// The place a constraint applies to. The version is not part of the resource identifier, so it is
// looked up afresh in each operation and must not be kept between them.
struct ConstraintAt {
  PolicyAt policy;
  int64_t endpoint = 0;  // 0: the whole policy
};

// "configID:policyID" or "configID:policyID:apiEndpointID"; parts after the third are ignored.
base::Result<ConstraintAt> constraintOfID(const base::Context& ctx, std::string_view id,
                                          VersionLookup lookup, const std::any& m) {
  // "12345:abc_1" gives two parts and leaves the endpoint at 0, while "12345:abc_1:77" gives three
  // and sets it to 77. The policy part stays text; the other two must be numbers.
  auto parts = korvel::SplitID(id, ':');
  if (parts.size() < 2) {
    return {ConstraintAt{},
            base::Errorf("ID '%s' incorrectly formatted: should be of form "
                         "'configID:securityPolicyID' or 'configID:securityPolicyID:apiEndpointID'",
                         id)};
  }
  ConstraintAt at;
  auto [config_id, conv_err] = parseIDPart(parts[0]);
  if (conv_err) return {ConstraintAt{}, conv_err};
  // The caller chooses the lookup: read asks for the latest version, while update and delete ask
  // for a modifiable one because they are about to write. The lookup needs the parsed
  // configuration number, so it cannot come earlier.
  auto [version, version_err] = lookUpVersion(ctx, config_id, lookup, m);
  if (version_err) return {ConstraintAt{}, version_err};
  at.policy = {config_id, version, parts[1]};
  // A third part of 0 is accepted and means the same as leaving it out.
  if (parts.size() > 2) {
    auto [endpoint, endpoint_err] = parseIDPart(parts[2]);
    if (endpoint_err) return {ConstraintAt{}, endpoint_err};
    at.endpoint = endpoint;
  }
  return {at, nullptr};
}

// Shared by create and update. Endpoint 0 is passed on as the ApiID, so policy-wide and
// single-endpoint actions take the same route. Null means success.
base::error setAction(const Operation& op, const ConstraintAt& at, const std::string& action) {
  return op.API()
      .UpdateApiRequestConstraints(op.Ctx(), {.ConfigID = at.policy.configID,
                                              .Version = at.policy.version,
                                              .PolicyID = at.policy.policyID,
                                              .ApiID = at.endpoint,
                                              .Action = action})
      .err;
}

// Also the last step of create and update, so state is filled in one place. It finds its target
// from the identifier alone, which has to be set before this is called.
Diagnostics resourceAPIRequestConstraintsRead(const base::Context& ctx, ResourceData* d,
                                              const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceAPIRequestConstraintsRead", Entry::In);
  if (!op) return op.Diagnostics();

  auto [at, err] = constraintOfID(ctx, d->Id(), VersionLookup::Latest(), m);
  if (err) return sdk::diag::FromErr(err);
  auto [constraints, get_err] =
      op.API().GetApiRequestConstraints(ctx, {.ConfigID = at.policy.configID,
                                              .Version = at.policy.version,
                                              .PolicyID = at.policy.policyID,
                                              .ApiID = at.endpoint});
  if (get_err) return callFailed(op, "'getAPIRequestConstraints'", get_err);

  // Stored before the endpoint is tested, so a policy-wide constraint gets its identity attributes
  // as well, with api_endpoint_id as 0.
  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", at.policy.configID},
                                                {"security_policy_id", at.policy.policyID},
                                                {"api_endpoint_id", at.endpoint}})) {
    return sdk::diag::FromErr(set_err);
  }
  // The platform reports no policy-wide action: it keeps what was configured.
  if (at.endpoint == 0) return {};
  // The answer can list other endpoints too, and only a matching ID touches the action. When none
  // matches, the action in state stays as it was and the read still succeeds.
  for (const auto& e : constraints.APIEndpoints) {
    if (e.ID != at.endpoint) continue;
    if (auto set_err = korvel::SetValuesPlain(d, {{"action", e.Action}})) {
      return sdk::diag::FromErr(set_err);
    }
  }
  return {};
}

Diagnostics resourceAPIRequestConstraintsCreate(const base::Context& ctx, ResourceData* d,
                                                const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceAPIRequestConstraintsCreate", Entry::In);
  if (!op) return op.Diagnostics();

  // No identifier exists yet, so create takes its target from the attributes, unlike the other
  // operations.
  auto [config_id, config_err] = configIDOf(d);
  if (config_err) return sdk::diag::FromErr(config_err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string policy, action;
  // Stays 0 when api_endpoint_id is not configured, which makes the constraint policy-wide.
  int64_t endpoint = 0;
  if (auto err = korvel::GetValues(d, {{"security_policy_id", policy},
                                       korvel::Optional("api_endpoint_id", endpoint),
                                       {"action", action}})) {
    return sdk::diag::FromErr(err);
  }

  ConstraintAt at{{config_id, version, policy}, endpoint};
  if (auto err = setAction(op, at, action)) {
    return callFailed(op, "'createAPIRequestConstraints'", err);
  }
  // Set only after the API accepted the write, so a failed create records no resource, and before
  // the read, which parses it. Configuration 12345, policy abc_1 and endpoint 77 give
  // "12345:abc_1:77"; with endpoint 0 the third part is dropped, and constraintOfID reads that
  // form back as policy-wide.
  d->SetId(endpoint != 0 ? base::Sprintf("%d:%s:%d", config_id, policy, endpoint)
                         : policyResourceID(config_id, policy));
  return resourceAPIRequestConstraintsRead(ctx, d, m);
}

Diagnostics resourceAPIRequestConstraintsUpdate(const base::Context& ctx, ResourceData* d,
                                                const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceAPIRequestConstraintsUpdate", Entry::In);
  if (!op) return op.Diagnostics();

  // The target comes from the identifier, not from the attributes. verifyEndpointUnchanged keeps
  // the two from drifting apart for the endpoint.
  auto [at, err] = constraintOfID(ctx, d->Id(), VersionLookup::Modifiable(kWord), m);
  if (err) return sdk::diag::FromErr(err);
  std::string action;
  if (auto get_err = korvel::GetValues(d, {korvel::Optional("action", action)})) {
    return sdk::diag::FromErr(get_err);
  }

  if (auto put_err = setAction(op, at, action)) {
    return callFailed(op, "'updateAPIRequestConstraints'", put_err);
  }
  return resourceAPIRequestConstraintsRead(ctx, d, m);
}

Diagnostics resourceAPIRequestConstraintsDelete(const base::Context& ctx, ResourceData* d,
                                                const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceAPIRequestConstraintsDelete", Entry::In);
  if (!op) return op.Diagnostics();

  auto [at, err] = constraintOfID(ctx, d->Id(), VersionLookup::Modifiable(kWord), m);
  if (err) return sdk::diag::FromErr(err);

  // A single endpoint is finished inside this branch. The early return matters: going on would
  // switch the protection off for the whole policy.
  if (at.endpoint != 0) {
    if (auto put_err = op.API()
                           .RemoveApiRequestConstraints(ctx, {{.ConfigID = at.policy.configID,
                                                               .Version = at.policy.version,
                                                               .PolicyID = at.policy.policyID,
                                                               .ApiID = at.endpoint,
                                                               .Action = "none"}})
                           .err) {
      return callFailed(op, "'removeApiRequestConstraints'", put_err);
    }
    return {};
  }

  ::appsec::UpdateAPIConstraintsProtectionRequest off;
  off.ConfigID = at.policy.configID;
  off.Version = at.policy.version;
  off.PolicyID = at.policy.policyID;
  // This is the same flag that resourceAPIConstraintsProtection manages, so destroying a
  // policy-wide constraint also changes the setting behind that resource.
  off.ApplyAPIConstraints = false;
  if (auto put_err = op.API().UpdateAPIConstraintsProtection(ctx, off).err) {
    return callFailed(op, "'UpdateAPIConstraintsProtection'", put_err);
  }
  return {};
}

// The endpoint is part of the identity: an update would write the action of the endpoint the
// identifier names and keep that endpoint, whatever the configuration says, so a change is
// refused at plan time as the configuration and policy are (once known: an endpoint made in the
// same apply is judged by the plan Terraform makes at apply).
base::error verifyEndpointUnchanged(const base::Context&, sdk::schema::ResourceDiff* d,
                                    const std::any&) {
  // Nothing to compare while the resource is being created, when the endpoint stays the same, or
  // while its planned value is still unknown.
  if (d->Id().empty() || !d->HasChange("api_endpoint_id") || !d->NewValueKnown("api_endpoint_id")) {
    return nullptr;
  }
  auto [prior, planned] = d->GetChange("api_endpoint_id");
  // The planned value comes first in the message and the prior one second. Changing 77 to 88
  // reports that value 88 differs from the resource ID's value 77.
  return base::Errorf("%s value %d specified in configuration differs from resource ID's value %d",
                      "api_endpoint_id", planned.IntValue(), prior.IntValue());
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceAPIRequestConstraints() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  // Computed: a policy-wide constraint reads back as endpoint 0.
  r->Schema["api_endpoint_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Computed = true,
      .Description =
          "Unique identifier of the API endpoint to which the constraint will be assigned",
  };
  r->Schema["action"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Action to be taken when the API request constraint is triggered",
      .ValidateDiagFunc = ValidateActions,
  };
  r->CreateContext = resourceAPIRequestConstraintsCreate;
  r->ReadContext = resourceAPIRequestConstraintsRead;
  r->UpdateContext = resourceAPIRequestConstraintsUpdate;
  r->DeleteContext = resourceAPIRequestConstraintsDelete;
  // An import starts with nothing but the identifier, and the read rebuilds the configuration,
  // policy and endpoint from it. For a policy-wide constraint the action is not filled in by that
  // read.
  importsByIdentifier(*r, verifyEndpointUnchanged);
  return r;
}

}  // namespace providers::appsec
