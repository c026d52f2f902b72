#include "pkg/providers/networklists/resource_korvel_networklist_subscription.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pkg/common/tf/tf.h"
#include "pkg/providers/networklists/provider.h"
#include "pkg/tools/tools.h"

namespace providers::networklists {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

std::vector<std::string> texts(const Any& v) {
  std::vector<std::string> out;
  if (const AnyList* list = v.AsList()) {
    for (const auto& e : *list) {
      if (const std::string* s = e.AsString()) out.push_back(*s);
    }
  }
  return out;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += " ";
    out += items[i];
  }
  return out;
}

std::vector<std::string> without(const std::vector<std::string>& from,
                                 const std::vector<std::string>& taken) {
  std::vector<std::string> out;
  for (const auto& e : from) {
    if (std::find(taken.begin(), taken.end(), e) == taken.end()) out.push_back(e);
  }
  return out;
}

Diagnostics resourceNetworkListSubscriptionRead(const base::Context& ctx, ResourceData* d,
                                                const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceNetworkListSubscriptionRead");
  if (!op) return op.Diagnostics();
  auto recipients = texts(d->Get("recipients"));
  auto lists = texts(d->Get("network_list"));
  // The listing does not say who is subscribed to what: the read only checks that it answers.
  auto [listing, err] =
      op.API().GetNetworkListSubscription(op.Ctx(), {.Recipients = recipients, .UniqueIds = lists});
  (void)listing;
  if (err) op.Log().Errorf("calling 'getNetworkListSubscription': %s", err);
  d->SetId(subscriptionID(recipients, lists));
  return {};
}

Diagnostics resourceNetworkListSubscriptionUpdate(const base::Context& ctx, ResourceData* d,
                                                  const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceNetworkListSubscriptionUpdate");
  if (!op) return op.Diagnostics();
  auto recipients = texts(d->Get("recipients"));
  auto lists = texts(d->Get("network_list"));

  // A change first takes away what it no longer configures, so that removed recipients stop
  // receiving notices.
  if (!d->IsNewResource()) {
    auto [oldRecipients, newRecipients] = d->GetChange("recipients");
    auto [oldLists, newLists] = d->GetChange("network_list");
    for (const auto& u :
         removedSubscriptions(texts(oldRecipients), texts(oldLists), recipients, lists)) {
      auto [removed, err] = op.API().RemoveNetworkListSubscription(
          op.Ctx(), {.Recipients = u.recipients, .UniqueIds = u.lists});
      (void)removed;
      if (err) {
        op.Log().Errorf("calling 'removeNetworkListSubscription': %s", err);
        d->Partial(true);  // the state keeps what is still subscribed
        return sdk::diag::FromErr(err);
      }
    }
  }
  auto [subscribed, err] = op.API().UpdateNetworkListSubscription(
      op.Ctx(), {.Recipients = recipients, .UniqueIds = lists});
  (void)subscribed;
  if (err) {
    op.Log().Errorf("calling 'updateNetworkListSubscription': %s", err);
    d->Partial(true);
    return sdk::diag::FromErr(err);
  }
  d->SetId(subscriptionID(recipients, lists));
  return resourceNetworkListSubscriptionRead(ctx, d, m);
}

Diagnostics resourceNetworkListSubscriptionDelete(const base::Context& ctx, ResourceData* d,
                                                  const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceNetworkListSubscriptionDelete");
  if (!op) return op.Diagnostics();
  auto [removed, err] = op.API().RemoveNetworkListSubscription(
      op.Ctx(),
      {.Recipients = texts(d->Get("recipients")), .UniqueIds = texts(d->Get("network_list"))});
  (void)removed;
  if (err) return callFailed(op, "calling 'removeNetworkListSubscription': %s", err);
  return {};
}

// The identifier is made from what is subscribed: a change of either list makes another.
base::error plannedID(const base::Context&, sdk::schema::ResourceDiff* d, const std::any&) {
  static const std::vector<std::string> subscribed{"recipients", "network_list"};
  return tf::PlanComputedOnUpdate(*d, subscribed, {"id"});
}

}  // namespace

std::string subscriptionID(const std::vector<std::string>& recipients,
                           const std::vector<std::string>& lists) {
  return tools::GetSHAString(joined(recipients)) + ":" + tools::GetSHAString(joined(lists));
}

std::vector<Unsubscribe> removedSubscriptions(const std::vector<std::string>& oldRecipients,
                                              const std::vector<std::string>& oldLists,
                                              const std::vector<std::string>& newRecipients,
                                              const std::vector<std::string>& newLists) {
  std::vector<Unsubscribe> out;
  std::vector<std::string> goneRecipients = without(oldRecipients, newRecipients);
  if (!goneRecipients.empty() && !oldLists.empty()) out.push_back({goneRecipients, oldLists});
  std::vector<std::string> keptRecipients = without(oldRecipients, goneRecipients);
  std::vector<std::string> goneLists = without(oldLists, newLists);
  if (!keptRecipients.empty() && !goneLists.empty()) out.push_back({keptRecipients, goneLists});
  return out;
}

std::shared_ptr<sdk::schema::Resource> resourceNetworkListSubscription() {
  auto r = std::make_shared<sdk::schema::Resource>();
  for (const char* key : {"recipients", "network_list"}) {
    r->Schema[key] = Schema{
        .Type = sdk::schema::TypeList,
        .Required = true,
        .Elem = sdk::schema::Elem(sdk::schema::TypeString),
    };
  }
  r->CreateContext = resourceNetworkListSubscriptionUpdate;
  r->ReadContext = resourceNetworkListSubscriptionRead;
  r->UpdateContext = resourceNetworkListSubscriptionUpdate;
  r->DeleteContext = resourceNetworkListSubscriptionDelete;
  r->CustomizeDiff = plannedID;
  return r;
}

}  // namespace providers::networklists
