// The edge hostname resource: adopts or creates an edge hostname of a contract and group,
// finds it again by name, moves it to another IP version behaviour through the jelo API and
// leaves it on the platform when destroyed.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

// The platform's edge hostname domains (without a leading dot); the standard one is also the
// default suffix. The client's request checks use the same values.
inline constexpr std::string_view StandardTLSSuffix = vobo::StandardTLSSuffix;
inline constexpr std::string_view EnhancedTLSSuffix = vobo::EnhancedTLSSuffix;
inline constexpr std::string_view SharedCertSuffix = vobo::SharedCertSuffix;

std::shared_ptr<sdk::schema::Resource> resourceSecureEdgeHostName();

sdk::diag::Diagnostics resourceSecureEdgeHostNameCreate(const base::Context& ctx,
                                                        sdk::schema::ResourceData* d,
                                                        const std::any& m);
sdk::diag::Diagnostics resourceSecureEdgeHostNameRead(const base::Context& ctx,
                                                      sdk::schema::ResourceData* d,
                                                      const std::any& m);
sdk::diag::Diagnostics resourceSecureEdgeHostNameUpdate(const base::Context& ctx,
                                                        sdk::schema::ResourceData* d,
                                                        const std::any& m);
sdk::diag::Diagnostics resourceSecureEdgeHostNameDelete(const base::Context& ctx,
                                                        sdk::schema::ResourceData* d,
                                                        const std::any& m);
// The import identifier is "<edge hostname id>,<contract id>,<group id>".
base::Result<sdk::schema::ResourceDataList> resourceSecureEdgeHostNameImport(
    const base::Context& ctx, std::shared_ptr<sdk::schema::ResourceData> d, const std::any& m);

struct EdgeHostnameDomain {
  std::string suffix;
  // Empty when the host name carries none of the three suffixes.
  std::string secure_network;
};

// The suffix (and its secure network) that the host name ends with, dot included; the
// standard suffix with no secure network otherwise. Case-sensitive.
EdgeHostnameDomain parseEdgeHostname(std::string_view hostname);

// The state function of `edge_hostname`: lower case, with "." and the standard suffix added
// unless the value already ends with one of the suffixes (no dot needed).
std::string appendDefaultSuffixToEdgeHostname(const sdk::schema::Any& value);

bool diffSuppressEdgeHostname(const std::string& key, const std::string& old_value,
                              const std::string& new_value, sdk::schema::ResourceData* d);
// The same use cases the same number of times, in any order; none configured (the empty text,
// an empty list or null) is the same as whatever is stored, since the platform keeps its own.
bool suppressEdgeHostnameUseCases(const std::string& key, const std::string& old_value,
                                  const std::string& new_value, sdk::schema::ResourceData* d);

// The first item whose prefix and suffix make up the (lower-cased) host name, or
// ErrEdgeHostnameNotFound.
base::Result<vobo::EdgeHostnameGetItem> findEdgeHostname(
    const std::vector<vobo::EdgeHostnameGetItem>& items, std::string_view hostname);

// The use cases as JSON indented by two blanks; the empty text for none.
base::Result<std::string> useCases2JSON(const std::vector<vobo::UseCase>& use_cases);

}  // namespace providers::property
