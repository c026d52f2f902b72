// The property resource: a property with its name, contract, group and product, its rule tree
// and hostnames, and the version numbers the platform reports. Versions that were ever active
// are never edited: an update writes into a new version made from them.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/tavrix/http.h"
#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/schema/schema.h"
#include "sdk/values/path.h"

namespace providers::property {

// Removed attributes: declared for old configurations, refused when set.
extern const std::vector<std::string> resPropForbiddenAttrs;

// The declaration of korvel_property (schema version 1).
std::shared_ptr<sdk::schema::Resource> resourceProperty();
// Version 0 of the schema: only the value type of old states.
std::shared_ptr<sdk::schema::Resource> resourcePropertyV0();
// The removed korvel_property_variables resource.
std::shared_ptr<sdk::schema::Resource> resourcePropertyVariables();

sdk::diag::Diagnostics validatePropertyName(const sdk::schema::Any& value,
                                            const sdk::values::Path& path);

// Operations.
sdk::diag::Diagnostics resourcePropertyCreate(const base::Context& ctx,
                                              sdk::schema::ResourceData* d, const std::any& m);
sdk::diag::Diagnostics resourcePropertyRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                            const std::any& m);
sdk::diag::Diagnostics resourcePropertyUpdate(const base::Context& ctx,
                                              sdk::schema::ResourceData* d, const std::any& m);
sdk::diag::Diagnostics resourcePropertyDelete(const base::Context& ctx,
                                              sdk::schema::ResourceData* d, const std::any& m);
// "PROPERTY[,VERSION]" or "PROPERTY,CONTRACT,GROUP[,VERSION]".
base::Result<sdk::schema::ResourceDataList> resourcePropertyImport(
    const base::Context& ctx, std::shared_ptr<sdk::schema::ResourceData> d, const std::any& m);

// Plan-time hooks, run in this order on every plan.
base::error rulesCustomDiff(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                            const std::any& m);
base::error hostNamesCustomDiff(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                const std::any& m);
base::error setPropertyVersionsComputedOnRulesChange(const base::Context& ctx,
                                                     sdk::schema::ResourceDiff* d,
                                                     const std::any& m);
// The canonical encoding of a rule-tree text: compact JSON of the RulesUpdate record.
base::Result<std::string> unifyRulesDiff(const std::string& rules);
base::Result<std::string> compareFields(const vobo::RulesUpdate& stored,
                                        const vobo::RulesUpdate& configured);

// Writers shared with the update (and the include resource's header).
base::Result<std::string> createProperty(const base::Context& ctx, vobo::VOBO& client,
                                         std::string_view name, std::string_view group_id,
                                         std::string_view contract_id, std::string_view product_id,
                                         std::string_view rule_format);
// A configured rules text as it is sent: a tree in the plain form as its checked canonical text
// (vobo::RulesCheck::AsSent), written in one pass; anything else as records, whose decoding
// gives its errors.
struct RulesToSend {
  vobo::RulesUpdate records;
  std::string json;  // when not empty, sent in place of records
};
base::Result<RulesToSend> rulesToSend(std::string_view text);
// Takes the rules over: a large tree is moved into the request, never copied.
base::error updatePropertyRules(const base::Context& ctx, vobo::VOBO& client,
                                const vobo::Property& property, RulesToSend rules);
base::error updatePropertyHostnames(const base::Context& ctx, vobo::VOBO& client,
                                    const vobo::Property& property,
                                    std::vector<vobo::Hostname> hostnames);
tavrix::Header buildRuleFormatHeader(std::string_view rule_format);

// Reads.
base::Result<vobo::Property> fetchLatestProperty(const base::Context& ctx, vobo::VOBO& client,
                                                 std::string_view property_id,
                                                 std::string_view group_id,
                                                 std::string_view contract_id);
struct FetchedProperty {
  vobo::Property property;
  int64_t version = 0;
};
base::Result<FetchedProperty> fetchProperty(const base::Context& ctx, vobo::VOBO& client,
                                            std::string_view property_id, std::string_view group_id,
                                            std::string_view contract_id, std::string_view version);
base::Result<vobo::GetPropertyVersionsResponse> fetchPropertyVersion(
    const base::Context& ctx, vobo::VOBO& client, std::string_view property_id,
    std::string_view group_id, std::string_view contract_id, int64_t version);
base::Result<std::vector<vobo::Hostname>> fetchPropertyVersionHostnames(
    const base::Context& ctx, vobo::VOBO& client, const vobo::Property& property, int64_t version);
struct FetchedRules {
  // The canonical text of the rules document (what the state stores), and why it could not be
  // made.
  std::string rules_json;
  base::error encode_err;
  std::string rule_format;
  std::vector<std::shared_ptr<vobo::Error>> errors;
  std::vector<std::shared_ptr<vobo::Error>> warnings;
};
base::Result<FetchedRules> fetchPropertyVersionRules(const base::Context& ctx, vobo::VOBO& client,
                                                     const vobo::Property& property,
                                                     int64_t version);
// "3", "003" and "ver_3" give 3.
base::Result<int64_t> parseVersionNumber(std::string_view version);

// Update helpers.
base::Result<int64_t> createPropertyVersion(const base::Context& ctx, vobo::VOBO& client,
                                            const vobo::Property& property, int64_t from_version);
base::Result<std::vector<vobo::Hostname>> validateHostnames(const base::Context& ctx,
                                                            sdk::schema::ResourceData* d,
                                                            vobo::VOBO& client,
                                                            std::string_view contract_id,
                                                            std::string_view group_id);
base::error checkHostnames(const std::vector<vobo::Hostname>& hostnames,
                           const vobo::GetEdgeHostnamesResponse& edge_hostnames);
base::error needsUpdate(const base::Context& ctx, sdk::schema::ResourceData* d,
                        bool rule_format_changed, bool rules_changed, const std::string& rules,
                        const std::string& rule_format, vobo::VOBO& client,
                        const vobo::Property& property);

base::error removeProperty(const base::Context& ctx, vobo::VOBO& client,
                           std::string_view property_id, std::string_view group_id,
                           std::string_view contract_id);

// Version 0 states: dropped keys, identifiers under their new names with prefixes.
base::Result<sdk::schema::AnyMap> upgradePropV0(const base::Context& ctx, sdk::schema::AnyMap state,
                                                const std::any& m);

sdk::diag::Diagnostics resPropVarsOperation(const base::Context& ctx, sdk::schema::ResourceData* d,
                                            const std::any& m);

// Hostname records from the blocks of a `hostnames` set, in the set's order; empty blocks are
// skipped.
std::vector<vobo::Hostname> hostnamesFromSet(const sdk::schema::Set& set);

}  // namespace providers::property
