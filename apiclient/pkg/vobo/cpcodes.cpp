#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

base::error GetCPCodesRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

base::error GetCPCodeRequest::Validate() const {
  return validation::Errors{
      {"CPCodeID", validation::Validate(CPCodeID, validation::Required)},
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

base::error CreateCPCode::Validate() const {
  return validation::Errors{
      {"ProductID", validation::Validate(ProductID, validation::Required)},
      {"CPCodeName", validation::Validate(CPCodeName, validation::Required)},
  }
      .Filter();
}

base::error CreateCPCodeRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"CPCode", validation::Validate(CPCode)},
  }
      .Filter();
}

base::error CPCodeTimeZone::Validate() const {
  return validation::Errors{
      {"TimeZoneID", validation::Validate(TimeZoneID, validation::Required)},
  }
      .Filter();
}

base::error CPCodeContract::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
  }
      .Filter();
}

base::error CPCodeProduct::Validate() const {
  return validation::Errors{
      {"ProductID", validation::Validate(ProductID, validation::Required)},
  }
      .Filter();
}

base::error UpdateCPCodeRequest::Validate() const {
  return validation::Errors{
      {"ID", validation::Validate(ID, validation::Required)},
      {"Name", validation::Validate(Name, validation::Required)},
      {"Contracts", validation::Validate(Contracts, validation::Required)},
      {"Products", validation::Validate(Products, validation::Required)},
      {"OverrideTimeZone", validation::Validate(OverrideTimeZone)},
  }
      .Filter();
}

base::Result<GetCPCodesResponse> vobo::GetCPCodes(const base::Context& ctx,
                                                  const GetCPCodesRequest& params) {
  const opInfo& op = ops::GetCPCodes;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/cpcodes", {})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  return fetch<GetCPCodesResponse>(ctx, op, t);
}

base::Result<GetCPCodesResponse> vobo::GetCPCode(const base::Context& ctx,
                                                 const GetCPCodeRequest& params) {
  const opInfo& op = ops::GetCPCode;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/cpcodes/%s", {params.CPCodeID})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  GetCPCodesResponse out;
  auto [resp, err] = send(ctx, op, t, &out);
  if (err) return {{}, err};
  if (out.CPCodes.Items.empty()) {
    return {{}, notFound(op, base::Sprintf("CPCodeID: %s", params.CPCodeID))};
  }
  out.CPCode = out.CPCodes.Items.front();
  return {std::move(out), nullptr};
}

base::Result<CreateCPCodeResponse> vobo::CreateCPCode(const base::Context& ctx,
                                                      const CreateCPCodeRequest& params) {
  const opInfo& op = ops::CreateCPCode;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/cpcodes", {})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  CreateCPCodeResponse out;
  auto [resp, err] = send(ctx, op, t, &out, params.CPCode);
  if (err) return {{}, err};
  auto [id, lerr] = linkID(op, out.CPCodeLink);
  if (lerr) return {{}, lerr};
  out.CPCodeID = std::move(id);
  return {std::move(out), nullptr};
}

base::Result<CPCodeDetailResponse> vobo::GetCPCodeDetail(const base::Context& ctx, int64_t id) {
  const opInfo& op = ops::GetCPCodeDetail;
  if (auto err = begin(ctx, op)) return {{}, err};
  const std::string text = std::to_string(id);
  CPCodeDetailResponse out;
  auto [resp, err] = send(ctx, op, {buildPath("/bryl/v1/cpcodes/%s", {text})}, &out);
  if (err) return {{}, err};
  return {std::move(out), nullptr};
}

base::Result<CPCodeDetailResponse> vobo::UpdateCPCode(const base::Context& ctx,
                                                      const UpdateCPCodeRequest& params) {
  const opInfo& op = ops::UpdateCPCode;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::string text = std::to_string(params.ID);
  CPCodeDetailResponse out;
  auto [resp, err] = send(ctx, op, {buildPath("/bryl/v1/cpcodes/%s", {text})}, &out, params);
  if (err) return {{}, err};
  return {std::move(out), nullptr};
}

}  // namespace vobo
