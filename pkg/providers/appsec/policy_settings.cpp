/*
 * Holds the shared steps behind resources that configure one security policy. An operation turns a
 * resource identifier or its attributes into a PolicyAt, with the version coming from a lookup
 * that depends on whether it reads or writes, and then hands that to the function pointers of a
 * PolicySettingType. Create and update finish by running the read, so the stored state is what the
 * platform answers. The identifier is the link between operations: create sets it after a
 * successful write, and the others parse it again.
 */
#include "pkg/providers/appsec/policy_settings.h"

#include <algorithm>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "sdk/customdiff/customdiff.h"
#include "sdk/validation/validation.h"

namespace providers::appsec {

using sdk::schema::Schema;

base::Result<int64_t> lookUpVersion(const base::Context& ctx, int64_t configID,
                                    VersionLookup lookup, const std::any& meta) {
  // The resource word is passed on for writes alone, so VersionLookup::Latest() can leave it
  // empty.
  if (lookup.write) return getModifiableConfigVersion(ctx, configID, lookup.resourceWord, meta);
  return getLatestConfigVersion(ctx, configID, meta);
}

std::string policyResourceID(int64_t configID, const std::string& policyID) {
  return base::Sprintf("%d:%s", configID, policyID);
}

base::Result<PolicyAt> policyOfID(const base::Context& ctx, std::string_view id,
                                  std::string_view form, VersionLookup lookup,
                                  const std::any& meta) {
  // The identifier is split and its number parsed before the version lookup, so a malformed one is
  // reported without a lookup.
  auto [parts, split_err] = splitID(id, 2, form);
  if (split_err) return {PolicyAt{}, split_err};
  auto [config_id, conv_err] = parseIDPart(parts[0]);
  if (conv_err) return {PolicyAt{}, conv_err};
  auto [version, version_err] = lookUpVersion(ctx, config_id, lookup, meta);
  if (version_err) return {PolicyAt{}, version_err};
  return {PolicyAt{config_id, version, std::move(parts[1])}, nullptr};
}

base::Result<int64_t> configIDOf(sdk::schema::ResourceData* d) {
  int64_t config_id = 0;
  auto err = korvel::GetValues(d, {{"config_id", config_id}});
  return {config_id, err};
}

base::Result<PolicyAt> policyOfDataSource(const base::Context& ctx, sdk::schema::ResourceData* d,
                                          const std::any& meta) {
  auto [config_id, config_err] = configIDOf(d);
  if (config_err) return {PolicyAt{}, config_err};
  // A data source changes nothing, so it asks for the latest version and never for a modifiable
  // one.
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, meta);
  if (version_err) return {PolicyAt{}, version_err};
  // Read after the lookup, so a missing policy is reported once the configuration's version has
  // been found.
  auto [policy, policy_err] = tf::GetStringValue("security_policy_id", d);
  if (policy_err) return {PolicyAt{}, policy_err};
  return {PolicyAt{config_id, version, std::move(policy)}, nullptr};
}

Schema oneOfText(std::string_view description, std::vector<std::string> values, bool required) {
  return Schema{.Type = sdk::schema::TypeString,
                .Required = required,
                .Optional = !required,
                .Description = std::string(description),
                .ValidateFunc = sdk::validation::StringInSlice(std::move(values), false)};
}

sdk::schema::CustomizeDiffFunc recomputedWhenChanged(std::vector<std::string> inputs,
                                                     std::vector<std::string> computed) {
  // Both lists are moved into the closure because it runs at plan time, long after this call has
  // returned.
  return [inputs = std::move(inputs), computed = std::move(computed)](
             const base::Context&, sdk::schema::ResourceDiff* d, const std::any&) -> base::error {
    // An input still unknown reads as its zero value, which may be what the state holds.
    if (d->Id().empty() || std::none_of(inputs.begin(), inputs.end(), [d](const std::string& k) {
          return tf::MayChange(*d, k);
        })) {
      // A resource without an identifier is still to be created and has no earlier values to mark.
      return nullptr;
    }
    for (const auto& key : computed) {
      if (auto err = d->SetNewComputed(key)) return err;
    }
    return nullptr;
  };
}

void importsByIdentifier(sdk::schema::Resource& r, sdk::schema::CustomizeDiffFunc more) {
  // An empty function tests false, so a type without a further check gets the identifier check
  // alone.
  r.CustomizeDiff = more ? sdk::customdiff::All({VerifyIDUnchanged, std::move(more)})
                         : sdk::schema::CustomizeDiffFunc(VerifyIDUnchanged);
  r.Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
}

namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

Diagnostics settingRead(const PolicySettingType& t, const base::Context& ctx, ResourceData* d,
                        const std::any& m) {
  auto op = beginOperation(ctx, m, t.readName, t.readEntry);
  if (!op) return op.Diagnostics();
  // The read looks up the version itself, even straight after a write, and takes nothing but the
  // identifier from the resource data.
  auto [at, err] = policyOfID(ctx, d->Id(), t.form, VersionLookup::Latest(), m);
  if (err) return sdk::diag::FromErr(err);
  return t.read(op, at, d);
}

// The write's outcome as the operation reports it; empty when it succeeded.
Diagnostics writeFailed(const Operation& op, std::string_view call,
                        const PolicySettingType::Outcome& out) {
  // An input error means an attribute could not be read, so it goes out without the failed-call
  // log line.
  if (out.input) return sdk::diag::FromErr(out.input);
  if (out.call) return callFailed(op, call, out.call);
  return {};
}

Diagnostics settingCreate(const PolicySettingType& t, const base::Context& ctx, ResourceData* d,
                          const std::any& m) {
  auto op = beginOperation(ctx, m, t.createName, t.createEntry);
  if (!op) return op.Diagnostics();
  auto [config_id, config_err] = configIDOf(d);
  if (config_err) return sdk::diag::FromErr(config_err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, t.word, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [policy, policy_err] = tf::GetStringValue("security_policy_id", d);
  if (policy_err) return sdk::diag::FromErr(policy_err);

  const PolicyAt at{config_id, version, policy};
  // The false tells the type's write that this is a create; update passes true.
  if (auto diags = writeFailed(op, t.createCall, t.write(op, at, d, false)); !diags.empty()) {
    return diags;
  }
  // Set after the write so that a failed create leaves no identifier, and before the read, which
  // parses it. Configuration 42 with policy AAAA_81230 gives "42:AAAA_81230".
  d->SetId(policyResourceID(config_id, policy));
  return settingRead(t, ctx, d, m);
}

Diagnostics settingUpdate(const PolicySettingType& t, const base::Context& ctx, ResourceData* d,
                          const std::any& m) {
  auto op = beginOperation(ctx, m, t.updateName, t.updateEntry);
  if (!op) return op.Diagnostics();
  // The policy comes from the identifier and not from the attributes, which the plan-time check
  // keeps in agreement.
  auto [at, err] = policyOfID(ctx, d->Id(), t.form, VersionLookup::Modifiable(t.word), m);
  if (err) return sdk::diag::FromErr(err);
  if (auto diags = writeFailed(op, t.updateCall, t.write(op, at, d, true)); !diags.empty()) {
    return diags;
  }
  return settingRead(t, ctx, d, m);
}

Diagnostics settingDelete(const PolicySettingType& t, const base::Context& ctx, ResourceData* d,
                          const std::any& m) {
  auto op = beginOperation(ctx, m, t.deleteName, t.deleteEntry);
  if (!op) return op.Diagnostics();
  // Without a reset the destroy ends here, before a modifiable version is requested, so forgetting
  // a setting cannot create a new version.
  if (!t.reset) return {};
  auto [at, err] = policyOfID(ctx, d->Id(), t.form, VersionLookup::Modifiable(t.word), m);
  if (err) return sdk::diag::FromErr(err);
  if (auto reset_err = t.reset(op, at)) return callFailed(op, t.deleteCall, reset_err);
  return {};
}

template <auto F>
sdk::schema::CreateContextFunc bound(const PolicySettingType& t) {
  // The operation is a template argument, so one wrapper fits the four functions of the same
  // signature. The row is captured by reference, not copied.
  return [&t](const base::Context& ctx, ResourceData* d, const std::any& m) {
    return F(t, ctx, d, m);
  };
}

}  // namespace

void policySettingOperations(sdk::schema::Resource& r, const PolicySettingType& type,
                             sdk::schema::CustomizeDiffFunc more) {
  r.CreateContext = bound<settingCreate>(type);
  r.ReadContext = bound<settingRead>(type);
  r.UpdateContext = bound<settingUpdate>(type);
  r.DeleteContext = bound<settingDelete>(type);
  importsByIdentifier(r, std::move(more));
}

void setConfigID(sdk::schema::ResourceData* d, int64_t configID) {
  d->SetId(base::Sprintf("%d", configID));
}

}  // namespace providers::appsec
