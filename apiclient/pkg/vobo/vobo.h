// The client of the property configuration API (vobo), with the CP code calls of bryl.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>

#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/vobo/activations.h"
#include "apiclient/pkg/vobo/cpcodes.h"
#include "apiclient/pkg/vobo/edgehostnames.h"
#include "apiclient/pkg/vobo/errors.h"
#include "apiclient/pkg/vobo/groups.h"
#include "apiclient/pkg/vobo/include_activations.h"
#include "apiclient/pkg/vobo/includes.h"
#include "apiclient/pkg/vobo/properties.h"
#include "apiclient/pkg/vobo/response.h"
#include "apiclient/pkg/vobo/rules.h"
#include "apiclient/pkg/vobo/ruletree.h"
#include "apiclient/pkg/vobo/types.h"
#include "base/context/context.h"
#include "base/errors/errors.h"

namespace vobo {

// One operation per API call. Every operation checks its request before anything is sent and
// names itself in its errors; an unexpected status carries the Error record in its wrapping.
class VOBO {
 public:
  virtual ~VOBO() = default;

  // Groups, contracts, products, rule formats, search.
  virtual base::Result<GetGroupsResponse> GetGroups(const base::Context& ctx) = 0;
  virtual base::Result<GetContractsResponse> GetContracts(const base::Context& ctx) = 0;
  virtual base::Result<GetProductsResponse> GetProducts(const base::Context& ctx,
                                                        const GetProductsRequest& params) = 0;
  virtual base::Result<GetRuleFormatsResponse> GetRuleFormats(const base::Context& ctx) = 0;
  virtual base::Result<SearchResponse> SearchProperties(const base::Context& ctx,
                                                        const SearchRequest& params) = 0;

  // Properties and property versions.
  virtual base::Result<GetPropertiesResponse> GetProperties(const base::Context& ctx,
                                                            const GetPropertiesRequest& params) = 0;
  virtual base::Result<GetPropertyResponse> GetProperty(const base::Context& ctx,
                                                        const GetPropertyRequest& params) = 0;
  virtual base::Result<CreatePropertyResponse> CreateProperty(
      const base::Context& ctx, const CreatePropertyRequest& params) = 0;
  virtual base::Result<RemovePropertyResponse> RemoveProperty(
      const base::Context& ctx, const RemovePropertyRequest& params) = 0;
  virtual base::Result<GetPropertyVersionsResponse> GetPropertyVersions(
      const base::Context& ctx, const GetPropertyVersionsRequest& params) = 0;
  virtual base::Result<GetPropertyVersionsResponse> GetPropertyVersion(
      const base::Context& ctx, const GetPropertyVersionRequest& params) = 0;
  virtual base::Result<GetPropertyVersionsResponse> GetLatestVersion(
      const base::Context& ctx, const GetLatestVersionRequest& params) = 0;
  virtual base::Result<CreatePropertyVersionResponse> CreatePropertyVersion(
      const base::Context& ctx, const CreatePropertyVersionRequest& params) = 0;

  // Hostnames of a property version.
  virtual base::Result<GetPropertyVersionHostnamesResponse> GetPropertyVersionHostnames(
      const base::Context& ctx, const GetPropertyVersionHostnamesRequest& params) = 0;
  virtual base::Result<UpdatePropertyVersionHostnamesResponse> UpdatePropertyVersionHostnames(
      const base::Context& ctx, const UpdatePropertyVersionHostnamesRequest& params) = 0;

  // Rule trees.
  virtual base::Result<GetRuleTreeResponse> GetRuleTree(const base::Context& ctx,
                                                        const GetRuleTreeRequest& params) = 0;
  virtual base::Result<UpdateRulesResponse> UpdateRuleTree(const base::Context& ctx,
                                                           const UpdateRulesRequest& params) = 0;

  // Activations of property versions.
  virtual base::Result<GetActivationsResponse> GetActivations(
      const base::Context& ctx, const GetActivationsRequest& params) = 0;
  virtual base::Result<GetActivationResponse> GetActivation(const base::Context& ctx,
                                                            const GetActivationRequest& params) = 0;
  virtual base::Result<CreateActivationResponse> CreateActivation(
      const base::Context& ctx, const CreateActivationRequest& params) = 0;

  // CP codes.
  virtual base::Result<GetCPCodesResponse> GetCPCodes(const base::Context& ctx,
                                                      const GetCPCodesRequest& params) = 0;
  virtual base::Result<GetCPCodesResponse> GetCPCode(const base::Context& ctx,
                                                     const GetCPCodeRequest& params) = 0;
  virtual base::Result<CreateCPCodeResponse> CreateCPCode(const base::Context& ctx,
                                                          const CreateCPCodeRequest& params) = 0;
  virtual base::Result<CPCodeDetailResponse> GetCPCodeDetail(const base::Context& ctx,
                                                             int64_t id) = 0;
  virtual base::Result<CPCodeDetailResponse> UpdateCPCode(const base::Context& ctx,
                                                          const UpdateCPCodeRequest& params) = 0;

  // Edge hostnames.
  virtual base::Result<GetEdgeHostnamesResponse> GetEdgeHostnames(
      const base::Context& ctx, const GetEdgeHostnamesRequest& params) = 0;
  virtual base::Result<GetEdgeHostnamesResponse> GetEdgeHostname(
      const base::Context& ctx, const GetEdgeHostnameRequest& params) = 0;
  virtual base::Result<CreateEdgeHostnameResponse> CreateEdgeHostname(
      const base::Context& ctx, const CreateEdgeHostnameRequest& params) = 0;

  // Includes.
  virtual base::Result<ListIncludesResponse> ListIncludes(const base::Context& ctx,
                                                          const ListIncludesRequest& params) = 0;
  virtual base::Result<GetIncludeResponse> GetInclude(const base::Context& ctx,
                                                      const GetIncludeRequest& params) = 0;
  virtual base::Result<CreateIncludeResponse> CreateInclude(const base::Context& ctx,
                                                            const CreateIncludeRequest& params) = 0;
  virtual base::Result<DeleteIncludeResponse> DeleteInclude(const base::Context& ctx,
                                                            const DeleteIncludeRequest& params) = 0;
  virtual base::Result<GetIncludeVersionResponse> GetIncludeVersion(
      const base::Context& ctx, const GetIncludeVersionRequest& params) = 0;
  virtual base::Result<CreateIncludeVersionResponse> CreateIncludeVersion(
      const base::Context& ctx, const CreateIncludeVersionRequest& params) = 0;
  virtual base::Result<GetIncludeRuleTreeResponse> GetIncludeRuleTree(
      const base::Context& ctx, const GetIncludeRuleTreeRequest& params) = 0;
  virtual base::Result<UpdateIncludeRuleTreeResponse> UpdateIncludeRuleTree(
      const base::Context& ctx, const UpdateIncludeRuleTreeRequest& params) = 0;
  virtual base::Result<ListIncludeParentsResponse> ListIncludeParents(
      const base::Context& ctx, const ListIncludeParentsRequest& params) = 0;
  virtual base::Result<ListReferencedIncludesResponse> ListReferencedIncludes(
      const base::Context& ctx, const ListReferencedIncludesRequest& params) = 0;
  virtual base::Result<ListAvailableIncludesResponse> ListAvailableIncludes(
      const base::Context& ctx, const ListAvailableIncludesRequest& params) = 0;

  // Activations of include versions.
  virtual base::Result<ActivationIncludeResponse> ActivateInclude(
      const base::Context& ctx, const ActivateIncludeRequest& params) = 0;
  virtual base::Result<DeactivationIncludeResponse> DeactivateInclude(
      const base::Context& ctx, const DeactivateIncludeRequest& params) = 0;
  virtual base::Result<ListIncludeActivationsResponse> ListIncludeActivations(
      const base::Context& ctx, const ListIncludeActivationsRequest& params) = 0;
  virtual base::Result<GetIncludeActivationResponse> GetIncludeActivation(
      const base::Context& ctx, const GetIncludeActivationRequest& params) = 0;
};

// The header that asks the API for prefixed identifiers ("prp_", "ctr_", ...).
inline constexpr char UsePrefixesHeader[] = "VOBO-Use-Prefixes";

struct ClientSettings {
  bool usePrefixes = false;
};
using Option = std::function<void(ClientSettings&)>;

// Prefixed identifiers in requests and answers: every request carries "VOBO-Use-Prefixes" with
// "true" (with "false" when off).
Option WithUsePrefixes(bool usePrefixes);

// A client over the session; cheap to make, safe for concurrent use as far as the session is.
std::shared_ptr<VOBO> Client(std::shared_ptr<session::Session> sess,
                             std::initializer_list<Option> options = {});

}  // namespace vobo
