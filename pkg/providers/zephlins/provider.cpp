/*
 * Publishes the Zephlins resources and data sources to the provider and holds the errors and
 * lookups that their code shares. Static initialization registers only a function; the product
 * table is built when a provider object is constructed. The table's factory makes a client from
 * the operation's session, Client looks it up by type, and WithClient lets a caller supply one
 * instead. The version helpers build on each other: the latest version is found by first reading
 * every page of versions.
 */
#include "pkg/providers/zephlins/provider.h"

#include <string>
#include <utility>

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/provider.h"
#include "pkg/providers/registry/registry.h"
#include "pkg/providers/zephlins/application_load_balancer.h"
#include "pkg/providers/zephlins/match_rules_reader.h"

namespace providers::zephlins {

// The activation waits put this text in front of their details, as in "policy activation: policyID
// 7: not all properties are active", so rewording it changes what users read.
const base::error ErrPolicyActivation = base::New("policy activation");
const base::error ErrPolicyActivationTimeout = base::New("policy activation timeout");
const base::error ErrPolicyActivationCanceled =
    base::New("operation canceled while waiting for policy activation status");
const base::error ErrPolicyActivationContextTerminated =
    base::New("policy activation context terminated");
const base::error ErrALBActivation = base::New("application load balancer activation");
const base::error ErrALBActivationTimeout =
    base::New("application load balancer activation timeout");
const base::error ErrALBOriginNotDefined = base::New("not defined in vobo for this network");
const base::error ErrALBActivationCanceled =
    base::New("operation canceled while waiting for application load balancer activation status");
const base::error ErrALBActivationContextTerminated =
    base::New("application load balancer activation context terminated");
const base::error ErrNoLoadBalancerVersion = base::New("no load balancer version found for origin");
const base::error ErrNetworkName = base::New("invalid network name");

namespace {

// Ties each Terraform type name to the function that builds it; the two activation resources add a
// default timeout. Terraform keeps a resource's type name in its state, so renaming an entry would
// orphan existing states. The same name may stand in both lists, as the policy's does, because
// resources and data sources are separate.
korvel::ProductTable productTable() {
  return {
      .name = SubproviderName,
      .version = SubproviderVersion,
      .resources =
          {
              {"korvel_zephlins_application_load_balancer",
               resourceZephlinsApplicationLoadBalancer},
              {"korvel_zephlins_application_load_balancer_activation",
               resourceZephlinsApplicationLoadBalancerActivation, ALBActivationDefaultTimeout},
              {"korvel_zephlins_policy", resourceZephlinsPolicy},
              {"korvel_zephlins_policy_activation", resourceZephlinsPolicyActivation,
               PolicyActivationDefaultTimeout},
          },
      .dataSources =
          {
              {"korvel_zephlins_application_load_balancer",
               dataSourceZephlinsApplicationLoadBalancer},
              {"korvel_zephlins_api_prioritization_match_rule",
               dataSourceZephlinsAPIPrioritizationMatchRule},
              {"korvel_zephlins_application_load_balancer_match_rule",
               dataSourceZephlinsApplicationLoadBalancerMatchRule},
              {"korvel_zephlins_audience_segmentation_match_rule",
               dataSourceZephlinsAudienceSegmentationMatchRule},
              {"korvel_zephlins_edge_redirector_match_rule",
               dataSourceZephlinsEdgeRedirectorMatchRule},
              {"korvel_zephlins_forward_rewrite_match_rule",
               dataSourceZephlinsForwardRewriteMatchRule},
              {"korvel_zephlins_phased_release_match_rule",
               dataSourceZephlinsPhasedReleaseMatchRule},
              {"korvel_zephlins_request_control_match_rule",
               dataSourceZephlinsRequestControlMatchRule},
              {"korvel_zephlins_visitor_prioritization_match_rule",
               dataSourceZephlinsVisitorPrioritizationMatchRule},
              {"korvel_zephlins_policy", dataSourceZephlinsPolicy},
          },
      .clients =
          {
              korvel::ClientFactory::Of<zc::Zephlins>(
                  [](const korvel::OperationMeta& meta) { return zc::Client(meta.Session()); }),
          },
  };
}

// Main links the package whole; registration stores the function only.
const registry::Registrar registrar(+[]() -> std::shared_ptr<korvel::Subprovider> {
  // This body runs when the registry calls the function, not during static initialization, so the
  // table is not built before the objects of other source files are ready.
  return Subprovider();
});

}  // namespace

// The numbers are not contiguous: 2 has no code, so an ID can't be derived from a position or a
// count. Iteration follows the codes' alphabetical order, which puts AP after ALB and not by
// number.
const std::map<std::string, int64_t>& zephlinIDs() {
  static const std::map<std::string, int64_t> ids = {
      {"ER", 0}, {"VP", 1}, {"FR", 3},  {"IG", 4},   {"AP", 5},   {"AS", 6},
      {"CD", 7}, {"IV", 8}, {"ALB", 9}, {"MMB", 10}, {"MMA", 11},
  };
  return ids;
}

// The match is exact and case-sensitive: "ALB" gives 9, while "alb" gives nullopt. Since 0 is a
// real ID, that of "ER", callers must test whether a value is present and not whether it is
// nonzero.
std::optional<int64_t> zephlinID(std::string_view code) {
  const auto& ids = zephlinIDs();
  auto it = ids.find(std::string(code));
  if (it == ids.end()) return std::nullopt;
  return it->second;
}

// In this raw string the doubled backslash matches one literal backslash, so the pattern expects
// the name between escaped quotes, as they stand inside undecoded JSON. A message with plain
// quotes does not match. The expression is compiled once, on first use.
const base::regex::RegexpPtr& propertyMissingPattern() {
  static const auto re =
      base::regex::MustCompile(R"(requested propertyname \\"[A-Za-z0-9.\-_]+\\" does not exist)");
  return re;
}

Option WithClient(std::shared_ptr<zc::Zephlins> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

provider::provider() : korvel::TableSubprovider(productTable) {}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

// The base is named explicitly because this function's own name would otherwise be found first and
// hide the base's template.
std::shared_ptr<zc::Zephlins> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<zc::Zephlins>(meta);
}

Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function,
                         bool contextLog) {
  return Operation(ctx, m, *Subprovider(), "Zephlins", function,
                   contextLog ? korvel::LogPlacement::WithContextLog : korvel::LogPlacement::None);
}

// Turns a missing value into success, passing on the text that came with it; any other error is
// returned. A caller therefore can't tell from the result that the key was missing.
base::Result<std::string> optionalText(std::string_view key, sdk::schema::ResourceData* d) {
  auto [v, err] = tf::GetStringValue(key, d);
  if (err && !base::Is(err, tf::ErrValueMissing)) return {{}, err};
  return {std::move(v), nullptr};
}

base::Result<zc::PolicyVersions> getAllPolicyVersions(const base::Context& ctx, int64_t policyID,
                                                      zc::Zephlins& client) {
  // The offset counts versions, not pages, so it must advance by exactly the page size or entries
  // would be skipped or repeated.
  constexpr int64_t pageSize = 1000;
  zc::PolicyVersions all;
  for (int64_t offset = 0;; offset += pageSize) {
    auto [page, err] = client.ListPolicyVersions(
        ctx, {.PolicyID = policyID, .Offset = offset, .PageSize = pageSize});
    if (err) return {{}, err};
    // A page shorter than requested is the last one. For 2500 versions the offsets are 0, 1000 and
    // 2000; for exactly 2000 a third, empty page ends the loop. An error on a later page discards
    // the versions gathered before it.
    const bool last = static_cast<int64_t>(page.size()) < pageSize;
    for (auto& v : page) all.push_back(std::move(v));
    if (last) return {std::move(all), nullptr};
  }
}

base::Result<int64_t> findLatestPolicyVersion(const base::Context& ctx, int64_t policyID,
                                              zc::Zephlins& client) {
  auto [versions, err] = getAllPolicyVersions(ctx, policyID, client);
  if (err) return {0, err};
  // Must come before front(), which is undefined on an empty list.
  if (versions.empty()) return {0, base::New("no policy version found")};
  int64_t latest = versions.front().Version;
  // Takes the maximum and does not rely on the order of the listing: versions 3, 7, 5 give 7.
  for (const auto& v : versions) latest = std::max(latest, v.Version);
  return {latest, nullptr};
}

}  // namespace providers::zephlins
