// The name and description of a configuration that Terraform does not otherwise manage; the
// configuration stays when the resource goes.
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

Diagnostics resourceConfigurationRenameRead(const base::Context& ctx, ResourceData* d,
                                            const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceConfigurationRenameRead", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [cfg, err] = op.API().GetConfiguration(ctx, {.ConfigID = config_id});
  if (err) return callFailed(op, "'getConfiguration'", err);
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"config_id", config_id}, {"name", cfg.Name}, {"description", cfg.Description}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

Diagnostics resourceConfigurationRenameCreate(const base::Context& ctx, ResourceData* d,
                                              const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceConfigurationRenameCreate", Entry::In);
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  std::string name, description;
  if (auto err = korvel::GetValues(
          d, {{"config_id", config_id}, {"name", name}, {"description", description}})) {
    return sdk::diag::FromErr(err);
  }

  if (auto diags = updateConfiguration(op, config_id, name, description); !diags.empty()) {
    return diags;
  }
  d->SetId(base::Sprintf("%d", config_id));
  return resourceConfigurationRenameRead(ctx, d, m);
}

Diagnostics resourceConfigurationRenameUpdate(const base::Context& ctx, ResourceData* d,
                                              const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceConfigurationRenameUpdate", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  std::string name, description;
  if (auto err = korvel::GetValues(
          d, {korvel::Optional("name", name), korvel::Optional("description", description)})) {
    return sdk::diag::FromErr(err);
  }

  if (auto diags = updateConfiguration(op, config_id, name, description); !diags.empty()) {
    return diags;
  }
  return resourceConfigurationRenameRead(ctx, d, m);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceConfigurationRename() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the security configuration",
  };
  r->Schema["name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "New name for the security configuration",
  };
  r->Schema["description"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Brief description of the security configuration",
  };
  r->CreateContext = resourceConfigurationRenameCreate;
  r->ReadContext = resourceConfigurationRenameRead;
  r->UpdateContext = resourceConfigurationRenameUpdate;
  // The configuration keeps the name and description last set.
  r->DeleteContext = [](const base::Context&, ResourceData*, const std::any&) -> Diagnostics {
    return {};
  };
  r->CustomizeDiff = VerifyIDUnchanged;
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec
