#include "pkg/providers/property/data_korvel_cp_code.h"

#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

std::string withoutPrefix(std::string_view id) {
  if (id.starts_with(CPCodePrefix)) id.remove_prefix(CPCodePrefix.size());
  return std::string(id);
}

base::error setValue(ResourceData* d, std::string_view key, const Any& value) {
  return korvel::SetValuesPlain(d, {{key, value}});
}

// The identifier read from the key, else from the fallback, stored in both.
base::Result<std::string> resolveAndStore(ResourceData* d, std::string_view key,
                                          std::string_view fallback) {
  auto [value, err] = tf::ResolveKeyStringState(d, key, fallback);
  if (err) return {{}, err};
  if (auto set_err = setValue(d, key, value)) return {{}, set_err};
  if (auto set_err = setValue(d, fallback, value)) return {{}, set_err};
  return {std::move(value), nullptr};
}

// One of a pair such as `contract` / `contract_id`; exactly one of the two is configured.
Schema identifier(std::string_view legacy, std::string_view current, bool is_legacy) {
  Schema s{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .ForceNew = true,
      .ExactlyOneOf = {std::string(legacy), std::string(current)},
  };
  if (is_legacy) s.Deprecated = korvel::DeprecatedSettingNotice(legacy);
  return s;
}

}  // namespace

std::string cpCodeText(const vobo::CPCode& c) {
  return base::Sprintf("{ID:%s Name:%s CreatedDate:%s ProductIDs:%v}", c.ID, c.Name, c.CreatedDate,
                       c.ProductIDs);
}

base::Result<vobo::CPCode> findCPCode(const base::Context& ctx, vobo::VOBO& client,
                                      std::string_view name_or_id, std::string_view contract_id,
                                      std::string_view group_id) {
  auto [resp, err] =
      client.GetCPCodes(ctx, vobo::GetCPCodesRequest{.ContractID = std::string(contract_id),
                                                     .GroupID = std::string(group_id)});
  if (err) return {{}, err};

  std::string prefixed = std::string(CPCodePrefix) + std::string(name_or_id);
  for (const auto& c : resp.CPCodes.Items) {
    if (c.ID == name_or_id || c.ID == prefixed || c.Name == name_or_id) return {c, nullptr};
  }
  return {{}, base::Errorf("%w: CP code: %s", ErrCPCodeNotFound, name_or_id)};
}

sdk::diag::Diagnostics dataCPCodeRead(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "dataCPCodeRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Read CP Code");

  auto [name, name_err] = tf::GetStringValue("name", d);
  if (name_err) return sdk::diag::FromErr(name_err);
  auto [group, group_err] = resolveAndStore(d, "group_id", "group");
  if (group_err) return sdk::diag::FromErr(group_err);
  auto [contract, contract_err] = resolveAndStore(d, "contract_id", "contract");
  if (contract_err) return sdk::diag::FromErr(contract_err);

  auto [cp_code, find_err] = findCPCode(ctx, op.API(), name, contract, group);
  if (find_err) return sdk::diag::FromErr(base::Errorf("could not load CP codes: %w", find_err));

  if (auto err = setValue(d, "product_ids", Any(cp_code.ProductIDs))) {
    return sdk::diag::FromErr(err);
  }
  d->SetId(withoutPrefix(cp_code.ID));
  op.Log().Debugf("Read CP Code: %s", cpCodeText(cp_code));
  return {};
}

std::shared_ptr<sdk::schema::Resource> dataSourceCPCode() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["contract"] = identifier("contract", "contract_id", true);
  r->Schema["contract_id"] = identifier("contract", "contract_id", false);
  r->Schema["group"] = identifier("group", "group_id", true);
  r->Schema["group_id"] = identifier("group", "group_id", false);
  r->Schema["product_ids"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->ReadContext = dataCPCodeRead;
  return r;
}

}  // namespace providers::property
