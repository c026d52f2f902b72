/*
 * Builds schema attributes from one base that sets type and description, on which each public
 * helper sets a single flag: required, optional or computed. The named helpers for IDs, texts and
 * flags fix the type and delegate to these, and the add functions store the result in a resource's
 * schema map.
 */
#include "pkg/providers/appsec/attributes.h"

#include <string>

namespace providers::appsec {

using sdk::schema::Schema;

namespace {

Schema attribute(sdk::schema::ValueType type, std::string_view description) {
  Schema s{.Type = type, .Description = std::string(description)};
  // Collections need an element type; here it is text, so a list of anything else cannot be built
  // through these helpers.
  if (type == sdk::schema::TypeSet || type == sdk::schema::TypeList) {
    s.Elem = sdk::schema::Elem(sdk::schema::TypeString);
  }
  return s;
}

}  // namespace

Schema requiredSchema(sdk::schema::ValueType type, std::string_view description) {
  Schema s = attribute(type, description);
  s.Required = true;
  return s;
}

Schema optionalSchema(sdk::schema::ValueType type, std::string_view description) {
  Schema s = attribute(type, description);
  s.Optional = true;
  return s;
}

Schema computedSchema(sdk::schema::ValueType type, std::string_view description) {
  Schema s = attribute(type, description);
  s.Computed = true;
  return s;
}

Schema configIDSchema(std::string_view description) {
  return requiredSchema(sdk::schema::TypeInt, description);
}

Schema policyIDSchema(std::string_view description) {
  return requiredSchema(sdk::schema::TypeString, description);
}

// Assigns by key, so an attribute already declared under either name is replaced.
void addPolicyAttributes(sdk::schema::Resource& r) {
  r.Schema["config_id"] = configIDSchema();
  r.Schema["security_policy_id"] = policyIDSchema();
}

Schema computedText(std::string_view description) {
  return computedSchema(sdk::schema::TypeString, description);
}

Schema computedBool(std::string_view description) {
  return computedSchema(sdk::schema::TypeBool, description);
}

void addComputedText(sdk::schema::Resource& r, std::string_view name,
                     std::string_view description) {
  r.Schema[std::string(name)] = computedText(description);
}

}  // namespace providers::appsec
