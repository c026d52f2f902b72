// The include data sources: one include, the rule tree of one of its versions, the version in
// effect on a network, the includes of a contract and group (or of a property version), and the
// properties that use an include.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyInclude();
std::shared_ptr<sdk::schema::Resource> dataSourcePropertyIncludeRules();
std::shared_ptr<sdk::schema::Resource> dataSourcePropertyIncludeActivation();
std::shared_ptr<sdk::schema::Resource> dataSourcePropertyIncludes();
std::shared_ptr<sdk::schema::Resource> dataSourcePropertyIncludeParents();

sdk::diag::Diagnostics dataPropertyIncludeRead(const base::Context& ctx,
                                               sdk::schema::ResourceData* d, const std::any& m);
sdk::diag::Diagnostics dataPropertyIncludeRulesRead(const base::Context& ctx,
                                                    sdk::schema::ResourceData* d,
                                                    const std::any& m);
sdk::diag::Diagnostics dataPropertyIncludeActivationRead(const base::Context& ctx,
                                                         sdk::schema::ResourceData* d,
                                                         const std::any& m);
sdk::diag::Diagnostics dataPropertyIncludesRead(const base::Context& ctx,
                                                sdk::schema::ResourceData* d, const std::any& m);
sdk::diag::Diagnostics dataPropertyIncludeParentsRead(const base::Context& ctx,
                                                      sdk::schema::ResourceData* d,
                                                      const std::any& m);

// A text attribute of the include data sources: required, or else computed.
sdk::schema::Schema includeText(bool required, std::string description);
// A computed attribute of the include data sources.
sdk::schema::Schema includeComputed(sdk::schema::ValueType type, std::string description);

struct includeIDs {
  std::string contractID, groupID, includeID;
};

// The contract, group and include a data source names, read in that order; the first error
// as the framework gives it.
base::Result<includeIDs> getIncludeIDs(sdk::schema::ResourceData* d);

// The activation in effect or under way among the records of one network:
// ErrNoLatestIncludeActivation when there is none or a deactivation is newer.
base::Result<vobo::IncludeActivation> findLatestIncludeActivation(
    std::vector<vobo::IncludeActivation> activations);

struct parentPropertyAttr {
  std::string id;
  int64_t version = 0;
};

struct propertyIncludesAttrs {
  std::string contractID;
  std::string groupID;
  std::optional<parentPropertyAttr> parentProperty;
  std::string includeType;

  // Contract, group, then the type and the parent property when given, joined by ":".
  std::string createID() const;
};

// The includes the attributes ask for, filtered by type.
base::Result<std::vector<vobo::Include>> sendListIncludesRequest(const base::Context& ctx,
                                                                 vobo::VOBO& client,
                                                                 const propertyIncludesAttrs& a);

// Whether the property version references the include.
base::Result<bool> isIncPresentInReferencedIncludes(const base::Context& ctx, vobo::VOBO& client,
                                                    const vobo::ListReferencedIncludesRequest& req,
                                                    const std::string& include_id);

}  // namespace providers::property
