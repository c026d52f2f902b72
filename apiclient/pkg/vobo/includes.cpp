#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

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

namespace {

// The answer of the external-resources call: includes keyed by identifier.
struct externalResources {
  std::map<std::string, ExternalIncludeData> Include;
};
KORVEL_JSON_RECORD(externalResources, (Include, AvailableIncludesKey))

}  // namespace

base::error includeLimits(const operation::Step& step, const CreateIncludeRequest&,
                          CreateIncludeResponse& out) {
  out.ResponseHeaders.IncludesLimitTotal =
      step.resp.Header.Get("x-limit-includes-per-contract-limit");
  out.ResponseHeaders.IncludesLimitRemaining =
      step.resp.Header.Get("x-limit-includes-per-contract-remaining");
  return nullptr;
}

base::error availableIncludes(std::string_view data, ListAvailableIncludesResponse& out) {
  externalResources resources;
  if (auto err = base::json::Unmarshal(data, resources)) return err;
  out.AvailableIncludes.reserve(resources.Include.size());
  for (auto& [id, include] : resources.Include) {
    if (include.IncludeID.empty()) include.IncludeID = id;
    out.AvailableIncludes.push_back(std::move(include));
  }
  return nullptr;
}

}  // namespace vobo
