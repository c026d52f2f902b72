#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

// Either both or neither: the configuration version's report, or the global one.
base::error GetBotEndpointCoverageReportRequest::Validate() const {
  return validation::Errors{
      {"ConfigID", validation::Validate(ConfigID, validation::Required.When(Version != 0))},
      {"Version", validation::Validate(Version, validation::Required.When(ConfigID != 0))},
  }
      .Filter();
}

const char* coverageReportPath(const GetBotEndpointCoverageReportRequest& params) {
  if (params.ConfigID == 0 && params.Version == 0) return "/appsec/v1/bot-endpoint-coverage-report";
  return nullptr;
}

}  // namespace snarv
