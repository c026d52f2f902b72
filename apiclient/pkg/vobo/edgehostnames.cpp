#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

namespace {

void addOptions(tavrix::Values& q, const std::vector<std::string>& options) {
  if (options.empty()) return;
  std::string joined;
  for (const auto& o : options) {
    if (!joined.empty()) joined += ",";
    joined += o;
  }
  q.Add("options", joined);
}

}  // namespace

base::error UseCase::Validate() const {
  return validation::Errors{
      {"Option", validation::Validate(Option, validation::Required)},
      {"Type", validation::Validate(Type, validation::In(UseCaseTypeGlobal))},
      {"UseCase", validation::Validate(UseCaseName, validation::Required)},
  }
      .Filter();
}

base::error EdgeHostnameCreate::Validate() const {
  using validation::In;
  using validation::When;
  return validation::Errors{
      {"DomainPrefix", validation::Validate(DomainPrefix, validation::Required)},
      {"DomainSuffix", validation::Validate(
                           DomainSuffix, validation::Required,
                           When(SecureNetwork == SecureNetworkStandardTLS, In(StandardTLSSuffix)),
                           When(SecureNetwork == SecureNetworkSharedCert, In(SharedCertSuffix)),
                           When(SecureNetwork == SecureNetworkEnhancedTLS, In(EnhancedTLSSuffix)))},
      {"ProductID", validation::Validate(ProductID, validation::Required)},
      {"CertEnrollmentID",
       validation::Validate(CertEnrollmentID,
                            When(SecureNetwork == SecureNetworkEnhancedTLS, validation::Required))},
      {"IPVersionBehavior",
       validation::Validate(IPVersionBehavior, validation::Required,
                            In(IPVersionBehaviorIPv4, IPVersionBehaviorIPv6Performance,
                               IPVersionBehaviorIPv6Compliance))},
      {"SecureNetwork",
       validation::Validate(SecureNetwork, In(SecureNetworkStandardTLS, SecureNetworkSharedCert,
                                              SecureNetworkEnhancedTLS))},
      {"UseCases", validation::Validate(UseCases)},
  }
      .Filter();
}

base::error CreateEdgeHostnameRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"EdgeHostname", validation::Validate(EdgeHostname)},
  }
      .Filter();
}

base::error GetEdgeHostnamesRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

base::error GetEdgeHostnameRequest::Validate() const {
  return validation::Errors{
      {"EdgeHostnameID", validation::Validate(EdgeHostnameID, validation::Required)},
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

base::Result<GetEdgeHostnamesResponse> vobo::GetEdgeHostnames(
    const base::Context& ctx, const GetEdgeHostnamesRequest& params) {
  const opInfo& op = ops::GetEdgeHostnames;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/edgehostnames", {})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  addOptions(t.query, params.Options);
  return fetch<GetEdgeHostnamesResponse>(ctx, op, t);
}

base::Result<GetEdgeHostnamesResponse> vobo::GetEdgeHostname(const base::Context& ctx,
                                                             const GetEdgeHostnameRequest& params) {
  const opInfo& op = ops::GetEdgeHostname;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/edgehostnames/%s", {params.EdgeHostnameID})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  addOptions(t.query, params.Options);
  GetEdgeHostnamesResponse out;
  auto [resp, err] = send(ctx, op, t, &out);
  if (err) return {{}, err};
  if (out.EdgeHostnames.Items.empty()) {
    return {{}, notFound(op, base::Sprintf("EdgeHostnameID: %s", params.EdgeHostnameID))};
  }
  out.EdgeHostname = out.EdgeHostnames.Items.front();
  return {std::move(out), nullptr};
}

base::Result<CreateEdgeHostnameResponse> vobo::CreateEdgeHostname(
    const base::Context& ctx, const CreateEdgeHostnameRequest& params) {
  const opInfo& op = ops::CreateEdgeHostname;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/edgehostnames", {})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  addOptions(t.query, params.Options);
  CreateEdgeHostnameResponse out;
  auto [resp, err] = send(ctx, op, t, &out, params.EdgeHostname);
  if (err) return {{}, err};
  auto [id, lerr] = linkID(op, out.EdgeHostnameLink);
  if (lerr) return {{}, lerr};
  out.EdgeHostnameID = std::move(id);
  return {std::move(out), nullptr};
}

}  // namespace vobo
