#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

// The list has no natural key of its own.
constexpr std::string_view ruleFormatsID = "rule_format";

sdk::diag::Diagnostics dataPropertyRuleFormatsRead(const base::Context& ctx,
                                                   sdk::schema::ResourceData* d,
                                                   const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertyRuleFormatsRead");
  if (!op) return op.Diagnostics();

  op.Log().Debug("read property rule formats");
  auto [formats, err] = op.API().GetRuleFormats(ctx);
  if (err) return sdk::diag::FromErr(err);
  if (formats.RuleFormats.Items.empty()) return sdk::diag::Errorf("%v", ErrNoRuleFormats);

  if (auto set_err = d->Set("rule_format", Any(formats.RuleFormats.Items))) {
    return sdk::diag::FromErr(set_err);
  }
  d->SetId(std::string(ruleFormatsID));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyRuleFormats() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["rule_format"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->ReadContext = dataPropertyRuleFormatsRead;
  return r;
}

}  // namespace providers::property
