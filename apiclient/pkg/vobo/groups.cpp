#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

base::error GetProductsRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
  }
      .Filter();
}

base::error SearchRequest::Validate() const {
  return validation::Errors{
      {"Key", validation::Validate(
                  Key, validation::Required,
                  validation::In(SearchKeyEdgeHostname, SearchKeyHostname, SearchKeyPropertyName))},
      {"Value", validation::Validate(Value, validation::Required)},
  }
      .Filter();
}

base::Result<GetGroupsResponse> vobo::GetGroups(const base::Context& ctx) {
  const opInfo& op = ops::GetGroups;
  if (auto err = begin(ctx, op)) return {{}, err};
  GetGroupsResponse out;
  auto [resp, err] = send(ctx, op, {buildPath("/vobo/v1/groups", {})}, &out);
  if (err) return {{}, err};
  return {std::move(out), nullptr};
}

base::Result<GetContractsResponse> vobo::GetContracts(const base::Context& ctx) {
  const opInfo& op = ops::GetContracts;
  if (auto err = begin(ctx, op)) return {{}, err};
  GetContractsResponse out;
  auto [resp, err] = send(ctx, op, {buildPath("/vobo/v1/contracts", {})}, &out);
  if (err) return {{}, err};
  return {std::move(out), nullptr};
}

base::Result<GetProductsResponse> vobo::GetProducts(const base::Context& ctx,
                                                    const GetProductsRequest& params) {
  const opInfo& op = ops::GetProducts;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/products", {})};
  t.query.Add("contractId", params.ContractID);
  return fetch<GetProductsResponse>(ctx, op, t);
}

base::Result<GetRuleFormatsResponse> vobo::GetRuleFormats(const base::Context& ctx) {
  const opInfo& op = ops::GetRuleFormats;
  if (auto err = begin(ctx, op)) return {{}, err};
  GetRuleFormatsResponse out;
  auto [resp, err] = send(ctx, op, {buildPath("/vobo/v1/rule-formats", {})}, &out);
  if (err) return {{}, err};
  return {std::move(out), nullptr};
}

base::Result<SearchResponse> vobo::SearchProperties(const base::Context& ctx,
                                                    const SearchRequest& params) {
  const opInfo& op = ops::SearchProperties;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::map<std::string, std::string> body{{params.Key, params.Value}};
  SearchResponse out;
  auto [resp, err] = send(ctx, op, {buildPath("/vobo/v1/search/find-by-value", {})}, &out, body);
  if (err) return {{}, err};
  return {std::move(out), nullptr};
}

}  // namespace vobo
