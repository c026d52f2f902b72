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

std::map<std::string, std::string> searchBody(const SearchRequest& params) {
  return {{params.Key, params.Value}};
}

}  // namespace vobo
