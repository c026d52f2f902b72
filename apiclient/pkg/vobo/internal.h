// The private implementation of VOBO: one generic executor and a table of operations; the
// operation bodies live in the source file of their area.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/tavrix/http.h"
#include "apiclient/pkg/vobo/vobo.h"
#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace vobo {

namespace validation = base::validation;

// What every operation has of its own.
struct opInfo {
  const char* name;        // logged at debug level
  const base::error* err;  // the operation's fixed error
  const char* method;
  int status;              // the one status that counts as success
  bool breakLine = false;  // a line break, not a blank, before the field errors of a check
};

// The operations, in the order of the interface.
namespace ops {
extern const opInfo GetGroups, GetContracts, GetProducts, GetRuleFormats, SearchProperties,
    GetProperties, GetProperty, CreateProperty, RemoveProperty, GetPropertyVersions,
    GetPropertyVersion, GetLatestVersion, CreatePropertyVersion, GetPropertyVersionHostnames,
    UpdatePropertyVersionHostnames, GetRuleTree, UpdateRuleTree, GetActivations, GetActivation,
    CreateActivation, GetCPCodes, GetCPCode, CreateCPCode, GetCPCodeDetail, UpdateCPCode,
    GetEdgeHostnames, GetEdgeHostname, CreateEdgeHostname, ListIncludes, GetInclude, CreateInclude,
    DeleteInclude, GetIncludeVersion, CreateIncludeVersion, GetIncludeRuleTree,
    UpdateIncludeRuleTree, ListIncludeParents, ListReferencedIncludes, ListAvailableIncludes,
    ActivateInclude, DeactivateInclude, ListIncludeActivations, GetIncludeActivation;
}  // namespace ops

// A path from a template whose every "%s" takes one identifier, escaped as one path segment.
// An identifier that is empty, "." or ".." would name another endpoint and is refused.
base::Result<std::string> buildPath(std::string_view tmpl,
                                    std::initializer_list<std::string_view> ids);

// The identifier that a link of a create answer ends with; ErrInvalidResponseLink when it has
// none. The error names the operation.
base::Result<std::string> linkID(const opInfo& op, std::string_view link);
base::Result<int> linkNumber(const opInfo& op, std::string_view link);

// The error of a failed request check: "%s: %w: %s" (or "%s: %w:\n%s") of the operation's
// text, ErrStructValidation and the field errors one per line; null when nothing failed.
base::error checkError(const opInfo& op, const base::error& fieldErrors);

// An empty single-object list: "%s: %w: <detail>" of the operation's text and
// ErrResourceNotFound.
base::error notFound(const opInfo& op, std::string_view detail);

// The Error record of an answer with an unexpected status.
std::shared_ptr<Error> problemOf(const session::Response& resp);

// The compliance record of an activation on a network: on "PRODUCTION" a NONE record must say
// that the change was unit tested; then the record's own checks. Null when it passes.
base::error checkComplianceRecord(const std::optional<complianceRecord>& record,
                                  const ActivationNetwork& network);

// "application/vnd.korvel.voborules.%s+json" of a rule format.
std::string ruleFormatMediaType(std::string_view ruleFormat);

// Where a call goes besides its method: the path (or the failure to build it), the query and
// extra headers.
struct target {
  base::Result<std::string> path;
  tavrix::Values query;
  tavrix::Header header;
};

class vobo final : public VOBO {
 public:
  vobo(std::shared_ptr<session::Session> sess, bool usePrefixes)
      : sess_(std::move(sess)), usePrefixes_(usePrefixes) {}

  base::Result<GetGroupsResponse> GetGroups(const base::Context& ctx) override;
  base::Result<GetContractsResponse> GetContracts(const base::Context& ctx) override;
  base::Result<GetProductsResponse> GetProducts(const base::Context& ctx,
                                                const GetProductsRequest& params) override;
  base::Result<GetRuleFormatsResponse> GetRuleFormats(const base::Context& ctx) override;
  base::Result<SearchResponse> SearchProperties(const base::Context& ctx,
                                                const SearchRequest& params) override;
  base::Result<GetPropertiesResponse> GetProperties(const base::Context& ctx,
                                                    const GetPropertiesRequest& params) override;
  base::Result<GetPropertyResponse> GetProperty(const base::Context& ctx,
                                                const GetPropertyRequest& params) override;
  base::Result<CreatePropertyResponse> CreateProperty(const base::Context& ctx,
                                                      const CreatePropertyRequest& params) override;
  base::Result<RemovePropertyResponse> RemoveProperty(const base::Context& ctx,
                                                      const RemovePropertyRequest& params) override;
  base::Result<GetPropertyVersionsResponse> GetPropertyVersions(
      const base::Context& ctx, const GetPropertyVersionsRequest& params) override;
  base::Result<GetPropertyVersionsResponse> GetPropertyVersion(
      const base::Context& ctx, const GetPropertyVersionRequest& params) override;
  base::Result<GetPropertyVersionsResponse> GetLatestVersion(
      const base::Context& ctx, const GetLatestVersionRequest& params) override;
  base::Result<CreatePropertyVersionResponse> CreatePropertyVersion(
      const base::Context& ctx, const CreatePropertyVersionRequest& params) override;
  base::Result<GetPropertyVersionHostnamesResponse> GetPropertyVersionHostnames(
      const base::Context& ctx, const GetPropertyVersionHostnamesRequest& params) override;
  base::Result<UpdatePropertyVersionHostnamesResponse> UpdatePropertyVersionHostnames(
      const base::Context& ctx, const UpdatePropertyVersionHostnamesRequest& params) override;
  base::Result<GetRuleTreeResponse> GetRuleTree(const base::Context& ctx,
                                                const GetRuleTreeRequest& params) override;
  base::Result<UpdateRulesResponse> UpdateRuleTree(const base::Context& ctx,
                                                   const UpdateRulesRequest& params) override;
  base::Result<GetActivationsResponse> GetActivations(const base::Context& ctx,
                                                      const GetActivationsRequest& params) override;
  base::Result<GetActivationResponse> GetActivation(const base::Context& ctx,
                                                    const GetActivationRequest& params) override;
  base::Result<CreateActivationResponse> CreateActivation(
      const base::Context& ctx, const CreateActivationRequest& params) override;
  base::Result<GetCPCodesResponse> GetCPCodes(const base::Context& ctx,
                                              const GetCPCodesRequest& params) override;
  base::Result<GetCPCodesResponse> GetCPCode(const base::Context& ctx,
                                             const GetCPCodeRequest& params) override;
  base::Result<CreateCPCodeResponse> CreateCPCode(const base::Context& ctx,
                                                  const CreateCPCodeRequest& params) override;
  base::Result<CPCodeDetailResponse> GetCPCodeDetail(const base::Context& ctx, int64_t id) override;
  base::Result<CPCodeDetailResponse> UpdateCPCode(const base::Context& ctx,
                                                  const UpdateCPCodeRequest& params) override;
  base::Result<GetEdgeHostnamesResponse> GetEdgeHostnames(
      const base::Context& ctx, const GetEdgeHostnamesRequest& params) override;
  base::Result<GetEdgeHostnamesResponse> GetEdgeHostname(
      const base::Context& ctx, const GetEdgeHostnameRequest& params) override;
  base::Result<CreateEdgeHostnameResponse> CreateEdgeHostname(
      const base::Context& ctx, const CreateEdgeHostnameRequest& params) override;
  base::Result<ListIncludesResponse> ListIncludes(const base::Context& ctx,
                                                  const ListIncludesRequest& params) override;
  base::Result<GetIncludeResponse> GetInclude(const base::Context& ctx,
                                              const GetIncludeRequest& params) override;
  base::Result<CreateIncludeResponse> CreateInclude(const base::Context& ctx,
                                                    const CreateIncludeRequest& params) override;
  base::Result<DeleteIncludeResponse> DeleteInclude(const base::Context& ctx,
                                                    const DeleteIncludeRequest& params) override;
  base::Result<GetIncludeVersionResponse> GetIncludeVersion(
      const base::Context& ctx, const GetIncludeVersionRequest& params) override;
  base::Result<CreateIncludeVersionResponse> CreateIncludeVersion(
      const base::Context& ctx, const CreateIncludeVersionRequest& params) override;
  base::Result<GetIncludeRuleTreeResponse> GetIncludeRuleTree(
      const base::Context& ctx, const GetIncludeRuleTreeRequest& params) override;
  base::Result<UpdateIncludeRuleTreeResponse> UpdateIncludeRuleTree(
      const base::Context& ctx, const UpdateIncludeRuleTreeRequest& params) override;
  base::Result<ListIncludeParentsResponse> ListIncludeParents(
      const base::Context& ctx, const ListIncludeParentsRequest& params) override;
  base::Result<ListReferencedIncludesResponse> ListReferencedIncludes(
      const base::Context& ctx, const ListReferencedIncludesRequest& params) override;
  base::Result<ListAvailableIncludesResponse> ListAvailableIncludes(
      const base::Context& ctx, const ListAvailableIncludesRequest& params) override;
  base::Result<ActivationIncludeResponse> ActivateInclude(
      const base::Context& ctx, const ActivateIncludeRequest& params) override;
  base::Result<DeactivationIncludeResponse> DeactivateInclude(
      const base::Context& ctx, const DeactivateIncludeRequest& params) override;
  base::Result<ListIncludeActivationsResponse> ListIncludeActivations(
      const base::Context& ctx, const ListIncludeActivationsRequest& params) override;
  base::Result<GetIncludeActivationResponse> GetIncludeActivation(
      const base::Context& ctx, const GetIncludeActivationRequest& params) override;

 private:
  // The debug entry and the request check; the check's error when it fails.
  base::error begin(const base::Context& ctx, const opInfo& op,
                    const base::error& fieldErrors = nullptr);

  // Builds, sends and judges one request; decodes a successful answer into `out`.
  template <class... Body>
  base::Result<std::shared_ptr<session::Response>> send(const base::Context& ctx, const opInfo& op,
                                                        const target& t, session::Out out,
                                                        const Body&... body) {
    auto [req, err] = newRequest(ctx, op, t);
    if (err) return {nullptr, err};
    auto [resp, xerr] = sess_->Exec(req, out, body...);
    return judge(op, resp, xerr);
  }

  // send() for an operation whose answer is the decoded body as it stands.
  template <class R, class... Body>
  base::Result<R> fetch(const base::Context& ctx, const opInfo& op, const target& t,
                        const Body&... body) {
    R out;
    auto [resp, err] = send(ctx, op, t, &out, body...);
    if (err) return {{}, err};
    return {std::move(out), nullptr};
  }

  // The call of ActivateInclude and DeactivateInclude, after the check: they differ in the
  // activation's type and the answer's record.
  template <class R>
  base::Result<R> includeActivation(const base::Context& ctx, const opInfo& op,
                                    const ActivateIncludeRequest& params,
                                    const ::vobo::ActivationType& type);

  base::Result<tavrix::Request> newRequest(const base::Context& ctx, const opInfo& op,
                                           const target& t) const;
  static base::Result<std::shared_ptr<session::Response>> judge(
      const opInfo& op, std::shared_ptr<session::Response> resp, const base::error& err);

  std::shared_ptr<session::Session> sess_;
  bool usePrefixes_;
};

}  // namespace vobo
