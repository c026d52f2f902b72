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

}  // namespace snarv
