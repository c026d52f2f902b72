// korvel_zephlins_edge_redirector_match_rule: redirect rules as blocks, rendered as JSON.
#include "pkg/common/tf/tf.h"
#include "pkg/providers/zephlins/match_rules_reader.h"
#include "sdk/validation/validation.h"

namespace providers::zephlins {
namespace {

using sdk::schema::AnyMap;
using sdk::schema::Schema;

// Adds the redirect attributes to the rule block's map in place; buildER reads them back by the
// same names.
void attributesER(std::map<std::string, Schema>& b) {
  // The empty text is accepted besides the three named choices, so a configuration may pass ""
  // explicitly. The value also decides a second field of the rule, in buildER.
  b["use_relative_url"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description =
          "If set to relative_url, takes the path entered for the redirectUrl and sets it in the "
          "response’s Location header. If set to copy_scheme_hostname, creates an absolute path "
          "by taking the protocol and hostname from the incoming request and combining them with "
          "path information entered for the redirectUrl. If this property is not included, or "
          "is set to none, then the redirect_url should be fully-qualified URL",
      .ValidateDiagFunc =
          tf::ValidateStringInSlice({"relative_url", "copy_scheme_hostname", "none", ""})};
  b["status_code"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "The HTTP response status code (allowed values: 301, 302, 303, 307, 308)",
      .ValidateFunc = sdk::validation::IntInSlice({301, 302, 303, 307, 308})};
  b["redirect_url"] = ruleText(
      "The URL Edge Redirector redirects the request to. If using use_relative_url, you can "
      "enter a path for the value");
  // These two lines must follow the assignment above, which replaces the whole entry. Both flags
  // change so that the attribute is not optional and required at once.
  b["redirect_url"].Optional = false;
  b["redirect_url"].Required = true;
  b["match_url"] = ruleText(kMatchURLDescription);
  b["use_incoming_query_string"] = ruleFlag(
      "If set to true, the Zephlin includes the query string from the request in the "
      "rewritten or forwarded URL");
  b["disabled"] = ruleFlag(kDisabledDescription);
}

// The criteria are converted first, so that an error returns before a rule is begun. The second
// parameter is unnamed because this builder never sets it. The `false` passed to getMatchCriteria
// goes with a source that does not set `.ranges`.
base::Result<zc::MatchRule> buildER(const AnyMap& block, bool&) {
  auto [criteria, err] = getMatchCriteria<zc::MatchCriteriaER>(block, false);
  if (err) return {{}, err};
  zc::MatchRuleER r;
  fillRuleHead(r, block, "erMatchRule");
  r.Matches = std::move(criteria);
  r.UseRelativeURL = textAt(block, "use_relative_url");
  // The narrowing loses nothing for a validated block, as the schema admits only five codes
  // between 301 and 308.
  r.StatusCode = static_cast<int32_t>(intAt(block, "status_code"));
  r.RedirectURL = textAt(block, "redirect_url");
  r.MatchURL = textAt(block, "match_url");
  r.UseIncomingQueryString = boolAt(block, "use_incoming_query_string");
  // Not an attribute of its own but derived from `use_relative_url`, so it must come after that
  // field is filled. "copy_scheme_hostname" gives true; "relative_url", "none" and "" give false.
  r.UseIncomingSchemeAndHost = r.UseRelativeURL == "copy_scheme_hostname";
  r.Disabled = boolAt(block, "disabled");
  return {zc::MatchRule(std::move(r)), nullptr};
}

// Unlike the forwarding sources, the redirect rules have no settings block: the target is the
// `redirect_url` of the rule itself.
constexpr MatchRuleSource kEdgeRedirector{
    .ruleType = "erMatchRule",
    .rulesDescription = "A set of rules for policy",
    .matchTypes = zc::kMatchTypesER,
    .typeDescription = kTypeDescription,
    .objectDescription = kObjectDescription,
    .objectTypeDescription = kObjectTypeSimple,
    .objectValueDescription = kValueSimple,
    .attributes = attributesER,
    .build = buildER,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsEdgeRedirectorMatchRule() {
  return matchRuleDataSource(kEdgeRedirector);
}

}  // namespace providers::zephlins
