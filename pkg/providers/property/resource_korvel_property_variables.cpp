/*
 * Keeps a withdrawn resource type declared so that using it ends in an error pointing to the
 * upgrade guide. One function serves create, read, update and delete, and it makes no API call.
 * The schema is still complete, so an old configuration is understood and reaches that message
 * rather than failing on unknown attributes.
 */
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/provider.h"
#include "pkg/providers/property/resource_korvel_property.h"

namespace providers::property {
namespace {

using sdk::schema::Resource;
using sdk::schema::Schema;

const char* const errVariablesRemoved =
    "resource \"korvel_property_variables\" is no longer supported - See Korvel Terraform Upgrade "
    "Guide";

}  // namespace

sdk::diag::Diagnostics resPropVarsOperation(const base::Context& /*ctx*/,
                                            sdk::schema::ResourceData* d, const std::any&) {
  // A resource that is not new and whose `variables` did not change passes without a diagnostic,
  // so merely reading one that is already in the state does not fail.
  if (!d->IsNewResource() && !d->HasChange("variables")) return {};
  return {sdk::diag::NewError(errVariablesRemoved)};
}

std::shared_ptr<Resource> resourcePropertyVariables() {
  // Built from the inside out: `variables` holds `variable` blocks, and these hold the fields
  // below.
  auto variable = std::make_shared<Resource>();
  variable->Schema["name"] =
      Schema{.Type = sdk::schema::TypeString, .Required = true, .ValidateDiagFunc = tf::IsNotBlank};
  variable->Schema["hidden"] = Schema{.Type = sdk::schema::TypeBool, .Required = true};
  variable->Schema["sensitive"] = Schema{.Type = sdk::schema::TypeBool, .Required = true};
  variable->Schema["description"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
  variable->Schema["value"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};

  auto variables = std::make_shared<Resource>();
  variables->Schema["variable"] =
      Schema{.Type = sdk::schema::TypeSet, .Optional = true, .Elem = sdk::schema::Elem(variable)};

  auto r = std::make_shared<Resource>();
  r->Schema["json"] = Schema{.Type = sdk::schema::TypeString,
                             .Computed = true,
                             .Description = "JSON variables representation"};
  r->Schema["variables"] =
      Schema{.Type = sdk::schema::TypeSet,
             .Optional = true,
             .Elem = sdk::schema::Elem(variables),
             .Deprecated = korvel::DeprecatedSettingNotice("korvel_property_variables")};
  r->CreateContext = resPropVarsOperation;
  r->ReadContext = resPropVarsOperation;
  r->UpdateContext = resPropVarsOperation;
  r->DeleteContext = resPropVarsOperation;
  return r;
}

}  // namespace providers::property
