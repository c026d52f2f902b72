/*
 * Runs the resource and data source operations of settings that are described by a constant row of
 * names, flags and function pointers. An operation settles the scope (a configuration and perhaps
 * a policy), finds the version to work on, then calls the row's own step. A write goes to the
 * modifiable version and ends in a read of the latest one. The resource identifier carries the
 * scope from one operation to the next, so a change of level has to be caught at plan time.
 */
#include "pkg/providers/appsec/standing_settings.h"

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/validation/validation.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// A failed call, logged unless the row gives no call text.
Diagnostics failed(const Operation& op, std::string_view call, const base::error& err) {
  if (call.empty()) return sdk::diag::FromErr(err);
  return callFailed(op, call, err);
}

// Configuration 42 with policy "pol_1" gives "42:pol_1". Without a policy it gives "42", or "42:"
// where the row sets joinedID; scopeFromIdentifier reads all three back.
std::string identifier(const AdvancedSetting& s, const SettingScope& scope) {
  if (s.joinedID || !scope.policyID.empty()) {
    return base::Sprintf("%d:%s", scope.configID, scope.policyID);
  }
  return base::Sprintf("%d", scope.configID);
}

// The scope as configured: config_id, and security_policy_id where the type has one.
base::Result<SettingScope> scopeFromAttributes(const AdvancedSetting& s, ResourceData* d) {
  SettingScope scope;
  if (auto err = korvel::GetValues(d, {{"config_id", scope.configID}})) return {{}, err};
  if (s.policy) {
    // The attribute is optional: when unset, policyID stays empty, which addresses the
    // configuration's own level.
    if (auto err = korvel::GetValues(d, {korvel::Optional("security_policy_id", scope.policyID)})) {
      return {{}, err};
    }
  }
  return {scope, nullptr};
}

// The scope of an existing resource, where its row keeps it.
base::Result<SettingScope> existingScope(const AdvancedSetting& s, ResourceData* d) {
  if (!s.scopeFromID) return scopeFromAttributes(s, d);
  // A row without a policy gets a bare number from identifier() unless joinedID is set, so the
  // whole text is parsed as one number.
  if (!s.policy) {
    auto [config_id, err] = parseIDPart(d->Id());
    return {{.configID = config_id}, err};
  }
  return scopeFromIdentifier(d->Id());
}

// Stores the scope, then the type's values; the first failed store ends it.
base::error storeFetched(const AdvancedSetting& s, ResourceData* d, const SettingScope& scope,
                         const FetchedSetting& f) {
  if (auto err = korvel::SetValues(d, {{"config_id", scope.configID}})) return err;
  if (s.policy) {
    // At the configuration's level the policy is empty. A null attribute then stays null, and the
    // next plan sees no difference between null and an empty text.
    if (auto err =
            storeUnlessNull(d, "security_policy_id", scope.policyID, scope.policyID.empty())) {
      return err;
    }
  }
  for (const auto& [key, value] : f.values) {
    if (auto err = korvel::SetValues(d, {{key, value}})) return err;
  }
  return nullptr;
}

// Also the last step of writeSetting, so on a create it works from the identifier set a moment
// before.
Diagnostics readSetting(const AdvancedSetting& s, const base::Context& ctx, ResourceData* d,
                        const std::any& m) {
  auto op = beginOperation(ctx, m, s.readName, Entry::In);
  if (!op) return op.Diagnostics();
  auto [scope, scope_err] = existingScope(s, d);
  if (scope_err) return sdk::diag::FromErr(scope_err);
  auto [version, version_err] = getLatestConfigVersion(ctx, scope.configID, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  FetchedSetting f = s.fetch(op, scope, version, false);
  // The identifier is left alone on a failure, so the resource stays in the state even when the
  // platform no longer knows the configuration.
  if (f.err) return failed(op, s.readCall, f.err);
  if (auto err = storeFetched(s, d, scope, f)) return sdk::diag::FromErr(err);
  return {};
}

// Create and update in one: configuration, modifiable version, policy, the row's write, then a
// read-back. The flag picks the names and call texts and decides where the scope comes from.
Diagnostics writeSetting(const AdvancedSetting& s, bool create, const base::Context& ctx,
                         ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, create ? s.createName : s.updateName, Entry::In);
  if (!op) return op.Diagnostics();

  SettingScope scope;
  // A new resource has no identifier yet, so its scope must come from the attributes. An update of
  // a scopeFromID row takes configuration and policy together from the identifier.
  if (create || !s.scopeFromID) {
    // The version first: the other attributes are read after it.
    if (auto err = korvel::GetValues(d, {{"config_id", scope.configID}})) {
      return sdk::diag::FromErr(err);
    }
  } else {
    auto [existing, err] = existingScope(s, d);
    if (err) return sdk::diag::FromErr(err);
    scope = existing;
  }
  // This can create a clone when the latest version is active, so the write must use the number
  // returned here.
  auto [version, version_err] = getModifiableConfigVersion(ctx, scope.configID, s.word, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // The same condition as the attribute branch above. In the other case the policy already came
  // from the identifier, and reading the attribute would overwrite it.
  if (s.policy && (create || !s.scopeFromID)) {
    if (auto err = korvel::GetValues(d, {korvel::Optional("security_policy_id", scope.policyID)})) {
      return sdk::diag::FromErr(err);
    }
  }

  SettingWrite w = s.write(op, scope, version, d);
  if (w.attribute) return sdk::diag::FromErr(w.attribute);
  if (w.call) return failed(op, create ? s.createCall : s.updateCall, w.call);
  // Set after the write, so a failed create leaves no identifier, and before the read, which takes
  // the scope from it on scopeFromID rows.
  if (create) d->SetId(identifier(s, scope));
  return readSetting(s, ctx, d, m);
}

Diagnostics resetSetting(const AdvancedSetting& s, const base::Context& ctx, ResourceData* d,
                         const std::any& m) {
  auto op = beginOperation(ctx, m, s.deleteName, Entry::In);
  if (!op) return op.Diagnostics();
  auto [scope, scope_err] = existingScope(s, d);
  if (scope_err) return sdk::diag::FromErr(scope_err);
  // A reset may land on a clone too; the version it was cloned from then keeps the setting.
  auto [version, version_err] = getModifiableConfigVersion(ctx, scope.configID, s.word, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  if (auto err = s.reset(op, scope, version)) return failed(op, s.deleteCall, err);
  return {};
}

// Parses the import identifier, reads the setting into the resource and names it "%d:%s".
base::Result<sdk::schema::ResourceDataList> importSetting(const AdvancedSetting& s,
                                                          const base::Context& ctx,
                                                          std::shared_ptr<ResourceData> d,
                                                          const std::any& m) {
  auto op = beginOperation(ctx, m, s.importName);
  // An importer reports an error and not diagnostics, so the first summary is passed on, or an
  // empty text when there is none.
  if (!op) {
    auto diags = op.Diagnostics();
    return {{}, base::New(diags.empty() ? std::string() : diags.front().Summary)};
  }
  op.Log().Debug(std::string(s.importLine));
  auto [scope, scope_err] = scopeFromIdentifier(d->Id());
  if (scope_err) return {{}, scope_err};
  auto [version, version_err] = getLatestConfigVersion(ctx, scope.configID, m);
  if (version_err) return {{}, version_err};
  // An import of "42" is renamed "42:" here, even on a row whose create writes "42". Both name the
  // configuration's own level.
  d->SetId(base::Sprintf("%d:%s", scope.configID, scope.policyID));
  FetchedSetting f = s.fetch(op, scope, version, false);
  if (f.err) {
    op.Log().Errorf("calling %s: %s", s.importCall, base::Text(f.err));
    return {{}, f.err};
  }
  // Store failures are the import's error as they are.
  if (auto err = d->Set("config_id", scope.configID)) return {{}, err};
  // Left unset for the configuration's level, so the attribute stays null and matches a
  // configuration that omits it.
  if (!scope.policyID.empty()) {
    if (auto err = d->Set("security_policy_id", scope.policyID)) return {{}, err};
  }
  for (const auto& [key, value] : f.values) {
    if (auto err = d->Set(key, value)) return {{}, err};
  }
  return {{std::move(d)}, nullptr};
}

Diagnostics readSettingData(const AdvancedSetting& s, const base::Context& ctx, ResourceData* d,
                            const std::any& m) {
  auto op = beginOperation(ctx, m, s.dataName);
  if (!op) return op.Diagnostics();
  SettingScope scope;
  if (auto err = korvel::GetValues(d, {{"config_id", scope.configID}})) {
    return sdk::diag::FromErr(err);
  }
  auto [version, version_err] = getLatestConfigVersion(ctx, scope.configID, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  if (s.policy) {
    if (auto err = korvel::GetValues(d, {korvel::Optional("security_policy_id", scope.policyID)})) {
      return sdk::diag::FromErr(err);
    }
  }
  // The last argument asks the row to render the output text as well, which the resource reads
  // leave out.
  FetchedSetting f = s.fetch(op, scope, version, true);
  if (f.err) return failed(op, s.dataCall, f.err);
  if (auto err = korvel::SetValues(d, {{"output_text", f.text}, {"json", f.json}})) {
    return sdk::diag::FromErr(err);
  }
  // Without joinedDataID the identifier is the bare configuration number, even when a policy was
  // read.
  d->SetId(s.joinedDataID ? base::Sprintf("%d:%s", scope.configID, scope.policyID)
                          : base::Sprintf("%d", scope.configID));
  return {};
}

void scopeSchema(const AdvancedSetting& s, std::map<std::string, Schema>& into) {
  into["config_id"] = configIDSchema();
  if (s.policy) {
    into["security_policy_id"] =
        optionalSchema(sdk::schema::TypeString, "Unique identifier of the security policy");
  }
}

}  // namespace

base::error storeUnlessNull(ResourceData* d, std::string_view key, const sdk::schema::Any& value,
                            bool empty) {
  return korvel::StoreUnlessNull(d, key, value, empty);
}

base::Result<PolicyVersionKey> existingPolicyVersion(const base::Context& ctx, ResourceData* d,
                                                     const std::any& m, std::string_view word) {
  // Parsed before the version lookup, so a malformed identifier ends here and cannot cause a clone
  // to be made.
  auto [key, err] = splitPolicyKey(d->Id(), "configID:securityPolicyID");
  if (err) return {{}, err};
  auto [version, version_err] = word.empty()
                                    ? getLatestConfigVersion(ctx, key.configID, m)
                                    : getModifiableConfigVersion(ctx, key.configID, word, m);
  if (version_err) return {{}, version_err};
  PolicyVersionKey out;
  // Assigns the base part, configuration and policy together; the version is filled in next.
  static_cast<PolicyKey&>(out) = key;
  out.version = version;
  return {std::move(out), nullptr};
}

std::shared_ptr<sdk::schema::Resource> policyDataSource(bool withJSON) {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  addDataSourceOutputs(*r, withJSON);
  return r;
}

// Copies out.json as it stands, so it must be called after that is filled; fetchedAnswer makes it
// the last step.
void addAttributeValue(FetchedSetting& out, std::string_view attribute) {
  out.values.emplace_back(std::string(attribute), out.json);
}

// "42" and "42:" both give configuration 42 with an empty policy, "42:pol_1" gives both parts, and
// "42:a:b" is refused because it has three.
base::Result<SettingScope> scopeFromIdentifier(std::string_view id) {
  SettingScope scope;
  if (id.find(':') == std::string_view::npos) {
    auto [config_id, err] = parseIDPart(id);
    if (err) return {{}, err};
    scope.configID = config_id;
    return {scope, nullptr};
  }
  auto [parts, split_err] = splitID(id, 2, "configID:policyID");
  if (split_err) return {{}, split_err};
  auto [config_id, err] = parseIDPart(parts[0]);
  if (err) return {{}, err};
  scope.configID = config_id;
  scope.policyID = parts[1];
  return {scope, nullptr};
}

base::error verifySettingScope(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                               const std::any& meta) {
  // Runs first: a different configuration, or one policy swapped for another, is refused here and
  // does not reach the level comparison below.
  if (auto err = VerifyIDUnchanged(ctx, d, meta)) return err;
  // A new resource has no level to move from, an unchanged policy needs no check, and a planned
  // value that is not yet known cannot be compared.
  if (d->Id().empty() || !d->HasChange("security_policy_id") ||
      !d->NewValueKnown("security_policy_id")) {
    return nullptr;
  }
  // What VerifyIDUnchanged lets through here moves the setting between the configuration and a
  // policy, which the identifier names: an update would write the old level or leave the
  // identifier naming it.
  auto [prior, planned] = d->GetChange("security_policy_id");
  const std::string* old_text = prior.AsString();
  const std::string* new_text = planned.AsString();
  // Null and an empty text both count as no policy, so a change from one to the other does not
  // replace the resource.
  const bool was_policy = old_text && !old_text->empty();
  const bool is_policy = new_text && !new_text->empty();
  if (was_policy != is_policy) return d->ForceNew("security_policy_id");
  return nullptr;
}

std::shared_ptr<sdk::schema::Resource> advancedSettingResource(const AdvancedSetting& setting) {
  // The callbacks copy this pointer and not the row, so the row must outlive the resource. The
  // rows declared in the header are constants at namespace scope and do.
  const AdvancedSetting* s = &setting;
  auto r = std::make_shared<sdk::schema::Resource>();
  scopeSchema(*s, r->Schema);
  s->schema(r->Schema);
  r->CreateContext = [s](const base::Context& ctx, ResourceData* d, const std::any& m) {
    return writeSetting(*s, true, ctx, d, m);
  };
  r->ReadContext = [s](const base::Context& ctx, ResourceData* d, const std::any& m) {
    return readSetting(*s, ctx, d, m);
  };
  r->UpdateContext = [s](const base::Context& ctx, ResourceData* d, const std::any& m) {
    return writeSetting(*s, false, ctx, d, m);
  };
  r->DeleteContext = [s](const base::Context& ctx, ResourceData* d, const std::any& m) {
    return resetSetting(*s, ctx, d, m);
  };
  // A type without a policy has no level to move between, so the identifier check is enough for
  // it.
  r->CustomizeDiff = s->policy ? verifySettingScope : VerifyIDUnchanged;
  if (s->ownImporter) {
    r->Importer = sdk::schema::ResourceImporter{
        .StateContext = [s](const base::Context& ctx, std::shared_ptr<ResourceData> d,
                            const std::any& m) { return importSetting(*s, ctx, std::move(d), m); }};
  } else {
    // Passes the identifier on as typed; the read that follows an import has to get the scope out
    // of it.
    r->Importer =
        sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  }
  return r;
}

std::shared_ptr<sdk::schema::Resource> advancedSettingDataSource(const AdvancedSetting& setting) {
  // Captured by address as in advancedSettingResource, with the same demand on the row's lifetime.
  const AdvancedSetting* s = &setting;
  auto r = std::make_shared<sdk::schema::Resource>();
  scopeSchema(*s, r->Schema);
  addDataSourceOutputs(*r, true);
  r->ReadContext = [s](const base::Context& ctx, ResourceData* d, const std::any& m) {
    return readSettingData(*s, ctx, d, m);
  };
  return r;
}

}  // namespace providers::appsec
