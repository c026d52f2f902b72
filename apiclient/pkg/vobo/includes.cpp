#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

namespace {

void addIfSet(tavrix::Values& q, std::string_view key, std::string_view value) {
  if (!value.empty()) q.Add(key, value);
}

}  // namespace

base::error ListIncludesRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
  }
      .Filter();
}

base::error GetIncludeRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"IncludeID", validation::Validate(IncludeID, validation::Required)},
  }
      .Filter();
}

base::error CreateIncludeRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"IncludeName", validation::Validate(IncludeName, validation::Required)},
      {"IncludeType",
       validation::Validate(IncludeType, validation::Required,
                            validation::In(IncludeTypeMicroServices, IncludeTypeCommonSettings))},
      {"ProductID", validation::Validate(ProductID, validation::Required)},
  }
      .Filter();
}

base::error DeleteIncludeRequest::Validate() const {
  return validation::Errors{
      {"IncludeID", validation::Validate(IncludeID, validation::Required)},
  }
      .Filter();
}

base::error GetIncludeVersionRequest::Validate() const {
  return validation::Errors{
      {"IncludeID", validation::Validate(IncludeID, validation::Required)},
      {"Version", validation::Validate(Version, validation::Required)},
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

base::error CreateIncludeVersionRequest::Validate() const {
  return validation::Errors{
      {"IncludeID", validation::Validate(IncludeID, validation::Required)},
      {"CreateFromVersion", validation::Validate(CreateFromVersion, validation::Required)},
  }
      .Filter();
}

base::error ListIncludeParentsRequest::Validate() const {
  return validation::Errors{
      {"IncludeID", validation::Validate(IncludeID, validation::Required)},
  }
      .Filter();
}

base::error ListReferencedIncludesRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

base::error ListAvailableIncludesRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
  }
      .Filter();
}

base::Result<ListIncludesResponse> vobo::ListIncludes(const base::Context& ctx,
                                                      const ListIncludesRequest& params) {
  const opInfo& op = ops::ListIncludes;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/includes", {})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  return fetch<ListIncludesResponse>(ctx, op, t);
}

base::Result<GetIncludeResponse> vobo::GetInclude(const base::Context& ctx,
                                                  const GetIncludeRequest& params) {
  const opInfo& op = ops::GetInclude;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/includes/%s", {params.IncludeID})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  GetIncludeResponse out;
  auto [resp, err] = send(ctx, op, t, &out);
  if (err) return {{}, err};
  if (out.Includes.Items.empty()) {
    return {{}, notFound(op, base::Sprintf("IncludeID: %s", params.IncludeID))};
  }
  out.Include = out.Includes.Items.front();
  return {std::move(out), nullptr};
}

base::Result<CreateIncludeResponse> vobo::CreateInclude(const base::Context& ctx,
                                                        const CreateIncludeRequest& params) {
  const opInfo& op = ops::CreateInclude;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/includes", {})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  CreateIncludeResponse out;
  auto [resp, err] = send(ctx, op, t, &out, params);
  if (err) return {{}, err};
  auto [id, lerr] = linkID(op, out.IncludeLink);
  if (lerr) return {{}, lerr};
  out.IncludeID = std::move(id);
  out.ResponseHeaders.IncludesLimitTotal = resp->Header.Get("x-limit-includes-per-contract-limit");
  out.ResponseHeaders.IncludesLimitRemaining =
      resp->Header.Get("x-limit-includes-per-contract-remaining");
  return {std::move(out), nullptr};
}

base::Result<DeleteIncludeResponse> vobo::DeleteInclude(const base::Context& ctx,
                                                        const DeleteIncludeRequest& params) {
  const opInfo& op = ops::DeleteInclude;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/includes/%s", {params.IncludeID})};
  addIfSet(t.query, "contractId", params.ContractID);
  addIfSet(t.query, "groupId", params.GroupID);
  return fetch<DeleteIncludeResponse>(ctx, op, t);
}

base::Result<GetIncludeVersionResponse> vobo::GetIncludeVersion(
    const base::Context& ctx, const GetIncludeVersionRequest& params) {
  const opInfo& op = ops::GetIncludeVersion;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::string version = std::to_string(params.Version);
  target t{buildPath("/vobo/v1/includes/%s/versions/%s", {params.IncludeID, version})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  GetIncludeVersionResponse out;
  auto [resp, err] = send(ctx, op, t, &out);
  if (err) return {{}, err};
  if (out.Versions.Items.empty()) {
    return {{}, notFound(op, base::Sprintf("IncludeID: %s", params.IncludeID))};
  }
  out.IncludeVersion = out.Versions.Items.front();
  return {std::move(out), nullptr};
}

base::Result<CreateIncludeVersionResponse> vobo::CreateIncludeVersion(
    const base::Context& ctx, const CreateIncludeVersionRequest& params) {
  const opInfo& op = ops::CreateIncludeVersion;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const IncludeVersionRequest& body = params;
  CreateIncludeVersionResponse out;
  auto [resp, err] =
      send(ctx, op, {buildPath("/vobo/v1/includes/%s/versions", {params.IncludeID})}, &out, body);
  if (err) return {{}, err};
  auto [version, lerr] = linkNumber(op, out.VersionLink);
  if (lerr) return {{}, lerr};
  out.Version = version;
  return {std::move(out), nullptr};
}

base::Result<ListIncludeParentsResponse> vobo::ListIncludeParents(
    const base::Context& ctx, const ListIncludeParentsRequest& params) {
  const opInfo& op = ops::ListIncludeParents;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/includes/%s/parents", {params.IncludeID})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  return fetch<ListIncludeParentsResponse>(ctx, op, t);
}

base::Result<ListReferencedIncludesResponse> vobo::ListReferencedIncludes(
    const base::Context& ctx, const ListReferencedIncludesRequest& params) {
  const opInfo& op = ops::ListReferencedIncludes;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::string version = std::to_string(params.PropertyVersion);
  target t{buildPath("/vobo/v1/properties/%s/versions/%s/includes", {params.PropertyID, version})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  return fetch<ListReferencedIncludesResponse>(ctx, op, t);
}

namespace {

// The answer of the external-resources call: includes keyed by identifier.
struct externalResources {
  std::map<std::string, ExternalIncludeData> Include;
};
KORVEL_JSON_RECORD(externalResources, (Include, AvailableIncludesKey))

}  // namespace

base::Result<ListAvailableIncludesResponse> vobo::ListAvailableIncludes(
    const base::Context& ctx, const ListAvailableIncludesRequest& params) {
  const opInfo& op = ops::ListAvailableIncludes;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::string version = std::to_string(params.PropertyVersion);
  target t{buildPath("/vobo/v1/properties/%s/versions/%s/external-resources",
                     {params.PropertyID, version})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  externalResources resources;
  auto [resp, err] = send(ctx, op, t, &resources);
  if (err) return {{}, err};
  ListAvailableIncludesResponse out;
  out.AvailableIncludes.reserve(resources.Include.size());
  for (auto& [id, include] : resources.Include) {
    if (include.IncludeID.empty()) include.IncludeID = id;
    out.AvailableIncludes.push_back(std::move(include));
  }
  return {std::move(out), nullptr};
}

}  // namespace vobo
