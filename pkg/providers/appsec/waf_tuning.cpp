/*
 * Assigns attributes by name into the schema map of a resource that the caller owns, so a name
 * already present is overwritten and a later assignment wins.
 */
#include "pkg/providers/appsec/waf_tuning.h"

#include <string>

namespace providers::appsec {

using sdk::schema::Schema;

void addPolicyAttributes(sdk::schema::Resource& r) {
  r.Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the security configuration",
  };
  r.Schema["security_policy_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Unique identifier of the security policy",
  };
}

void addComputedText(sdk::schema::Resource& r, std::string_view name,
                     std::string_view description) {
  // Both views are copied into strings, so they need to live just for the call.
  r.Schema[std::string(name)] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = std::string(description),
  };
}

}  // namespace providers::appsec
