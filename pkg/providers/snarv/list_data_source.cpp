/*
 * Turns a ListDataMember into a data source: listDataSource derives the schema from the scope and
 * binds the member to readList. That read fills a ListKey from the attributes, adding the latest
 * version where a configuration is named, passes it to the member's list function and stores the
 * canonical text in json. The identifier comes last, from the key or that text, so a read that
 * fails on the way sets none.
 */
#include "pkg/providers/snarv/list_data_source.h"

#include <memory>

#include "base/fmt/fmt.h"
#include "base/json/canonical.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/tools/tools.h"

namespace providers::snarv {

// These are typed records, not JSON documents, so the member names are spelled out here, and
// CategoryID is rendered as customBotCategoryId. An empty list gives [], an absent one null.
base::json::Value listedItems(
    std::optional<std::vector<::snarv::RecategorizedKorvelDefinedBotResponse>> list) {
  if (!list) return nullptr;
  base::json::Value::Array items;
  items.reserve(list->size());
  for (auto& bot : *list) {
    items.emplace_back(base::json::Value::Object{
        {"botId", std::move(bot.BotID)}, {"customBotCategoryId", std::move(bot.CategoryID)}});
  }
  return items;
}

namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

Diagnostics readList(const ListDataMember& m, const base::Context& ctx, ResourceData* d,
                     const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.name, m.entry);
  if (!op) return op.Diagnostics();
  ListKey k;
  if (m.scope != ListScope::Catalogue) {
    // The report is of no configuration when none is named.
    auto [config, cerr] = m.scope == ListScope::Coverage
                              ? korvel::OrZero(tf::GetIntValue("config_id", d))
                              : tf::GetIntValue("config_id", d);
    if (cerr) return sdk::diag::FromErr(cerr);
    k.ConfigID = config;
  }
  // Shared by two scopes that call it at different points: under Policy a failed version lookup is
  // reported before a missing policy, under PolicyFirst the reverse.
  auto policy = [&]() -> base::error {
    auto [id, err] = tf::GetStringValue("security_policy_id", d);
    k.SecurityPolicyID = std::move(id);
    return err;
  };
  if (m.scope == ListScope::PolicyFirst) {
    if (auto err = policy()) return sdk::diag::FromErr(err);
  }
  // A ConfigID of zero means no configuration: the catalogue scope leaves it so, and no version is
  // looked up.
  if (k.ConfigID != 0) {
    auto [version, verr] = latestVersionLookup(ctx, static_cast<int64_t>(k.ConfigID), meta);
    if (verr) return sdk::diag::FromErr(verr);
    k.Version = version;
  }
  if (m.scope == ListScope::Policy) {
    if (auto err = policy()) return sdk::diag::FromErr(err);
  }
  // An absent or empty filter lists everything.
  auto [filter, ferr] = korvel::OrZero(tf::GetStringValue(m.filter, d));
  if (ferr) return sdk::diag::FromErr(ferr);
  k.Filter = std::move(filter);

  auto [items, err] = m.list(op.API(), ctx, k);
  if (err) return callFailed(op, m.call, err);
  base::json::Value::Object rendered;
  // The key is present even for a null list, as in {"bots":null}.
  rendered.emplace(std::string(m.listKey), std::move(items));
  auto [canonical, terr] = base::json::Canonical(rendered);
  if (terr) return sdk::diag::FromErr(terr);
  // The identifier may hash the stored text: shared, not copied.
  auto shared = std::make_shared<const std::string>(std::move(canonical));
  const std::string& text = *shared;
  if (auto serr = d->Set("json", sdk::schema::Any::SharedString(shared))) {
    return sdk::diag::FromErr(korvel::SetFailed(serr, korvel::SetFailure::Plain));
  }
  switch (m.id) {
    case ListID::Hash:
      // Only the text feeds this identifier, so it changes whenever the rendered list does.
      d->SetId(tools::GetSHAString(text));
      break;
    case ListID::Config:
      d->SetId(base::Sprintf("%d", k.ConfigID));
      break;
    case ListID::ConfigPolicy:
      d->SetId(base::Sprintf("%d:%s", k.ConfigID, k.SecurityPolicyID));
      break;
    case ListID::ConfigAction:
      // Configuration 7 with filter 42 gives "7:42", without a filter "7".
      d->SetId(k.Filter.empty() ? base::Sprintf("%d", k.ConfigID)
                                : base::Sprintf("%d:%s", k.ConfigID, k.Filter));
      break;
    case ListID::ConfigOrHash:
      d->SetId(k.ConfigID != 0 ? base::Sprintf("%d", k.ConfigID) : tools::GetSHAString(text));
      break;
  }
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> listDataSource(const ListDataMember& member) {
  // The read callback keeps this pointer, not a copy, so the member must outlive the resource; the
  // macro passes a static one.
  const ListDataMember* m = &member;
  auto r = std::make_shared<sdk::schema::Resource>();
  if (m->scope != ListScope::Catalogue) {
    r->Schema["config_id"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt,
                                                 .Required = m->scope != ListScope::Coverage,
                                                 .Optional = m->scope == ListScope::Coverage};
  }
  if (m->scope == ListScope::Policy || m->scope == ListScope::PolicyFirst) {
    r->Schema["security_policy_id"] =
        sdk::schema::Schema{.Type = sdk::schema::TypeString, .Required = true};
  }
  r->Schema[std::string(m->filter)] =
      sdk::schema::Schema{.Type = sdk::schema::TypeString, .Optional = true};
  r->Schema["json"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Computed = true};
  r->ReadContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return readList(*m, ctx, d, meta);
  };
  return r;
}

}  // namespace providers::snarv
