/*
 * Carries the three kinds of nested blocks between the resource data and a gtm::Property. On the
 * way out, the populate...Object functions walk the blocks in order and replace the record's whole
 * list. On the way back, the populateTerraform...State functions pass the held blocks and the
 * record's entries through mergeBlocks, turn unwritten zeros into nulls with restoreNulls, and
 * store the result last, because both earlier steps still read the held blocks from the resource
 * data. The schema at the end declares the same attributes these functions copy by name, and hangs
 * an order-free comparison on the traffic targets.
 */
#include "pkg/providers/zdr/property_blocks.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <set>
#include <system_error>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/zdr/fields.h"

namespace providers::zdr {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

namespace {

using LT = gtm::LivenessTest;

// Every liveness-test attribute but the headers, in the order the record lists them.
constexpr BlockField<LT> kLivenessFields[] = {
    {"name", &LT::Name},
    {"error_penalty", &LT::ErrorPenalty},
    {"peer_certificate_verification", &LT::PeerCertificateVerification},
    {"test_interval", &LT::TestInterval},
    {"test_object", &LT::TestObject},
    {"request_string", &LT::RequestString},
    {"response_string", &LT::ResponseString},
    {"http_error3xx", &LT::HttpError3xx},
    {"http_error4xx", &LT::HttpError4xx},
    {"http_error5xx", &LT::HttpError5xx},
    {"disabled", &LT::Disabled},
    {"test_object_protocol", &LT::TestObjectProtocol},
    {"test_object_password", &LT::TestObjectPassword},
    {"test_object_port", &LT::TestObjectPort},
    {"ssl_client_private_key", &LT::SslClientPrivateKey},
    {"ssl_client_certificate", &LT::SslClientCertificate},
    {"disable_nonstandard_port_warning", &LT::DisableNonstandardPortWarning},
    {"test_object_username", &LT::TestObjectUsername},
    {"test_timeout", &LT::TestTimeout},
    {"timeout_penalty", &LT::TimeoutPenalty},
    {"answers_required", &LT::AnswersRequired},
    {"resource_type", &LT::ResourceType},
    {"recursion_requested", &LT::RecursionRequested},
};

// Takes a set or a list, so it serves both `servers` and `rdata`. List elements that are not texts
// are skipped, and a value of any other kind gives an empty vector.
std::vector<std::string> textsIn(const Any& v) {
  if (const auto* set = v.AsSet()) return tf::SetToStringSlice(*set);
  std::vector<std::string> out;
  if (const auto* list = v.AsList()) {
    for (const auto& e : *list) {
      if (const auto* s = e.AsString()) out.push_back(*s);
    }
  }
  return out;
}

// The pointer leads into the block itself, so it holds only as long as the block lives and the
// entry stays in it. Null means the key is absent, which intIn and textIn cannot tell from a zero
// value.
const Any* member(const AnyMap& block, const char* key) {
  auto it = block.find(key);
  return it == block.end() ? nullptr : &it->second;
}

// An absent key, a value that is not an integer and a stored 0 all come back as 0. Callers that
// must tell them apart go through member.
int64_t intIn(const AnyMap& block, const char* key) {
  const Any* v = member(block, key);
  const int64_t* n = v ? v->AsInt() : nullptr;
  return n ? *n : 0;
}

std::string textIn(const AnyMap& block, const char* key) {
  const Any* v = member(block, key);
  const std::string* s = v ? v->AsString() : nullptr;
  return s ? *s : "";
}

// The one merge of the three kinds: each held block takes the platform's entry of its key; a
// block without one stays as it is; entries only the platform has follow.
template <class Item>
AnyList mergeBlocks(const AnyList& held, const std::vector<Item>& items,
                    const std::function<std::string(const AnyMap&)>& blockKey,
                    const std::function<std::string(const Item&)>& itemKey,
                    const std::function<void(AnyMap&, const Item&, bool found)>& fill,
                    const std::function<void(const AnyMap&)>& notFound,
                    const std::function<void(const Item&)>& appended) {
  // The index points into `items`, which must therefore stay unchanged until the merge is done.
  // When two items share a key, the later one overwrites the earlier, and only the later can be
  // merged or appended.
  std::map<std::string, const Item*> index;
  for (const auto& item : items) index[itemKey(item)] = &item;
  AnyList out;
  for (const auto& b : held) {
    const AnyMap* block = b.AsMap();
    if (!block) continue;
    // Starting from a copy of the held block keeps the attributes that `fill` does not set, such
    // as the `name` of a traffic target.
    AnyMap merged = *block;
    auto it = index.find(blockKey(*block));
    if (it == index.end()) {
      notFound(*block);
    } else {
      fill(merged, *it->second, true);
      // A used entry leaves the index, so it is not appended again below. A second held block with
      // the same key then finds nothing and stays as it was written.
      index.erase(it);
    }
    out.emplace_back(std::move(merged));
  }
  // In the platform's order, so that reads agree with each other.
  for (const auto& item : items) {
    // Only entries still in the index are new. With blocks 3132, 3131 held and 3131, 3132, 3133
    // read, the first loop gives 3132, 3131 and this one adds 3133. The address check passes over
    // an item whose key a later item took.
    auto it = index.find(itemKey(item));
    if (it == index.end() || it->second != &item) continue;
    appended(item);
    AnyMap block;
    fill(block, item, false);
    out.emplace_back(std::move(block));
  }
  return out;
}

}  // namespace

// Runs on the merged list before it is stored, and changes only attributes whose value is zero. It
// relies on mergeBlocks putting the held blocks first, since it pairs blocks with their source by
// position.
void restoreNulls(ResourceData* d, std::string_view key, AnyList& blocks, size_t held) {
  // During an apply the plan is what the result must agree with; the prior state stands in when
  // there is no plan. If neither gives a known list, `list` or `was` stays null and every zero is
  // treated as unwritten.
  sdk::values::Value from = d->GetRawPlan();
  if (from.IsNull()) from = d->GetRawState();
  const sdk::values::Value* list = from.IsNull() || !from.IsKnown() ? nullptr : from.FindAttr(key);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const AnyMap* block = blocks[i].AsMap();
    if (!block) continue;
    const sdk::values::Value* was = nullptr;
    // Blocks from position `held` on were appended from the platform and have no counterpart, so
    // `was` stays null for them even if the source list is longer.
    if (i < held && list && list->IsKnown() && !list->IsNull()) {
      was = list->FindIndex(static_cast<int64_t>(i));
    }
    // AsMap gives read-only access, so the changes are made on a copy that replaces the block at
    // the end.
    AnyMap kept = *block;
    for (auto& [name, value] : kept) {
      // Values other than zero pass untouched, and so does a zero that KeptOnImport claims, which
      // is then stored as the platform reported it.
      if (!korvel::IsZeroValue(value) || korvel::KeptOnImport(d, value)) continue;
      const sdk::values::Value* attr = was && !was->IsNull() ? was->FindAttr(name) : nullptr;
      // If the platform reports a weight of 0 and the source block has no weight, the attribute
      // becomes null; if the source block says `weight = 0`, the 0 stays. Without this step an
      // attribute left out would come back as a written zero.
      if (!attr || attr->IsNull()) value = Any();
    }
    blocks[i] = Any(std::move(kept));
  }
}

// Returns a copy, so the caller can go on using the blocks after it stores new ones under the same
// key.
AnyList blocksOf(ResourceData* d, std::string_view key) {
  Any v = d->Get(key);
  if (const auto* list = v.AsList()) return *list;
  return {};
}

// The text must be made from the float, not the double: to_chars then needs only the digits that
// tell one float from its neighbours. For 0.1 the float is about 0.100000001490116, its shortest
// text is "0.1", and reading that back as a double gives 0.1.
double float32Decimal(double v) {
  const float f = static_cast<float>(v);
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  // If the text cannot be made, the plainly widened float is returned, which is the same 32-bit
  // value with its longer decimal.
  if (ec != std::errc()) return static_cast<double>(f);
  double out = 0;
  std::from_chars(buf, end, out);
  return out;
}

// Each record starts from NewTrafficTarget and is then overwritten with what the block holds. An
// empty list is worth a warning but is still assigned.
void populateTrafficTargetObject(const Operation& op, ResourceData* d, gtm::Property& prop) {
  auto log = op.Meta().Log(LogTag, "populateTrafficTargetObject");
  AnyList blocks = blocksOf(d, "traffic_target");
  if (blocks.empty()) log.Warnf("traffic_target not set in ResourceData: %s", "no blocks");
  std::vector<gtm::TrafficTarget> targets;
  for (const auto& b : blocks) {
    const AnyMap* block = b.AsMap();
    if (!block) continue;
    gtm::TrafficTarget t = op.API().NewTrafficTarget(op.Ctx());
    if (auto [id, err] = int32Of("datacenter_id", intIn(*block, "datacenter_id")); !err) {
      t.DatacenterId = id;
    }
    // The tests are on the pointers, so a written false or 0 reaches the record. Only an absent or
    // wrongly typed value leaves what NewTrafficTarget set.
    if (const Any* v = member(*block, "enabled"); v && v->AsBool()) t.Enabled = *v->AsBool();
    if (const Any* v = member(*block, "weight"); v && v->AsFloat()) t.Weight = *v->AsFloat();
    // Unlike the two attributes above, this one is always assigned: a block without it gives the
    // empty text.
    t.HandoutCName = textIn(*block, "handout_cname");
    if (const Any* v = member(*block, "servers")) t.Servers = textsIn(*v);
    targets.push_back(std::move(t));
  }
  prop.TrafficTargets = std::move(targets);
}

void populateStaticRRSetObject(const Operation& op, ResourceData* d, gtm::Property& prop) {
  std::vector<gtm::StaticRRSet> sets;
  for (const auto& b : blocksOf(d, "static_rr_set")) {
    const AnyMap* block = b.AsMap();
    if (!block) continue;
    gtm::StaticRRSet s = op.API().NewStaticRRSet(op.Ctx());
    // A block without `ttl` sends 0, because intIn does not tell the two apart.
    if (auto [ttl, err] = int32Of("ttl", intIn(*block, "ttl")); !err) s.TTL = ttl;
    s.Type = textIn(*block, "type");
    // `rdata` is a list in the schema, so its texts go out in the order they were written.
    if (const Any* v = member(*block, "rdata")) s.Rdata = textsIn(*v);
    sets.push_back(std::move(s));
  }
  prop.StaticRRSets = std::move(sets);
}

void populateLivenessTestObject(const Operation& op, ResourceData* d, gtm::Property& prop) {
  std::vector<gtm::LivenessTest> tests;
  for (const auto& b : blocksOf(d, "liveness_test")) {
    const AnyMap* block = b.AsMap();
    if (!block) continue;
    // The name and protocol given here, and the two zeros, are only a start: the table-driven copy
    // that follows works on the same record.
    gtm::LivenessTest t = op.API().NewLivenessTest(op.Ctx(), textIn(*block, "name"),
                                                   textIn(*block, "test_object_protocol"), 0, 0);
    // The field table leaves out the headers, which are a list of blocks of their own and are
    // copied by hand below.
    blockToRecord<LT>(*block, t, kLivenessFields);
    // Must come after the table copy, which sets the time-out from the block. The read side
    // applies the same rounding, so a configured 0.1 compares equal after a round trip.
    t.TestTimeout = float32Decimal(t.TestTimeout);
    if (const Any* v = member(*block, "http_header"); v && v->AsList()) {
      for (const auto& h : *v->AsList()) {
        const AnyMap* header = h.AsMap();
        if (!header) continue;
        gtm::HttpHeader hh = t.NewHttpHeader();
        hh.Name = textIn(*header, "name");
        hh.Value = textIn(*header, "value");
        t.HttpHeaders.push_back(std::move(hh));
      }
    }
    tests.push_back(std::move(t));
  }
  prop.LivenessTests = std::move(tests);
}

void populateTerraformTrafficTargetState(const Operation& op, ResourceData* d,
                                         const gtm::Property& prop) {
  auto log = op.Meta().Log(LogTag, "populateTerraformTrafficTargetState");
  // Blocks are matched by datacenter id in text form, so a target keeps its configured place
  // however the platform orders them. A held block the platform no longer returns is logged and
  // kept.
  AnyList merged = mergeBlocks<gtm::TrafficTarget>(
      blocksOf(d, "traffic_target"), prop.TrafficTargets,
      [](const AnyMap& b) { return std::to_string(intIn(b, "datacenter_id")); },
      [](const gtm::TrafficTarget& t) { return std::to_string(t.DatacenterId); },
      [](AnyMap& b, const gtm::TrafficTarget& t, bool) {
        b["datacenter_id"] = Any(t.DatacenterId);
        b["enabled"] = Any(t.Enabled);
        b["weight"] = Any(t.Weight);
        b["handout_cname"] = Any(t.HandoutCName);
        b["servers"] = Any(t.Servers);
      },
      [&](const AnyMap& b) {
        log.Warnf("Property TrafficTarget %d NOT FOUND in returned ZDR Object",
                  intIn(b, "datacenter_id"));
      },
      [&](const gtm::TrafficTarget& t) {
        log.Debugf("Property TrafficObject NEW State Object: %d", t.DatacenterId);
      });
  // The resource data still holds the old blocks here, so the size counts exactly those that were
  // merged first. After the store below it would count the appended ones too.
  restoreNulls(d, "traffic_target", merged, blocksOf(d, "traffic_target").size());
  (void)korvel::StoreUnlessNull(d, "traffic_target",
                                Any(std::move(merged)));  // a failed store is passed over
}

void populateTerraformStaticRRSetState(const Operation& op, ResourceData* d,
                                       const gtm::Property& prop) {
  auto log = op.Meta().Log(LogTag, "populateTerraformStaticRRSetState");
  // Keeps the debug line about appended entries to one, however many there are.
  bool announced = false;
  AnyList merged = mergeBlocks<gtm::StaticRRSet>(
      blocksOf(d, "static_rr_set"), prop.StaticRRSets,
      [](const AnyMap& b) { return textIn(b, "type"); },
      [](const gtm::StaticRRSet& s) { return s.Type; },
      [&](AnyMap& b, const gtm::StaticRRSet& s, bool found) {
        b["type"] = Any(s.Type);
        b["ttl"] = Any(s.TTL);
        AnyList held;
        // The held `rdata` has to be read before the assignment below replaces it. Only a matched
        // block has an order to preserve; an appended one takes the platform's texts as they come.
        if (const Any* v = member(b, "rdata"); found && v && v->AsList()) held = *v->AsList();
        // With "b", "a" held and "a", "b", "c" read, the result is "b", "a", "c": the configured
        // order survives and the new text goes to the end.
        b["rdata"] = found ? Any(reconcileTerraformLists(
                                 held, convertStringToInterfaceList(s.Rdata, op.Meta()), op.Meta()))
                           : Any(s.Rdata);
      },
      [&](const AnyMap& b) {
        log.Warnf("Property StaticRRSet %s NOT FOUND in returned ZDR Object", textIn(b, "type"));
      },
      [&](const gtm::StaticRRSet&) {
        if (!announced) log.Debug("Property StaticRRSet objects left...");
        announced = true;
      });
  restoreNulls(d, "static_rr_set", merged, blocksOf(d, "static_rr_set").size());
  (void)korvel::StoreUnlessNull(d, "static_rr_set",
                                Any(std::move(merged)));  // a failed store is passed over
}

void populateTerraformLivenessTestState(const Operation& op, ResourceData* d,
                                        const gtm::Property& prop) {
  auto log = op.Meta().Log(LogTag, "populateTerraformLivenessTestState");
  bool announced = false;
  AnyList merged = mergeBlocks<gtm::LivenessTest>(
      blocksOf(d, "liveness_test"), prop.LivenessTests,
      [](const AnyMap& b) { return textIn(b, "name"); },
      [](const gtm::LivenessTest& t) { return t.Name; },
      [](AnyMap& b, const gtm::LivenessTest& t, bool) {
        // The record is const and its time-out needs rounding, so the fields are copied out of an
        // adjusted duplicate. Otherwise a 0.1 could show up in the state as 0.10000000149011612.
        gtm::LivenessTest shown = t;
        shown.TestTimeout = float32Decimal(t.TestTimeout);
        recordToBlock<LT>(shown, b, kLivenessFields);
        // The headers are rebuilt whole from the record, in its order; unlike `rdata`, they are
        // not reconciled with those the block held.
        AnyList headers;
        for (const auto& h : t.HttpHeaders) {
          headers.emplace_back(AnyMap{{"name", Any(h.Name)}, {"value", Any(h.Value)}});
        }
        b["http_header"] = Any(std::move(headers));
      },
      [&](const AnyMap& b) {
        log.Warnf("Property LivenessTest  %s NOT FOUND in returned ZDR Object", textIn(b, "name"));
      },
      [&](const gtm::LivenessTest&) {
        if (!announced) log.Debug("Property LivenessTest objects left...");
        announced = true;
      });
  restoreNulls(d, "liveness_test", merged, blocksOf(d, "liveness_test").size());
  (void)korvel::StoreUnlessNull(d, "liveness_test",
                                Any(std::move(merged)));  // a failed store is passed over
}

bool serversEqual(const Any& a, const Any& b) {
  auto log = korvel::Log(LogTag, "serversEqual");
  const auto* sa = a.AsSet();
  const auto* sb = b.AsSet();
  // A value that is not a set counts as different, so a surprise in the types shows as a change
  // instead of hiding one.
  if (!sa || !sb) {
    log.Warn("serversEqual: expected two sets of texts");
    return false;
  }
  // With equal sizes and no duplicates in a set, checking one direction is enough: if every member
  // of the second is in the first, the two are the same.
  if (sa->Len() != sb->Len()) return false;
  auto first = tf::SetToStringSlice(*sa);
  std::set<std::string> members(first.begin(), first.end());
  for (const auto& s : tf::SetToStringSlice(*sb)) {
    if (!members.count(s)) return false;
  }
  return true;
}

bool keyedListsEqual(const Any& prior, const Any& planned, const char* memberKey,
                     bool (*equal)(const Any&, const Any&), const char* function) {
  auto log = korvel::Log(LogTag, function);
  const AnyList* a = prior.AsList();
  const AnyList* b = planned.AsList();
  if (!a || !b) {
    log.Warn("expected two lists of blocks");
    return false;
  }
  // A target added or removed is always a difference, and the loop below can then index both
  // sorted lists alike.
  if (a->size() != b->size()) return false;
  auto sorted = [](const AnyList& l) {
    std::vector<const AnyMap*> out;
    for (const auto& e : l) out.push_back(e.AsMap());
    // Sorting makes the order of the blocks irrelevant: 3132, 3131 and 3131, 3132 line up
    // pairwise. The sort key is always `datacenter_id`, whatever `memberKey` names. A block
    // without an id sorts as 0, and blocks with equal ids keep their written order.
    std::stable_sort(out.begin(), out.end(), [](const AnyMap* x, const AnyMap* y) {
      return (x ? intIn(*x, "datacenter_id") : 0) < (y ? intIn(*y, "datacenter_id") : 0);
    });
    return out;
  };
  auto sa = sorted(*a);
  auto sb = sorted(*b);
  for (size_t i = 0; i < sa.size(); ++i) {
    // An element that is not a block came through the sort as null and makes the lists unequal.
    if (!sa[i] || !sb[i]) return false;
    for (const auto& [key, value] : *sa[i]) {
      const Any* other = member(*sb[i], key.c_str());
      if (!other) return false;
      // The attribute named by `memberKey` is compared with `equal`, so that its own rule applies,
      // here that of two sets; other attributes need the same value.
      if (key == memberKey) {
        if (!equal(value, *other)) return false;
      } else if (!(value == *other)) {
        return false;
      }
    }
  }
  return true;
}

namespace {

// The attribute path and the two texts are ignored. The whole old and new lists are compared, so
// moving a block suppresses the difference on every attribute beneath it, and one real change lets
// them all through.
bool trafficTargetDiffSuppress(const std::string&, const std::string&, const std::string&,
                               ResourceData* d) {
  auto [prior, planned] = d->GetChange("traffic_target");
  return keyedListsEqual(prior, planned, "servers", serversEqual, "trafficTargetDiffSuppress");
}

// The SDK describes a nested block as a resource of its own, so the attributes are wrapped in one.
sdk::schema::Elem blockOf(std::map<std::string, Schema> attrs) {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = std::move(attrs);
  return sdk::schema::Elem(r);
}

}  // namespace

void addPropertyBlocks(std::map<std::string, Schema>& s) {
  using sdk::schema::TypeBool;
  using sdk::schema::TypeFloat;
  using sdk::schema::TypeInt;
  using sdk::schema::TypeList;
  using sdk::schema::TypeString;
  const auto opt = [](sdk::schema::ValueType t) { return Schema{.Type = t, .Optional = true}; };
  // `name` is declared so that configurations naming it still pass the schema, but no function
  // here copies it to or from the record.
  s["traffic_target"] = Schema{
      .Type = TypeList,
      .Optional = true,
      .DiffSuppressFunc = trafficTargetDiffSuppress,
      .Elem = blockOf({
          {"datacenter_id", opt(TypeInt)},
          {"enabled", opt(TypeBool)},
          {"weight", opt(TypeFloat)},
          {"servers", Schema{.Type = sdk::schema::TypeSet,
                             .Optional = true,
                             .Elem = sdk::schema::Elem(TypeString)}},
          {"name", Schema{.Type = TypeString,
                          .Optional = true,
                          .Deprecated = "The attribute `name` has been deprecated. Any reads or "
                                        "writes on this attribute are ignored"}},
          {"handout_cname", opt(TypeString)},
      }),
      .MinItems = 1,
  };
  s["static_rr_set"] = Schema{
      .Type = TypeList,
      .Optional = true,
      .Elem = blockOf({
          {"type", opt(TypeString)},
          {"ttl", opt(TypeInt)},
          {"rdata",
           Schema{.Type = TypeList, .Optional = true, .Elem = sdk::schema::Elem(TypeString)}},
      }),
  };
  // These names must agree with kLivenessFields, which carries the values by name, plus
  // `http_header`, which is copied by hand. An attribute added to only one of the two places would
  // not travel between configuration and record.
  std::map<std::string, Schema> test = {
      {"name", Schema{.Type = TypeString, .Required = true}},
      {"error_penalty", opt(TypeFloat)},
      {"peer_certificate_verification",
       Schema{.Type = TypeBool, .Optional = true, .Default = Any(true)}},
      {"test_interval", Schema{.Type = TypeInt, .Required = true}},
      {"test_object", Schema{.Type = TypeString, .Required = true}},
      {"request_string", opt(TypeString)},
      {"response_string", opt(TypeString)},
      {"http_error3xx", opt(TypeBool)},
      {"http_error4xx", opt(TypeBool)},
      {"http_error5xx", opt(TypeBool)},
      {"disabled", opt(TypeBool)},
      {"test_object_protocol", Schema{.Type = TypeString, .Required = true}},
      {"test_object_password", Schema{.Type = TypeString, .Optional = true, .Sensitive = true}},
      {"test_object_port", Schema{.Type = TypeInt, .Optional = true, .Default = Any(80)}},
      {"ssl_client_private_key", Schema{.Type = TypeString, .Optional = true, .Sensitive = true}},
      {"ssl_client_certificate", opt(TypeString)},
      {"disable_nonstandard_port_warning", opt(TypeBool)},
      {"http_header",
       Schema{.Type = TypeList,
              .Optional = true,
              .Elem = blockOf({{"name", opt(TypeString)}, {"value", opt(TypeString)}})}},
      {"test_object_username", opt(TypeString)},
      {"test_timeout", Schema{.Type = TypeFloat, .Required = true}},
      {"timeout_penalty", opt(TypeFloat)},
      {"answers_required", opt(TypeBool)},
      {"resource_type", opt(TypeString)},
      {"recursion_requested", opt(TypeBool)},
  };
  s["liveness_test"] =
      Schema{.Type = TypeList, .Optional = true, .Elem = blockOf(std::move(test)), .MinItems = 1};
}

}  // namespace providers::zdr
