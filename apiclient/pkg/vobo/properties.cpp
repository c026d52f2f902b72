#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

namespace {

void addIfSet(tavrix::Values& q, std::string_view key, std::string_view value) {
  if (!value.empty()) q.Add(key, value);
}

const char* boolText(bool b) {
  return b ? "true" : "false";
}

}  // namespace

base::error GetPropertiesRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

base::error GetPropertyRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
  }
      .Filter();
}

base::error PropertyCreate::Validate() const {
  return validation::Errors{
      {"ProductID", validation::Validate(ProductID, validation::Required)},
      {"PropertyName", validation::Validate(PropertyName, validation::Required)},
  }
      .Filter();
}

base::error CreatePropertyRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"Property", validation::Validate(Property)},
  }
      .Filter();
}

base::error RemovePropertyRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
  }
      .Filter();
}

base::error GetPropertyVersionsRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
  }
      .Filter();
}

base::error GetPropertyVersionRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
  }
      .Filter();
}

base::error GetLatestVersionRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"ActivatedOn",
       validation::Validate(ActivatedOn,
                            validation::In(ActivationNetworkStaging, ActivationNetworkProduction))},
  }
      .Filter();
}

base::error PropertyVersionCreate::Validate() const {
  return validation::Errors{
      {"CreateFromVersion", validation::Validate(CreateFromVersion, validation::Required)},
  }
      .Filter();
}

base::error CreatePropertyVersionRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"Version", validation::Validate(Version)},
  }
      .Filter();
}

base::error GetPropertyVersionHostnamesRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
  }
      .Filter();
}

base::error UpdatePropertyVersionHostnamesRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
  }
      .Filter();
}

base::Result<GetPropertiesResponse> vobo::GetProperties(const base::Context& ctx,
                                                        const GetPropertiesRequest& params) {
  const opInfo& op = ops::GetProperties;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/properties", {})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  return fetch<GetPropertiesResponse>(ctx, op, t);
}

base::Result<GetPropertyResponse> vobo::GetProperty(const base::Context& ctx,
                                                    const GetPropertyRequest& params) {
  const opInfo& op = ops::GetProperty;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/properties/%s", {params.PropertyID})};
  addIfSet(t.query, "contractId", params.ContractID);
  addIfSet(t.query, "groupId", params.GroupID);
  GetPropertyResponse out;
  auto [resp, err] = send(ctx, op, t, &out);
  if (err) return {{}, err};
  if (out.Properties.Items.empty()) {
    return {{}, notFound(op, base::Sprintf("PropertyID: %s", params.PropertyID))};
  }
  out.Property = out.Properties.Items.front();
  return {std::move(out), nullptr};
}

base::Result<CreatePropertyResponse> vobo::CreateProperty(const base::Context& ctx,
                                                          const CreatePropertyRequest& params) {
  const opInfo& op = ops::CreateProperty;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/properties", {})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  CreatePropertyResponse out;
  auto [resp, err] = send(ctx, op, t, &out, params.Property);
  if (err) return {{}, err};
  auto [id, lerr] = linkID(op, out.PropertyLink);
  if (lerr) return {{}, lerr};
  out.PropertyID = std::move(id);
  return {std::move(out), nullptr};
}

base::Result<RemovePropertyResponse> vobo::RemoveProperty(const base::Context& ctx,
                                                          const RemovePropertyRequest& params) {
  const opInfo& op = ops::RemoveProperty;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/properties/%s", {params.PropertyID})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  return fetch<RemovePropertyResponse>(ctx, op, t);
}

base::Result<GetPropertyVersionsResponse> vobo::GetPropertyVersions(
    const base::Context& ctx, const GetPropertyVersionsRequest& params) {
  const opInfo& op = ops::GetPropertyVersions;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/properties/%s/versions", {params.PropertyID})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  if (params.Limit != 0) t.query.Add("limit", std::to_string(params.Limit));
  if (params.Offset != 0) t.query.Add("offset", std::to_string(params.Offset));
  return fetch<GetPropertyVersionsResponse>(ctx, op, t);
}

base::Result<GetPropertyVersionsResponse> vobo::GetPropertyVersion(
    const base::Context& ctx, const GetPropertyVersionRequest& params) {
  const opInfo& op = ops::GetPropertyVersion;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::string version = std::to_string(params.PropertyVersion);
  target t{buildPath("/vobo/v1/properties/%s/versions/%s", {params.PropertyID, version})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  GetPropertyVersionsResponse out;
  auto [resp, err] = send(ctx, op, t, &out);
  if (err) return {{}, err};
  if (out.Versions.Items.empty()) {
    return {{},
            notFound(op, base::Sprintf("Version %d for PropertyID: %s", params.PropertyVersion,
                                       params.PropertyID))};
  }
  out.Version = out.Versions.Items.front();
  return {std::move(out), nullptr};
}

base::Result<GetPropertyVersionsResponse> vobo::GetLatestVersion(
    const base::Context& ctx, const GetLatestVersionRequest& params) {
  const opInfo& op = ops::GetLatestVersion;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/properties/%s/versions/latest", {params.PropertyID})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  addIfSet(t.query, "activatedOn", params.ActivatedOn.value);
  GetPropertyVersionsResponse out;
  auto [resp, err] = send(ctx, op, t, &out);
  if (err) return {{}, err};
  if (out.Versions.Items.empty()) {
    return {{},
            notFound(op, base::Sprintf("latest version for PropertyID: %s", params.PropertyID))};
  }
  out.Version = out.Versions.Items.front();
  return {std::move(out), nullptr};
}

base::Result<CreatePropertyVersionResponse> vobo::CreatePropertyVersion(
    const base::Context& ctx, const CreatePropertyVersionRequest& params) {
  const opInfo& op = ops::CreatePropertyVersion;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/properties/%s/versions", {params.PropertyID})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  CreatePropertyVersionResponse out;
  auto [resp, err] = send(ctx, op, t, &out, params.Version);
  if (err) return {{}, err};
  auto [version, lerr] = linkNumber(op, out.VersionLink);
  if (lerr) return {{}, lerr};
  out.PropertyVersion = version;
  return {std::move(out), nullptr};
}

base::Result<GetPropertyVersionHostnamesResponse> vobo::GetPropertyVersionHostnames(
    const base::Context& ctx, const GetPropertyVersionHostnamesRequest& params) {
  const opInfo& op = ops::GetPropertyVersionHostnames;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::string version = std::to_string(params.PropertyVersion);
  target t{buildPath("/vobo/v1/properties/%s/versions/%s/hostnames", {params.PropertyID, version})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  t.query.Add("validateHostnames", boolText(params.ValidateHostnames));
  t.query.Add("includeCertStatus", boolText(params.IncludeCertStatus));
  return fetch<GetPropertyVersionHostnamesResponse>(ctx, op, t);
}

base::Result<UpdatePropertyVersionHostnamesResponse> vobo::UpdatePropertyVersionHostnames(
    const base::Context& ctx, const UpdatePropertyVersionHostnamesRequest& params) {
  const opInfo& op = ops::UpdatePropertyVersionHostnames;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::string version = std::to_string(params.PropertyVersion);
  target t{buildPath("/vobo/v1/properties/%s/versions/%s/hostnames", {params.PropertyID, version})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  t.query.Add("validateHostnames", boolText(params.ValidateHostnames));
  t.query.Add("includeCertStatus", boolText(params.IncludeCertStatus));
  // Always a list: an empty one clears the version's hostnames.
  const std::optional<std::vector<Hostname>> body{params.Hostnames};
  return fetch<UpdatePropertyVersionHostnamesResponse>(ctx, op, t, body);
}

}  // namespace vobo
