// The bot management sub-provider: its registry of resource and data-source types, the client
// and operation frame every bot management type takes, and the tools those types share (the
// composite identifiers, the JSON document attribute and its comparison, the plan-time
// identifier checks and the two version lookups of the security product).
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/snarv/snarv.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/schema/schema.h"

namespace providers::snarv {

inline constexpr std::string_view SubproviderName = "snarv";
inline constexpr std::string_view SubproviderVersion = "v1.0.1";

// The legacy section setting that only this product looks up.
inline constexpr std::string_view SettingSnarvSection = "snarv_section";

// The log field of every resource and data-source function, and of the cached reads.
inline constexpr std::string_view LogTag = "snarv";
inline constexpr std::string_view CachedReadLogTag = "Snarv";

class provider;

// Receives the record while it is built (injects the client: tests, other programs).
using Option = std::function<void(provider&)>;
Option WithClient(std::shared_ptr<::snarv::Snarv> client);

class provider final : public korvel::TableSubprovider {
 public:
  provider();

  // The injected client, else a new one over the meta's session.
  std::shared_ptr<::snarv::Snarv> Client(const korvel::OperationMeta& meta) const;
};

// The record: built on the first call (its options applied in order); later calls return it and
// ignore their options.
std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

// The client of the one record.
std::shared_ptr<::snarv::Snarv> Client(const korvel::OperationMeta& meta);

// Maps the first legacy section other than "default" onto `config_section`.
base::error getSnarvService(sdk::schema::ResourceData* d);

// Every resource type and every data-source type of the product, served or not, in name order.
struct TypeEntry {
  std::string_view name;
  std::shared_ptr<sdk::schema::Resource> (*make)() = nullptr;
};
std::span<const TypeEntry> ResourceTypes();
std::span<const TypeEntry> DataSourceTypes();

// ---------------------------------------------------------------------------------------------
// The operation frame.

using Operation = korvel::Operation<::snarv::Snarv>;

// The frame with the "snarv" field naming the function and, when `entry`, the debug line
// "in <function>".
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function,
                         bool entry = true);

// A failed client call: logged at error level as "calling '<label>': <error>", then its one
// diagnostic.
sdk::diag::Diagnostics callFailed(const Operation& op, std::string_view label,
                                  const base::error& err);

// ---------------------------------------------------------------------------------------------
// Version lookups: the security product's own, so that both products share its cache entries
// and locks. Constant-initialised: binding them runs no code at start-up.

using LatestVersionFunc = base::Result<int64_t> (*)(const base::Context&, int64_t, const std::any&);
using ModifiableVersionFunc = base::Result<int64_t> (*)(const base::Context&, int64_t,
                                                        std::string_view, const std::any&);
extern LatestVersionFunc latestVersionLookup;
extern ModifiableVersionFunc modifiableVersionLookup;

// ---------------------------------------------------------------------------------------------
// Identifiers.

// The identifier split at every ":" into exactly `parts` texts, else "ID '<id>' incorrectly
// formatted: should be of form '<form>'".
base::Result<std::vector<std::string>> splitID(std::string_view id, size_t parts,
                                               std::string_view form);

// A configuration identifier written in decimal (the number parser's own failure text).
base::Result<int64_t> parseConfigID(std::string_view text);

// A resource identifier: the configuration identifier alone (`parts` 1), or joined with the
// other parts as splitID takes them apart.
struct ParsedID {
  int64_t configID = 0;
  std::vector<std::string> rest;  // the parts after the first
};
base::Result<ParsedID> parseID(std::string_view id, size_t parts, std::string_view form);

// ---------------------------------------------------------------------------------------------
// The JSON document attribute.

// The configured document as the body to send, checked to be a JSON object ("<attribute> must be
// a JSON object"). With a key, that member is set to the identifier as a JSON string; every other
// member keeps its text as written, so that no number is rounded on the way.
base::Result<std::string> getJSONPayload(sdk::schema::ResourceData* d, std::string_view attribute,
                                         std::string_view idKey = {},
                                         std::string_view idValue = {});

// Whether the two texts hold equal JSON values (numbers by value, members in any order).
bool suppressEquivalentJSONDiffsGeneric(const std::string& k, const std::string& oldValue,
                                        const std::string& newValue, sdk::schema::ResourceData* d);

// A document as the product stores it: the answer's canonical text, less the given keys. An
// absent answer is an error naming what was read.
base::Result<std::string> storedDocument(::snarv::Document answer,
                                         std::initializer_list<std::string_view> dropKeys = {});

// The schema of a document attribute: a required (or computed) JSON text, compared as a value.
sdk::schema::Schema documentSchema(bool required = true);
// The same for a document whose read drops these top-level members: both texts are compared
// without them, as the read would store the configured one after an apply that sends it.
sdk::schema::Schema documentSchema(std::vector<std::string> storedWithout);

// The object identifier under `key` of a create answer, as text: a text unchanged, an integral
// number in plain decimal digits. An absent, null or other value fails the create.
base::Result<std::string> createdID(const ::snarv::Document& answer, std::string_view key,
                                    bool textOnly);

// ---------------------------------------------------------------------------------------------
// Plan-time checks: a key attribute of an existing resource must not change (a value still
// unknown passes until it is known).

base::error verifyIDUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                              const std::any& meta, std::string_view attribute);
base::error verifyConfigIDUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                    const std::any& meta);
base::error verifySecurityPolicyIDUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                            const std::any& meta);
base::error verifyCategoryIDUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                      const std::any& meta);
base::error verifyDetectionIDUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                       const std::any& meta);
base::error verifyBotIDUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                 const std::any& meta);
base::error verifyOperationIDUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                       const std::any& meta);

// ---------------------------------------------------------------------------------------------
// Declaring functions of the served types.

std::shared_ptr<sdk::schema::Resource> resourceBotAnalyticsCookie();
std::shared_ptr<sdk::schema::Resource> resourceBotCategoryException();
std::shared_ptr<sdk::schema::Resource> resourceBotManagementSettings();
std::shared_ptr<sdk::schema::Resource> resourceChallengeInterceptionRules();
std::shared_ptr<sdk::schema::Resource> resourceClientSideSecurity();
std::shared_ptr<sdk::schema::Resource> resourceJavascriptInjection();
std::shared_ptr<sdk::schema::Resource> resourceTransactionalEndpointProtection();

std::shared_ptr<sdk::schema::Resource> resourceChallengeAction();
std::shared_ptr<sdk::schema::Resource> resourceConditionalAction();
std::shared_ptr<sdk::schema::Resource> resourceCustomBotCategory();
std::shared_ptr<sdk::schema::Resource> resourceCustomClient();
std::shared_ptr<sdk::schema::Resource> resourceCustomDefinedBot();
std::shared_ptr<sdk::schema::Resource> resourceCustomDenyAction();
std::shared_ptr<sdk::schema::Resource> resourceServeAlternateAction();

std::shared_ptr<sdk::schema::Resource> resourceBotDetectionAction();
std::shared_ptr<sdk::schema::Resource> resourceCustomBotCategoryAction();
std::shared_ptr<sdk::schema::Resource> resourceKorvelBotCategoryAction();
std::shared_ptr<sdk::schema::Resource> resourceTransactionalEndpoint();

std::shared_ptr<sdk::schema::Resource> resourceCustomBotCategorySequence();
std::shared_ptr<sdk::schema::Resource> resourceRecategorizedKorvelDefinedBot();

std::shared_ptr<sdk::schema::Resource> dataSourceBotAnalyticsCookie();
std::shared_ptr<sdk::schema::Resource> dataSourceBotCategoryException();
std::shared_ptr<sdk::schema::Resource> dataSourceBotManagementSettings();
std::shared_ptr<sdk::schema::Resource> dataSourceChallengeInterceptionRules();
std::shared_ptr<sdk::schema::Resource> dataSourceClientSideSecurity();
std::shared_ptr<sdk::schema::Resource> dataSourceJavascriptInjection();
std::shared_ptr<sdk::schema::Resource> dataSourceTransactionalEndpointProtection();
std::shared_ptr<sdk::schema::Resource> dataSourceBotAnalyticsCookieValues();
std::shared_ptr<sdk::schema::Resource> dataSourceCustomBotCategorySequence();

std::shared_ptr<sdk::schema::Resource> dataSourceBotDetection();
std::shared_ptr<sdk::schema::Resource> dataSourceBotDetectionAction();
std::shared_ptr<sdk::schema::Resource> dataSourceBotEndpointCoverageReport();
std::shared_ptr<sdk::schema::Resource> dataSourceChallengeAction();
std::shared_ptr<sdk::schema::Resource> dataSourceConditionalAction();
std::shared_ptr<sdk::schema::Resource> dataSourceCustomBotCategory();
std::shared_ptr<sdk::schema::Resource> dataSourceCustomBotCategoryActions();
std::shared_ptr<sdk::schema::Resource> dataSourceCustomClient();
std::shared_ptr<sdk::schema::Resource> dataSourceCustomDefinedBot();
std::shared_ptr<sdk::schema::Resource> dataSourceCustomDenyAction();
std::shared_ptr<sdk::schema::Resource> dataSourceKorvelBotCategory();
std::shared_ptr<sdk::schema::Resource> dataSourceKorvelBotCategoryAction();
std::shared_ptr<sdk::schema::Resource> dataSourceKorvelDefinedBot();
std::shared_ptr<sdk::schema::Resource> dataSourceRecategorizedKorvelDefinedBot();
std::shared_ptr<sdk::schema::Resource> dataSourceResponseAction();
std::shared_ptr<sdk::schema::Resource> dataSourceServeAlternateAction();
std::shared_ptr<sdk::schema::Resource> dataSourceTransactionalEndpoint();

}  // namespace providers::snarv
