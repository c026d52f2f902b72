// A loopback network list API for the product's tests: lists kept in an ObjectStore, their
// activations (activated after a number of status reads), subscriptions as recipient/list pairs.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"

namespace providers::networklists::testing {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

inline constexpr char kRoot[] = "/network-list/v2";

// Tests drive this from two sides: Install puts the routes on a FakeAPI for the code under test,
// while Seed, SetElements and the Refuse and Set methods shape the state those routes answer from.
// Lists live in lists_, and activations refer to them by id only, so an activation outlives the
// deletion of its list.
class FakeNetworkLists {
 public:
  FakeNetworkLists() : lists_("NL_") {}

  // Besides the stored data this drops the configured refusals and the activation delay, so
  // nothing set up by one test reaches the next. Activation numbers start again at 1000, which
  // lets a test expect exact ids.
  void Reset() {
    std::lock_guard lock(mu_);
    lists_.Clear();
    activations_.clear();
    subscriptions_.clear();
    nextActivation_ = 1000;
    activatedAfter_ = 0;
    refuseActivation_.reset();
    refuseDelete_.reset();
  }

  // A list as another tool would have made it; its identifier.
  std::string Seed(const std::string& name, const std::string& type,
                   std::vector<std::string> elements, const std::string& contract = "",
                   int group = 0) {
    // elementCount has to follow the size of list wherever list is written, since it is stored and
    // not computed on read. Seeding two elements gives elementCount 2 at syncPoint 1.
    nlohmann::json l{
        {"name", name},           {"type", type},    {"description", "seeded"},
        {"list", elements},       {"syncPoint", 1},  {"elementCount", elements.size()},
        {"readOnly", false},      {"shared", false}, {"networkListType", "networkList"},
        {"contractId", contract}, {"groupId", group}};
    std::string id = lists_.Create(l);
    // The id exists only once Create has returned, so the list's own copy of it is written in a
    // second step.
    lists_.Update(id, [&](nlohmann::json& o) { o["uniqueId"] = id; });
    return id;
  }
  std::optional<nlohmann::json> List(const std::string& id) const { return lists_.Get(id); }
  // Imitates an edit made outside the code under test: the sync point rises by one even when the
  // elements are the same, so a seeded list goes from 1 to 2. The result of Update is dropped, so
  // an unknown id is not reported.
  void SetElements(const std::string& id, std::vector<std::string> elements) {
    lists_.Update(id, [&](nlohmann::json& o) {
      o["list"] = elements;
      o["elementCount"] = elements.size();
      o["syncPoint"] = o["syncPoint"].get<int>() + 1;
    });
  }

  // Status reads of a new activation that still show it pending.
  void SetActivatedAfter(int reads) {
    // Each activation copies this number when it is made, so a change here affects later
    // activations only.
    std::lock_guard lock(mu_);
    activatedAfter_ = reads;
  }
  // The refusal stays in force for every later activation request until Reset.
  void RefuseActivations(int status, std::string body) {
    std::lock_guard lock(mu_);
    refuseActivation_ = {status, std::move(body)};
  }
  void RefuseDelete(int status, std::string body) {
    std::lock_guard lock(mu_);
    refuseDelete_ = {status, std::move(body)};
  }
  // (recipient, list) pairs subscribed.
  std::set<std::pair<std::string, std::string>> Subscriptions() const {
    std::lock_guard lock(mu_);
    return subscriptions_;
  }

  // The handlers capture this, so the object must outlive any use of the routes it installs.
  void Install(FakeAPI& api) {
    const std::string lists = std::string(kRoot) + "/network-lists";
    api.Handle(
        "GET", lists, locked([this](const Call&, FakeResponse& out) {
          nlohmann::json all = nlohmann::json::array();
          for (auto& [id, l] : lists_.List()) {
            nlohmann::json s = l;
            // The listing leaves out the elements but keeps elementCount; a client that needs the
            // elements must read the single list.
            s.erase("list");
            all.push_back(s);
          }
          out.JSON(nlohmann::json{
              {"links",
               {{"create", {{"href", std::string(kRoot) + "/network-lists"}, {"method", "POST"}}}}},
              {"networkLists",
               all}}.dump());
        }));
    api.Handle("POST", lists, locked([this](const Call& c, FakeResponse& out) {
                 nlohmann::json body = c.JSON();
                 std::vector<std::string> elements;
                 if (body.contains("list") && body["list"].is_array()) elements = body["list"];
                 // Seed does not take mu_ itself, which is what lets a handler wrapped by locked
                 // call it. Adding a lock_guard on mu_ there would make this path lock the same
                 // non-recursive mutex twice.
                 std::string id = Seed(body.value("name", ""), body.value("type", ""), elements,
                                       body.value("contractId", ""), body.value("groupId", 0));
                 // Seed writes the description "seeded", so the requested one, or empty text, has
                 // to replace it before the answer is built.
                 lists_.Update(id, [&](nlohmann::json& o) {
                   o["description"] = body.value("description", "");
                 });
                 out.JSON(lists_.Get(id)->dump(), 201);
               }));
    api.Handle("GET", lists + "/{id}", locked([this](const Call& c, FakeResponse& out) {
                 auto l = lists_.Get(c.Param("id"));
                 if (!l) return notFound(out, c.Param("id"));
                 out.JSON(l->dump());
               }));
    api.Handle("PUT", lists + "/{id}", locked([this](const Call& c, FakeResponse& out) {
                 nlohmann::json body = c.JSON();
                 bool found = lists_.Update(c.Param("id"), [&](nlohmann::json& o) {
                   o["name"] = body["name"];
                   o["description"] = body["description"];
                   // A missing or null list empties the stored one instead of leaving null in it,
                   // so the count on the next line is taken from an array.
                   o["list"] = body["list"].is_array() ? body["list"] : nlohmann::json::array();
                   o["elementCount"] = o["list"].size();
                   // Each full update moves the sync point on by one, whether or not the elements
                   // differ. The answer below does not carry it, so a client learns the new value
                   // by reading the list again.
                   o["syncPoint"] = o["syncPoint"].get<int>() + 1;
                 });
                 if (!found) return notFound(out, c.Param("id"));
                 out.JSON(R"({"links":{"create":{"href":"/network-list/v2/network-lists",)"
                          R"("method":"POST"}},"networkLists":[]})");
               }));
    api.Handle("DELETE", lists + "/{id}", locked([this](const Call& c, FakeResponse& out) {
                 // Checked before the store is touched, so a refused delete leaves the list in
                 // place, and an unknown id gets the refusal too instead of a 404.
                 if (refuseDelete_) return out.JSON(refuseDelete_->second, refuseDelete_->first);
                 if (!lists_.Delete(c.Param("id"))) return notFound(out, c.Param("id"));
                 out.Status = 204;
               }));
    api.Handle("PUT", lists + "/{id}/details", locked([this](const Call& c, FakeResponse& out) {
                 nlohmann::json body = c.JSON();
                 // Only the name and description change here. The sync point stays as it is,
                 // unlike in the full update, so editing the details does not look like a new
                 // version of the elements.
                 bool found = lists_.Update(c.Param("id"), [&](nlohmann::json& o) {
                   o["name"] = body["name"];
                   o["description"] = body["description"];
                 });
                 if (!found) return notFound(out, c.Param("id"));
                 out.Status = 204;
               }));
    api.Handle("POST", lists + "/{id}/environments/{env}/activate",
               locked([this](const Call& c, FakeResponse& out) {
                 if (refuseActivation_) {
                   return out.JSON(refuseActivation_->second, refuseActivation_->first);
                 }
                 auto l = lists_.Get(c.Param("id"));
                 if (!l) return notFound(out, c.Param("id"));
                 // The number is taken after the refusal and the lookup, so failed requests use
                 // none up: the first activation that succeeds after Reset is 1000.
                 int id = nextActivation_++;
                 // The three values leave status at its default, so a new activation answers
                 // PENDING_ACTIVATION even when the delay is 0.
                 activations_[id] = {c.Param("id"), c.Param("env"), activatedAfter_};
                 out.JSON(statusOf(id, *l).dump());
               }));
    api.Handle("GET", lists + "/{id}/environments/{env}/status",
               locked([this](const Call& c, FakeResponse& out) {
                 auto l = lists_.Get(c.Param("id"));
                 if (!l) return notFound(out, c.Param("id"));
                 // Ids only grow between resets and the map is sorted by them, so walking
                 // backwards meets the newest activation first. With 1000 and 1001 both made for
                 // one list and environment, 1001 is reported. These reads do not use up
                 // pendingReads.
                 for (auto it = activations_.rbegin(); it != activations_.rend(); ++it) {
                   if (it->second.list == c.Param("id") && it->second.env == c.Param("env")) {
                     return out.JSON(statusOf(it->first, *l).dump());
                   }
                 }
                 out.JSON(R"({"activationStatus":"INACTIVE"})");
               }));
    api.Handle(
        "GET", std::string(kRoot) + "/activations/{id}",
        locked([this](const Call& c, FakeResponse& out) {
          // Text that is not a number becomes 0 through atoi, and as ids start at 1000 it ends in
          // the 404 below.
          auto it = activations_.find(std::atoi(c.Param("id").c_str()));
          if (it == activations_.end()) return notFound(out, c.Param("id"));
          // Reads of this route are what move an activation forward. With a delay of 2, the first
          // two reads answer PENDING_ACTIVATION and the third ACTIVATED; with 0 the first read
          // already answers ACTIVATED.
          if (it->second.pendingReads > 0)
            --it->second.pendingReads;
          else
            it->second.status = "ACTIVATED";
          // The list may have been deleted since; the sync point is then given as 0.
          auto l = lists_.Get(it->second.list);
          out.JSON(nlohmann::json{{"activationId", it->first},
                                  {"createDate", "2024-05-01T10:00:00Z"},
                                  {"environment", it->second.env},
                                  {"status", it->second.status},
                                  {"networkList",
                                   {{"uniqueId", it->second.list},
                                    {"syncPoint", l ? (*l)["syncPoint"] : nlohmann::json(0)}}}}
                       .dump());
        }));
    const std::string notifications = std::string(kRoot) + "/notifications";
    api.Handle("POST", notifications + "/subscribe",
               locked([this](const Call& c, FakeResponse& out) {
                 change(c, true);
                 out.Status = 204;
               }));
    api.Handle("POST", notifications + "/unsubscribe",
               locked([this](const Call& c, FakeResponse& out) {
                 change(c, false);
                 out.Status = 204;
               }));
    // The answer is a fixed empty listing whatever has been subscribed; tests look at the pairs
    // through Subscriptions().
    api.Handle("GET", notifications + "/subscriptions", locked([](const Call&, FakeResponse& out) {
                 out.JSON(R"({"links":{"create":{"href":"","method":""}},"networkLists":[]})");
               }));
  }

 private:
  struct Activation {
    std::string list;
    std::string env;
    int pendingReads = 0;
    std::string status = "PENDING_ACTIVATION";
  };

  // The id must be in activations_, since at() throws otherwise; callers pass one just inserted or
  // found. The sync point is the list's current one, not one kept from the time of activation.
  nlohmann::json statusOf(int id, const nlohmann::json& list) const {
    const Activation& a = activations_.at(id);
    return {{"activationId", id},
            {"activationStatus", a.status},
            {"syncPoint", list["syncPoint"]},
            {"uniqueId", a.list}};
  }
  // Applies the change to every recipient and list combination: two recipients and three lists
  // touch six pairs. Because the pairs form a set, subscribing twice keeps one, and removing an
  // absent pair does nothing. A body that is not an object changes nothing, though the route still
  // answers 204.
  void change(const Call& c, bool subscribe) {
    nlohmann::json body = c.JSON();
    if (!body.is_object()) return;
    for (const auto& r : body.value("recipients", nlohmann::json::array())) {
      for (const auto& l : body.value("uniqueIds", nlohmann::json::array())) {
        if (!r.is_string() || !l.is_string()) continue;
        std::pair<std::string, std::string> pair(r.get<std::string>(), l.get<std::string>());
        if (subscribe) {
          subscriptions_.insert(pair);
        } else {
          subscriptions_.erase(pair);
        }
      }
    }
  }
  static void notFound(FakeResponse& out, const std::string& id) {
    out.JSON(session::testing::NotFoundBody("network list " + id + " not found"), 404);
  }
  FakeAPI::RouteHandler locked(FakeAPI::RouteHandler f) {
    return session::testing::Locked(mu_, std::move(f));
  }

  // Guards the activations, subscriptions and configured behaviour. It is mutable so that the
  // const Subscriptions() can lock it.
  mutable std::mutex mu_;
  session::testing::ObjectStore lists_;
  std::map<int, Activation> activations_;
  std::set<std::pair<std::string, std::string>> subscriptions_;
  int nextActivation_ = 1000;
  int activatedAfter_ = 0;
  std::optional<std::pair<int, std::string>> refuseActivation_;
  std::optional<std::pair<int, std::string>> refuseDelete_;
};

}  // namespace providers::networklists::testing
