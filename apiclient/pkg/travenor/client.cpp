#include <memory>
#include <string>
#include <utility>

#include "apiclient/pkg/operation/problem.h"
#include "apiclient/pkg/session/dump.h"
#include "apiclient/pkg/travenor/travenor.h"
#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace travenor {

namespace validation = base::validation;

TRAVENOR_OPERATIONS(OPERATION_ERROR_DEFINE)
const base::error ErrStructValidation = base::New("struct validation");

std::string Error::Text() const {
  return operation::ProblemText(*this);
}

bool Error::Matches(const base::error& target) const {
  return operation::SameProblem<&Error::StatusCode>(*this, base::As<Error>(target));
}

namespace {

base::error streamIDRequired(int64_t id) {
  return validation::Errors{{"streamId", validation::Validate(id, validation::Required)}}.Filter();
}

// What create and update share of the configuration's rules; `create` adds the stricter ones.
base::error validateConfiguration(const StreamConfiguration& c, bool create) {
  const auto& cfg = c.Config;
  const bool structured = cfg.Format == "STRUCTURED";
  const bool json = cfg.Format == "JSON";
  std::vector<validation::Rule> format;
  if (create) {
    format = {validation::Required, validation::In("STRUCTURED", "JSON"),
              validation::In("STRUCTURED").When(cfg.Delimiter.has_value())};
  } else {
    format = {validation::In("STRUCTURED", "JSON")};
  }
  std::vector<validation::Rule> connectors;
  if (create) {
    connectors = {validation::Required, validation::Length(1, 1)};
  } else {
    connectors = {validation::Length(1, 1)};
  }
  return validation::Errors{
      {"StreamConfiguration.Config.Delimiter",
       validation::Validate(cfg.Delimiter, validation::Required.When(structured),
                            validation::In("SPACE").When(structured), validation::Nil.When(json))},
      {"StreamConfiguration.Config.Format", validation::ValidateRules(cfg.Format, format)},
      {"StreamConfiguration.Config.Frequency.TimeInSec",
       validation::Validate(cfg.Frequency.TimeInSec, validation::Required,
                            validation::In(int64_t{30}, int64_t{60}))},
      {"StreamConfiguration.Connectors", validation::ValidateRules(c.Connectors, connectors)},
      {"StreamConfiguration.ContractId", validation::Validate(c.ContractID, validation::Required)},
      {"StreamConfiguration.DatasetFields",
       validation::Validate(c.DatasetFieldIDs, validation::Required)},
      {"StreamConfiguration.GroupID", create ? validation::Validate(c.GroupID, validation::Required)
                                             : validation::Validate(c.GroupID, validation::Nil)},
      {"StreamConfiguration.PropertyIDs",
       validation::Validate(c.PropertyIDs, validation::Required)},
      {"StreamConfiguration.StreamName", validation::Validate(c.StreamName, validation::Required)},
      {"StreamConfiguration.StreamType",
       validation::Validate(c.StreamType, validation::Required, validation::In("RAW_LOGS"))},
      {"StreamConfiguration.TemplateName",
       validation::Validate(c.TemplateName, validation::Required, validation::In("EDGE_LOGS"))},
  }
      .Filter();
}

}  // namespace

base::error CreateStreamRequest::Validate() const {
  return validateConfiguration(StreamConfiguration, true);
}
base::error UpdateStreamRequest::Validate() const {
  return validateConfiguration(StreamConfiguration, false);
}
base::error GetStreamRequest::Validate() const {
  return streamIDRequired(StreamID);
}
base::error DeleteStreamRequest::Validate() const {
  return streamIDRequired(StreamID);
}
base::error ActivateStreamRequest::Validate() const {
  return streamIDRequired(StreamID);
}
base::error DeactivateStreamRequest::Validate() const {
  return streamIDRequired(StreamID);
}
base::error GetActivationHistoryRequest::Validate() const {
  return streamIDRequired(StreamID);
}
base::error GetPropertiesRequest::Validate() const {
  return validation::Errors{
      {"GroupId", validation::Validate(GroupId, validation::Required)},
      {"ProductId", validation::Validate(ProductId, validation::Required)},
  }
      .Filter();
}
base::error GetPropertiesByGroupRequest::Validate() const {
  return validation::Errors{{"GroupId", validation::Validate(GroupId, validation::Required)}}
      .Filter();
}
base::error GetDatasetFieldsRequest::Validate() const {
  return validation::Errors{
      {"TemplateName",
       validation::Validate(TemplateName, validation::Required, validation::In("EDGE_LOGS"))}}
      .Filter();
}

namespace {

bool versionQuery(const GetStreamRequest& r, std::string& out) {
  if (!r.Version) return false;
  out = std::to_string(*r.Version);
  return true;
}

bool groupQuery(const ListStreamsRequest& r, std::string& out) {
  if (!r.GroupID) return false;
  out = std::to_string(*r.GroupID);
  return true;
}

constexpr operation::Style clientStyle{
    .structValidation = &ErrStructValidation,
    .problemLogged = &operation::LoggedProblem<Error, &Error::StatusCode>,
    .oneLineChecks = true,
};

namespace ops {
TRAVENOR_OPERATIONS(OPERATION_ROW)
}  // namespace ops

void setConnectorTypes(const StreamConfiguration& c) {
  for (const auto& connector : c.Connectors) {
    if (connector.get()) connector->SetConnectorType();
  }
}

// Create and update stamp the caller's connectors before the check; the others run their row.
template <class Req>
void stamp(const Req& req) {
  if constexpr (requires { req.StreamConfiguration; }) setConnectorTypes(req.StreamConfiguration);
}

#define TRAVENOR_METHOD(Name, Resp, Req, Err, Text, Fields)                                \
  ::operation::Answer<Resp> Name(const base::Context& ctx, ::operation::Param<Req> params) \
      override {                                                                           \
    stamp(params);                                                                         \
    return exec_.Run<Resp>(ctx, ops::Name::row, params);                                   \
  }

class trv final : public TRV {
 public:
  explicit trv(std::shared_ptr<session::Session> sess) : exec_(std::move(sess), clientStyle) {}

  TRAVENOR_OPERATIONS(TRAVENOR_METHOD)

 private:
  operation::Executor exec_;
};

#undef TRAVENOR_METHOD

}  // namespace

std::shared_ptr<TRV> Client(std::shared_ptr<session::Session> sess) {
  // The destinations' credentials travel in create and update bodies, the index name in reads
  // too; trace dumps mask them.
  static const bool masked = [] {
    for (std::string_view member : sensitiveConnectorMembers) session::MaskJSONMembers({member});
    return true;
  }();
  (void)masked;
  return std::make_shared<trv>(std::move(sess));
}

}  // namespace travenor
