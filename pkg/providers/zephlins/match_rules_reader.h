// What the eight match-rule data sources share: the reader (blocks to typed rules, the rules'
// check, their JSON in `json`, an identifier from the rules' names), the criteria and object
// match value blocks and their builders. A type is one constant row: its rule-type text, its
// match types, its own rule-block attributes and the builder that fills its rule record.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/zephlins/matchrules.h"
#include "base/errors/errors.h"
#include "sdk/schema/schema.h"

namespace providers::zephlins {

namespace zc = ::zephlins;

struct MatchRuleSource {
  std::string_view ruleType;     // "erMatchRule", carried by every rule built
  const char* rulesDescription;  // of `match_rules`
  std::span<const std::string_view> matchTypes;
  bool ranges = false;                 // object match values of kind "range"
  const char* typeDescription;         // of the rule block's `type`
  const char* objectDescription;       // of `object_match_value`
  const char* objectTypeDescription;   // of its `type`
  const char* objectValueDescription;  // of its `value`
  // The type's own rule-block attributes.
  void (*attributes)(std::map<std::string, sdk::schema::Schema>& block);
  // The rule record of one block (its criteria included). A failure is reported behind
  // "'match_rules' - " unless `bare` is set.
  base::Result<zc::MatchRule> (*build)(const sdk::schema::AnyMap& block, bool& bare);
};

// The data source of a row.
std::shared_ptr<sdk::schema::Resource> matchRuleDataSource(const MatchRuleSource& row);

// Block values: a missing entry reads as the empty text, 0, 0.0 or false.
std::string textAt(const sdk::schema::AnyMap& m, std::string_view key);
int64_t intAt(const sdk::schema::AnyMap& m, std::string_view key);
double floatAt(const sdk::schema::AnyMap& m, std::string_view key);
bool boolAt(const sdk::schema::AnyMap& m, std::string_view key);

// The object match value of one criteria block: none without one; the first of the set.
base::Result<zc::ObjectMatchValue> parseObjectMatchValue(const sdk::schema::AnyMap& criteria,
                                                         bool ranges);

// The criteria of a rule block's `matches`, in order.
template <class Criteria>
base::Result<std::vector<Criteria>> getMatchCriteria(const sdk::schema::AnyMap& rule, bool ranges) {
  std::vector<Criteria> out;
  auto matches = rule.find("matches");
  if (matches == rule.end()) return {std::move(out), nullptr};
  for (const auto& element : matches->second.ListValue()) {
    const auto* m = element.AsMap();
    if (!m) return {{}, base::New("matches is of invalid type")};
    auto [omv, err] = parseObjectMatchValue(*m, ranges);
    if (err) return {{}, err};
    Criteria c;
    c.MatchType = textAt(*m, "match_type");
    c.MatchValue = textAt(*m, "match_value");
    c.MatchOperator = textAt(*m, "match_operator");
    c.CaseSensitive = boolAt(*m, "case_sensitive");
    c.Negate = boolAt(*m, "negate");
    c.CheckIPs = textAt(*m, "check_ips");
    c.ObjectMatchValue = std::move(omv);
    out.push_back(std::move(c));
  }
  return {std::move(out), nullptr};
}

// The common fields of a rule record from its block, `Type` the row's text.
template <class Rule>
void fillRuleHead(Rule& r, const sdk::schema::AnyMap& block, std::string_view type) {
  r.Name = textAt(block, "name");
  r.Type = std::string(type);
  r.Start = intAt(block, "start");
  r.End = intAt(block, "end");
}

// The one element of a required `forward_settings` set; fails when the value is no set.
base::Result<sdk::schema::AnyList> forwardSettings(const sdk::schema::AnyMap& block);

// Schema fragments the rows share.
sdk::schema::Schema ruleText(const char* description);  // optional, at most 8192 bytes
sdk::schema::Schema ruleFlag(const char* description);  // optional boolean
sdk::schema::Schema forwardSettingsBlock(std::map<std::string, sdk::schema::Schema> fields,
                                         int maxItems);
inline constexpr const char* kDisabledDescription =
    "If set to true, disables a rule so it is not evaluated against incoming requests.";
inline constexpr const char* kMatchURLDescription =
    "If using a URL match, this property is the URL that the Zephlin uses to match the incoming "
    "request";
inline constexpr const char* kForwardSettingsDescription =
    "This property defines data used to construct a new request URL if all conditions are met. "
    "If all of the conditions you set are true, then the Edge Server returns an HTTP response "
    "from the rewritten URL";
inline constexpr const char* kOriginIDDescription =
    "The ID of the Conditional Origin requests are forwarded to";

// The texts the rows share.
inline constexpr const char* kTypeDescription = "The type of Zephlin the rule is for";
inline constexpr const char* kObjectDescription =
    "An object used when a rule either includes more complex match criteria, like multiple "
    "value attributes";
inline constexpr const char* kObjectTypeSimple =
    "The array type, which can be one of the following: object or simple. Use the simple option "
    "when adding only an array of string-based values";
inline constexpr const char* kValueSimple =
    "The value attributes in the incoming request to match on (use only with simple type)";
inline constexpr const char* kValueSimpleOrRange =
    "The value attributes in the incoming request to match on (use only with simple or range "
    "type)";

std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsEdgeRedirectorMatchRule();
std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsForwardRewriteMatchRule();
std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsAudienceSegmentationMatchRule();
std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsPhasedReleaseMatchRule();
std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsAPIPrioritizationMatchRule();
std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsVisitorPrioritizationMatchRule();
std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsRequestControlMatchRule();
std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsApplicationLoadBalancerMatchRule();

}  // namespace providers::zephlins
