/*
 * Builds a policy data source from a row of texts and function pointers, and carries out its read.
 * The read renders the configured block to JSON through the row, stores the text under "json" and
 * then derives the identifier from that same text, so equal policies get equal identifiers. A
 * failure at any step returns its diagnostics before the identifier is set.
 */
#include "pkg/providers/imaging/data_korvel_imaging_policy.h"

#include <utility>

#include "base/crypto/crypto.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/imaging/blocks.h"
#include "pkg/providers/imaging/provider.h"

namespace providers::imaging {
namespace {

using sdk::schema::Any;
using sdk::schema::Resource;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// The Go type name of a value that is no block, for "'policy' is of invalid type: %T".
std::string policyElementTypeName(const Any& v) {
  switch (v.kind()) {
    case Any::Kind::Bool:
      return "bool";
    case Any::Kind::Int:
      return "int";
    case Any::Kind::Float:
      return "float64";
    case Any::Kind::String:
      return "string";
    case Any::Kind::List:
      return "[]interface {}";
    case Any::Kind::Set:
      return "*schema.Set";
    default:
      return "<nil>";
  }
}

sdk::diag::Diagnostics readPolicyDataSource(const PolicyDataSource& row, const base::Context& ctx,
                                            ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, row.function);
  if (!op) return op.Diagnostics();
  op.Log().Debug(std::string(row.creating));

  auto [policies, err] = tf::GetListValue("policy", d);
  if (err) return sdk::diag::FromErr(err);
  // Stays as it is when the first element is nil: the writer is not called and the result is an
  // empty object.
  std::string json = "{}";
  const Any& first = policies.front();
  if (first.AsMap()) {
    auto [rendered, renderErr] = row.render(d);
    if (renderErr) return sdk::diag::FromErr(renderErr);
    json = std::move(rendered);
  } else if (!first.IsNil()) {
    // Only a map or nil is accepted as the first element; another kind is refused with its Go type
    // name, such as "[]interface {}" for a list.
    return sdk::diag::Errorf("'policy' is of invalid type: %s", policyElementTypeName(first));
  }
  if (auto setErr = d->Set("json", Any(json))) {
    return sdk::diag::Errorf("%v: %s", tf::ErrValueSetFailed, setErr->Text());
  }
  auto [id, hashErr] = getPolicyJSONHashID(json);
  if (hashErr) {
    return sdk::diag::Errorf("calculating hash ID from policy JSON: %s", hashErr->Text());
  }
  // Set last, after the text is stored and hashed, so a failed read does not assign a new
  // identifier.
  d->SetId(std::move(id));
  return {};
}

}  // namespace

base::Result<std::string> getPolicyJSONHashID(std::string_view json) {
  // The error half is null here; the Result form lets the caller handle hashing like the other
  // steps that can fail.
  return {base::crypto::Sha1Hex(json), nullptr};
}

std::shared_ptr<Resource> policyDataSource(const PolicyDataSource& row) {
  auto r = std::make_shared<Resource>();
  // About forty thousand attributes for an image policy: built when the type is first used.
  r->SchemaFunc = [&row] {
    auto policy = std::make_shared<Resource>();
    policy->Schema = row.policyBlock(policyBlockDepth);
    return std::map<std::string, Schema>{
        {"policy", Schema{.Type = sdk::schema::TypeList,
                          .Required = true,
                          .Description = std::string(row.policyDescription),
                          .Elem = sdk::schema::Elem(std::shared_ptr<const Resource>(policy)),
                          .MaxItems = 1}},
        {"json", Schema{.Type = sdk::schema::TypeString,
                        .Computed = true,
                        .Description = "A JSON encoded policy"}},
    };
  };
  r->ReadContext = [&row](const base::Context& ctx, ResourceData* d, const std::any& m) {
    return readPolicyDataSource(row, ctx, d, m);
  };
  return r;
}

}  // namespace providers::imaging
