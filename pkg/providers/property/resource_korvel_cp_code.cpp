/*
 * Manages a CP code as a Terraform resource: create adopts a match or creates a new one, update
 * renames it, and delete sends no request. Create and a finished update go on to the read
 * function, which refreshes state from the property API. State holds the CP code identifier
 * without its prefix, while contract and group carry theirs. An update writes the name through the
 * CP code API and then polls the property API until the name shows there, so that the read after
 * it does not bring the old name back.
 */
#include "pkg/providers/property/resource_korvel_cp_code.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/property/data_korvel_cp_code.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"
#include "pkg/tools/tools.h"
#include "sdk/values/value.h"

namespace providers::property {

// Registered on the first call and kept by reference, so later calls and the two wait lengths
// below refer to the same wait.
korvel::Wait& cpCodeRenameWait() {
  static korvel::Wait& wait =
      korvel::RegisterWait("property.cp_code_rename", base::time::Minute, base::time::Minute);
  return wait;
}
// Takes the function rather than the wait it returns: constinit demands a constant initialiser,
// and a function's address is one, while the registration runs code.
constinit korvel::WaitLength cpCodeUpdatePollInterval{cpCodeRenameWait,
                                                      korvel::WaitLength::Interval};
constinit korvel::WaitLength cpCodeUpdatePollMinimum{cpCodeRenameWait, korvel::WaitLength::Minimum};
// resourceCPCode() reads this when it builds the resource, so a change counts for resources
// declared afterwards.
base::time::Duration cpCodeUpdateTimeout = base::time::Minute * 30;

namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Kept apart from ErrCPCodeUpdateTimeout because the update turns the time-out into warnings,
// while a cancelled wait has to stay an error.
const base::error errUpdateCancelled =
    base::New("operation cancelled while waiting for CPCode update");

// "cpc_123" gives "123"; an identifier without the prefix comes back unchanged.
std::string cpCodeWithoutPrefix(std::string_view id) {
  if (id.starts_with(CPCodePrefix)) id.remove_prefix(CPCodePrefix.size());
  return std::string(id);
}

// A CP code adopted by its name or identifier may hold another name or product than the
// configuration: the apply answers what the plan knows, and the next read shows the platform's.
Diagnostics keepPlanned(ResourceData* d, std::initializer_list<std::string_view> keys) {
  // By now the read has overwritten the data with the platform's values, so the configured ones
  // have to come from the raw plan. Without a known plan there is nothing to put back.
  const sdk::values::Value plan = d->GetRawPlan();
  if (plan.IsNull() || !plan.IsKnown()) return {};
  for (std::string_view key : keys) {
    const sdk::values::Value* planned = plan.FindAttr(key);
    // A value unknown at plan time stays as the read set it. With `product` configured as
    // "prd_Other" and `product_id` computed, `product` goes back to "prd_Other" and `product_id`
    // keeps the platform's product.
    if (!planned || planned->IsNull() || !planned->IsKnown()) continue;
    if (auto err = korvel::SetValuesPlain(d, {{key, Any(planned->AsString())}})) {
      return sdk::diag::FromErr(err);
    }
  }
  return {};
}

}  // namespace

std::pair<std::string, std::string> getContractIDAndGroupID(ResourceData* d) {
  return {korvel::IdentifierPairValue(d, "contract_id", "contract", ContractPrefix),
          korvel::IdentifierPairValue(d, "group_id", "group", GroupPrefix)};
}

base::Result<std::string> createCPCode(const base::Context& ctx, vobo::VOBO& client,
                                       std::string_view name, std::string_view product_id,
                                       std::string_view contract_id, std::string_view group_id) {
  auto [resp, err] = client.CreateCPCode(
      ctx, vobo::CreateCPCodeRequest{
               .ContractID = std::string(contract_id),
               .GroupID = std::string(group_id),
               .CPCode = {.ProductID = std::string(product_id), .CPCodeName = std::string(name)},
           });
  if (err) return {{}, err};
  // The identifier goes out as the client gave it; the caller cuts the prefix before storing it.
  return {resp.CPCodeID, nullptr};
}

// Goes through the whole list instead of stopping at the first hit, so a plan that changes
// group_id and product_id gets two errors, in this order. An empty result lets the rename go
// ahead.
Diagnostics checkImmutableChanged(ResourceData* d) {
  Diagnostics diags;
  for (const char* key :
       {"contract", "contract_id", "group", "group_id", "product", "product_id"}) {
    if (d->HasChange(key)) {
      diags.Append(sdk::diag::NewError(base::Sprintf(
          "cp code attribute '%s' cannot be changed after creation (immutable)", key)));
    }
  }
  return diags;
}

base::error waitForCPCodeNameUpdate(const base::Context& ctx, vobo::VOBO& client,
                                    std::string_view contract_id, std::string_view group_id,
                                    std::string_view cp_code_id, std::string_view name) {
  // How the wait ends with the context. A poll that fails because the context ended counts as
  // that end, not as a failed read: the rename has been sent either way.
  const korvel::PollEnded ended = korvel::PollEnd(ErrCPCodeUpdateTimeout, errUpdateCancelled,
                                                  "cp code update context terminated: %w");
  vobo::GetCPCodeRequest req{.CPCodeID = std::string(cp_code_id),
                             .ContractID = std::string(contract_id),
                             .GroupID = std::string(group_id)};
  auto read = [&]() -> base::Result<vobo::GetCPCodesResponse> {
    auto result = client.GetCPCode(ctx, req);
    if (result.err) {
      // Asks the context, not the error: a request cut off by the deadline may fail with a
      // transport error. Returned as it is, that would not match ErrCPCodeUpdateTimeout, and the
      // update would fail where it should warn.
      if (auto ctx_err = ctx.Err()) return {{}, ended(ctx_err)};
    }
    return result;
  };
  // Just the error is passed on, as the caller reads the CP code again afterwards. The lambda
  // holds the name as a view, so the caller's string must live until the poll ends.
  return korvel::Poll<vobo::GetCPCodesResponse>(
             ctx, cpCodeRenameWait(), read,
             [name](const vobo::GetCPCodesResponse& r) { return r.CPCode.Name == name; }, ended)
      .err;
}

// Looks for a match first because destroy leaves the CP code on the platform: an apply after a
// destroy picks the old one up again instead of adding a second with the same name.
Diagnostics resourceCPCodeCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceCPCodeCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating CP Code");

  std::string name = korvel::StringAt(d, "name");
  std::string product = korvel::IdentifierPairValue(d, "product_id", "product", ProductPrefix);
  auto [contract, group] = getContractIDAndGroupID(d);

  auto [found, find_err] = findCPCode(ctx, op.API(), name, contract, group);
  if (find_err) {
    // Creation follows the not-found error alone. After another failure a match may well exist,
    // and creating then could leave a duplicate.
    if (!base::Is(find_err, ErrCPCodeNotFound)) {
      return sdk::diag::Errorf("%s: %s", ErrCPCodeLookup->Text(), find_err->Text());
    }
    auto [created, create_err] = createCPCode(ctx, op.API(), name, product, contract, group);
    if (create_err) return sdk::diag::FromErr(create_err);
    // Must come before the read, which takes the identifier from the data. It also means that a
    // failed read does not lose track of the CP code just created.
    d->SetId(cpCodeWithoutPrefix(created));
    return resourceCPCodeRead(ctx, d, m);
  }
  d->SetId(cpCodeWithoutPrefix(found.ID));
  Diagnostics diags = resourceCPCodeRead(ctx, d, m);
  if (diags.HasError()) return diags;
  // Comes after the read, which would overwrite the values otherwise. Both product spellings are
  // named because the configuration may use either. Contract and group are not, since the read
  // takes those from the data itself.
  if (Diagnostics kept = keepPlanned(d, {"name", "product", "product_id"}); kept.HasError()) {
    return kept;
  }
  return diags;
}

Diagnostics resourceCPCodeRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceCPCodeRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Read CP Code");

  auto [contract, group] = getContractIDAndGroupID(d);
  // Both spellings get the same value, so the counterpart of the one the configuration uses is
  // filled in state too.
  if (auto err = korvel::SetValuesPlain(d, {{"group_id", group},
                                            {"group", group},
                                            {"contract_id", contract},
                                            {"contract", contract}})) {
    return sdk::diag::FromErr(err);
  }

  auto [resp, err] = op.API().GetCPCode(
      ctx, vobo::GetCPCodeRequest{.CPCodeID = d->Id(), .ContractID = contract, .GroupID = group});
  if (err) return sdk::diag::FromErr(err);
  const vobo::CPCode& cp_code = resp.CPCode;

  if (auto set_err = korvel::SetValuesPlain(d, {{"name", cp_code.Name}}))
    return sdk::diag::FromErr(set_err);
  // Without a product there is nothing to store, and front() below needs a non-empty list.
  if (cp_code.ProductIDs.empty()) {
    return sdk::diag::Errorf("Couldn't find product id on the CP Code");
  }
  // A CP code can list several products; the first one stands for the resource. One with
  // "prd_Fresca" and "prd_Site_Accel" is stored as "prd_Fresca".
  const std::string& product = cp_code.ProductIDs.front();
  if (auto set_err = korvel::SetValuesPlain(d, {{"product", product}, {"product_id", product}})) {
    return sdk::diag::FromErr(set_err);
  }
  op.Log().Debugf("Read CP Code: %s", cpCodeText(cp_code));
  return {};
}

Diagnostics resourceCPCodeUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceCPCodeUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Update CP Code");

  // Comes before the first request, so a rename planned together with a forbidden change is not
  // sent either. Partial(true) makes the framework keep the prior state; without it the refused
  // values would be saved as if applied.
  if (Diagnostics immutable = checkImmutableChanged(d); !immutable.empty()) {
    d->Partial(true);
    return immutable;
  }
  auto [contract, group] = getContractIDAndGroupID(d);

  // The detail and update calls take the identifier as a number, while the property API's read
  // takes the text from the data.
  auto [number, parse_err] = tools::GetIntID(d->Id(), CPCodePrefix);
  if (parse_err) return sdk::diag::FromErr(parse_err);
  auto [name, name_err] = tf::GetStringValue("name", d);
  if (name_err) return sdk::diag::FromErr(name_err);

  auto [detail, detail_err] = op.API().GetCPCodeDetail(ctx, number);
  if (detail_err) return sdk::diag::FromErr(detail_err);
  // Only the name changes; everything else goes back as read.
  auto [updated, update_err] =
      op.API().UpdateCPCode(ctx, vobo::UpdateCPCodeRequest{
                                     .ID = detail.ID,
                                     .Name = name,
                                     .Purgeable = detail.Purgeable,
                                     .OverrideTimeZone = detail.OverrideTimeZone,
                                     .Contracts = detail.Contracts,
                                     .Products = detail.Products,
                                 });
  if (update_err) return sdk::diag::FromErr(update_err);

  if (auto wait_err = waitForCPCodeNameUpdate(ctx, op.API(), contract, group, d->Id(), name)) {
    // The rename was accepted and is just not visible yet, so this is no failure. Warnings without
    // an error let the planned name stay in state. The read is left out here because it could
    // still return the old name.
    if (base::Is(wait_err, ErrCPCodeUpdateTimeout)) {
      return Diagnostics{
          sdk::diag::NewWarning(wait_err->Text()),
          sdk::diag::NewWarning("Resource has been updated, but the change is still ongoing on the "
                                "server"),
      };
    }
    return sdk::diag::FromErr(wait_err);
  }
  return resourceCPCodeRead(ctx, d, m);
}

base::Result<sdk::schema::ResourceDataList> resourceCPCodeImport(const base::Context& ctx,
                                                                 std::shared_ptr<ResourceData> d,
                                                                 const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceCPCodeImport");
  if (!op) return {{}, op.Err()};
  op.Log().Debug("Import CP Code");

  std::string import_id = d->Id();
  std::vector<std::string> parts = korvel::SplitID(import_id, ',');
  // Further parts are accepted and ignored: "123,ctr_1-AB,grp_99,x" imports like its first three
  // parts.
  if (parts.size() < 3) {
    return {{},
            base::Errorf("comma-separated list of CP code ID, contract ID and group ID has to be "
                         "supplied in import: %s",
                         import_id)};
  }
  if (parts[0].empty()) return {{}, base::New("CP Code is a mandatory parameter")};
  std::string contract = tools::AddPrefix(parts[1], ContractPrefix);
  std::string group = tools::AddPrefix(parts[2], GroupPrefix);

  auto [resp, err] = op.API().GetCPCode(
      ctx, vobo::GetCPCodeRequest{.CPCodeID = parts[0], .ContractID = contract, .GroupID = group});
  if (err) return {{}, err};
  const vobo::CPCode& cp_code = resp.CPCode;

  // Sets the `_id` spellings of contract and group; the read that Terraform runs after an import
  // fills in `contract` and `group`.
  if (auto set_err = korvel::SetValues(
          d.get(), {{"name", cp_code.Name}, {"contract_id", contract}, {"group_id", group}})) {
    return {{}, set_err};
  }
  if (cp_code.ProductIDs.empty()) {
    return {{}, base::New("could not find product id on the CP Code")};
  }
  const std::string& product = cp_code.ProductIDs.front();
  if (auto set_err = korvel::SetValues(d.get(), {{"product_id", product}, {"product", product}})) {
    return {{}, set_err};
  }
  // Taken from the answer, not from the import text, so "cpc_123" and "123" both end up as "123".
  d->SetId(cpCodeWithoutPrefix(cp_code.ID));
  op.Log().Debugf("Import CP Code: %s", cpCodeText(cp_code));
  return {{d}, nullptr};
}

std::shared_ptr<sdk::schema::Resource> resourceCPCode() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["contract"] = korvel::IdentifierSchema(ContractPrefix, {}, "contract");
  r->Schema["contract_id"] = korvel::IdentifierSchema(ContractPrefix, {"contract_id", "contract"});
  r->Schema["group"] = korvel::IdentifierSchema(GroupPrefix, {}, "group");
  r->Schema["group_id"] = korvel::IdentifierSchema(GroupPrefix, {"group_id", "group"});
  r->Schema["product"] = korvel::IdentifierSchema(ProductPrefix, {}, "product");
  // The framework counts the declaring attribute too: exactly one of the pair.
  r->Schema["product_id"] = korvel::IdentifierSchema(ProductPrefix, {"product"});
  r->CreateContext = resourceCPCodeCreate;
  r->ReadContext = resourceCPCodeRead;
  // Serves the name alone. A changed contract, group or product does not force a replacement but
  // arrives here, where checkImmutableChanged refuses it.
  r->UpdateContext = resourceCPCodeUpdate;
  // The CP code stays on the platform; the framework drops it from state.
  r->DeleteContext = [](const base::Context&, ResourceData*, const std::any&) -> Diagnostics {
    return {};
  };
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceCPCodeImport};
  // The update is the operation that waits, so it gets a time-out of its own; a `timeouts` block
  // in the configuration can replace it.
  r->Timeouts = sdk::schema::ResourceTimeout{.Update = cpCodeUpdateTimeout};
  return r;
}

}  // namespace providers::property
