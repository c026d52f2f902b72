// The checks of the policy-version, origin, load-balancer activation and version requests.
#include "apiclient/pkg/zephlins/origins.h"

#include "apiclient/pkg/tavrixerr/tavrixerr.h"
#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"
#include "base/time/time.h"
#include "base/validation/validation.h"

namespace zephlins {

namespace validation = base::validation;

namespace {

// Turns a map of field names and check results into the one error a request returns. The map is
// taken by value and moved on, so callers hand over a temporary or a map they no longer need. The
// request checks in this file end here, while the nested records return their own filtered map, so
// that the outer request does the formatting once.
base::error formatted(validation::Errors errs) {
  return tavrixerr::ParseValidationErrors(std::move(errs));
}

// Holds the checks shared by the create and update requests of a policy version, so both accept
// the same description, format and rules. It fills errs and then moves it into the result, so a
// caller must not read errs afterwards; both callers return straight away.
base::error versionBodyErrors(validation::Errors& errs, const std::string& description,
                              const MatchRuleFormat& format, const MatchRules& rules) {
  errs["Description"] = validation::Validate(description, validation::Length(0, 255));
  // The format has no Required rule, and the message names the empty text as permitted beside
  // '1.0'. The message is an argument of the rule, so it is built on each call, before the check
  // has run.
  errs["MatchRuleFormat"] = validation::Validate(
      format, validation::In(std::string("1.0"))
                  .Error(base::Sprintf("value '%s' is invalid. Must be one of: '1.0' or '' (empty)",
                                       format.value)));
  // The number of rules is checked before their content. With 5001 rules the length error is kept
  // and rules.Validate() is not called; when this first check passes, the rules' own check
  // supplies the entry.
  base::error ruleErrors = validation::Validate(rules.Rules(), validation::Length(0, 5000));
  errs["MatchRules"] = ruleErrors ? ruleErrors : rules.Validate();
  return formatted(std::move(errs));
}

// Keeps the id limits that the load-balancer version record and its requests share, so a change
// here reaches them together.
validation::Rule originIDLength() {
  return validation::Length(2, 62);
}

// The rule is built on the first call and lives until the program ends, so the returned reference
// stays valid. Both date fields of LoadBalancerVersion use this one object, and the language
// guards its construction when several threads arrive at once.
const validation::Rule& rfc3339() {
  static const validation::Rule rule = validation::Date(std::string(base::time::RFC3339));
  return rule;
}

}  // namespace

// The lowest accepted offset is 0, which is also the default. The Include flags and PageSize carry
// no rule here.
base::error ListPolicyVersionsRequest::Validate() const {
  return formatted({
      {"PolicyID", validation::Validate(PolicyID, validation::Required)},
      {"Offset", validation::Validate(Offset, validation::Min(int64_t{0}))},
  });
}

// The three checked members are inherited from CreatePolicyVersion, so the rules apply to the part
// of the request that has a JSON record.
base::error CreatePolicyVersionRequest::Validate() const {
  validation::Errors errs;
  return versionBodyErrors(errs, Description, MatchRuleFormat, MatchRules);
}

base::error UpdatePolicyVersionRequest::Validate() const {
  validation::Errors errs;
  return versionBodyErrors(errs, Description, MatchRuleFormat, MatchRules);
}

// The type is compared with upper-case names, so 'customer' fails, and the message shows the
// rejected text.
base::error ListOriginsRequest::Validate() const {
  return formatted({
      {"Type",
       validation::Validate(
           Type, validation::In(std::string("CUSTOMER"), std::string("APPLICATION_LOAD_BALANCER"),
                                std::string("BROVANE"))
                     .Error(base::Sprintf("value '%s' is invalid. Must be one of: "
                                          "'CUSTOMER', 'APPLICATION_LOAD_BALANCER', "
                                          "'BROVANE' or '' (empty)",
                                          Type.value)))},
  });
}

namespace {
// Serves both the create and the update request, which keep their text one level down in an
// OriginDescription. The error key is still plain "Description", not a nested one.
base::error originErrors(const std::string& id, const OriginDescription& d) {
  return formatted({
      {"OriginID", validation::Validate(id, validation::Required, validation::Length(2, 63))},
      {"Description", validation::Validate(d.Description, validation::Length(0, 255))},
  });
}
}  // namespace

base::error CreateOriginRequest::Validate() const {
  return originErrors(OriginID, Description);
}

base::error UpdateOriginRequest::Validate() const {
  return originErrors(OriginID, Description);
}

// The filter takes the lower-case names 'staging' and 'prod', although the activation body uses
// 'STAGING' and 'PRODUCTION' with the same C++ type. A network taken from such a body has to be
// translated before it passes here.
base::error ListLoadBalancerActivationsRequest::Validate() const {
  return formatted({
      {"OriginID", validation::Validate(OriginID, validation::Required)},
      {"Network",
       validation::Validate(
           Network, validation::In(std::string("staging"), std::string("prod"))
                        .Error(base::Sprintf("value '%s' is invalid. Must be one of: '%s', '%s' "
                                             "or '' (empty)",
                                             Network.value, "staging", "prod")))},
  });
}

// Returns the filtered map and not a formatted error, because ActivateLoadBalancerVersionRequest
// stores the result under its Params entry. The network is mandatory here, unlike in the list
// filter, and version 0 passes the lower bound.
base::error LoadBalancerVersionActivation::Validate() const {
  return validation::Errors{
      {"Network", validation::Validate(
                      Network, validation::Required,
                      validation::In(std::string("STAGING"), std::string("PRODUCTION"))
                          .Error(base::Sprintf("value '%s' is invalid. Must be one of: 'STAGING' "
                                               "or 'PRODUCTION'",
                                               Network.value)))},
      {"Version", validation::Validate(Version, validation::Min(int64_t{0}))},
  }
      .Filter();
}

base::error ActivateLoadBalancerVersionRequest::Validate() const {
  // The base class name is needed because this Validate hides the inherited one; an unqualified
  // call would call itself without end. Network and version errors end up together below Params,
  // beside OriginID.
  return formatted({
      {"OriginID", validation::Validate(OriginID, validation::Required)},
      {"Params", LoadBalancerVersionActivation::Validate()},
  });
}

// ---- Versions

base::error DataCenter::Validate() const {
  // Latitude, Longitude and Percent are optional numbers checked with NotNil, so a missing value
  // fails while 0.0 counts as a given value. Percent 0.0 lies within 0 to 100 and passes, 100.5
  // does not. Country must be exactly two long, since both limits are 2.
  return validation::Errors{
      {"Continent",
       validation::Validate(Continent, validation::Required,
                            validation::In(std::string("AF"), std::string("AS"), std::string("EU"),
                                           std::string("NA"), std::string("OC"), std::string("OT"),
                                           std::string("SA"))
                                .Error(base::Sprintf("value '%s' is invalid. Must be one of: 'AF', "
                                                     "'AS', 'EU', 'NA', 'OC', 'OT' or 'SA'",
                                                     Continent)))},
      {"Country", validation::Validate(Country, validation::Required, validation::Length(2, 2))},
      {"Hostname", validation::Validate(Hostname, validation::Length(0, 256))},
      {"Latitude", validation::Validate(Latitude, validation::NotNil, validation::Min(-180.0),
                                        validation::Max(180.0))},
      {"Longitude", validation::Validate(Longitude, validation::NotNil, validation::Min(-180.0),
                                         validation::Max(180.0))},
      {"OriginID",
       validation::Validate(OriginID, validation::Required, validation::Length(1, 128))},
      {"Percent", validation::Validate(Percent, validation::NotNil, validation::Min(0.0),
                                       validation::Max(100.0))},
  }
      .Filter();
}

// The keys of the map differ by letter case, so more than one can match: a map with "Accept",
// "HOST" and "host" yields "HOST" and "host", in map order. Names keep their own spelling, which
// the caller needs to look up the values. Without a match the list is empty.
std::vector<std::string> generateHostHeaderRules(const std::map<std::string, std::string>& h) {
  std::vector<std::string> keys;
  for (const auto& [name, value] : h) {
    if (base::strcase::ToLower(name) == "host") keys.push_back(name);
  }
  return keys;
}

// Protocol decides which other fields are mandatory: HTTP and HTTPS need a Path, TCP and TCPS need
// both RequestString and ResponseString. The comparison is case-sensitive, so 'http' sets neither
// flag, the conditional rules stay off, and the Protocol rule reports the problem.
base::error LivenessSettings::Validate() const {
  const bool http = Protocol == "HTTP" || Protocol == "HTTPS";
  const bool tcp = Protocol == "TCP" || Protocol == "TCPS";
  validation::Errors headers;
  for (const auto& name : generateHostHeaderRules(AdditionalHeaders)) {
    // The lookup cannot throw, because each name was collected from this same map. Headers with
    // other names get no entry and are not checked.
    headers[name] = validation::Validate(AdditionalHeaders.at(name), validation::Length(1, 256));
  }
  // Header failures form a map of their own under AdditionalHeaders, keyed by the header name as
  // written. Both Path rules hang on the same condition, so for TCP even the length of a path is
  // ignored. The default port 0 fails, as the range starts at 1.
  return validation::Errors{
      {"HostHeader", validation::Validate(HostHeader, validation::Length(1, 256))},
      {"AdditionalHeaders", headers.Filter()},
      {"Interval", validation::Validate(Interval, validation::Min(int64_t{10}),
                                        validation::Max(int64_t{3600}))},
      {"Path", validation::Validate(Path, validation::Required.When(http),
                                    validation::Length(1, 256).When(http))},
      {"Port", validation::Validate(Port, validation::Required, validation::Min(int64_t{1}),
                                    validation::Max(int64_t{65535}))},
      {"Protocol", validation::Validate(
                       Protocol, validation::Required,
                       validation::In(std::string("HTTP"), std::string("HTTPS"), std::string("TCP"),
                                      std::string("TCPS"))
                           .Error(base::Sprintf("value '%s' is invalid. Must be one of: 'HTTP', "
                                                "'HTTPS', 'TCP' or 'TCPS'",
                                                Protocol)))},
      {"RequestString", validation::Validate(RequestString, validation::Required.When(tcp))},
      {"ResponseString", validation::Validate(ResponseString, validation::Required.When(tcp))},
      {"Timeout", validation::Validate(Timeout, validation::Min(0.001), validation::Max(60.0))},
  }
      .Filter();
}

// Detail, Title and Type must be filled in, while JSONPointer may be empty and Status has no rule.
base::error Warning::Validate() const {
  return validation::Errors{
      {"Detail", validation::Validate(Detail, validation::Required)},
      {"JSONPointer", validation::Validate(JSONPointer, validation::Length(0, 128))},
      {"Title", validation::Validate(Title, validation::Required)},
      {"Type", validation::Validate(Type, validation::Required)},
  }
      .Filter();
}

// LivenessSettings and Warnings are passed without rules, so errors for them come from the checks
// of those records themselves. A list of 200 data centers is one too many.
base::error LoadBalancerVersion::Validate() const {
  return validation::Errors{
      {"BalancingType",
       validation::Validate(BalancingType,
                            validation::In(std::string("WEIGHTED"), std::string("PERFORMANCE"))
                                .Error(base::Sprintf("value '%s' is invalid. Must be one of: "
                                                     "'WEIGHTED', 'PERFORMANCE' or '' (empty)",
                                                     BalancingType.value)))},
      {"CreatedDate", validation::Validate(CreatedDate, rfc3339())},
      {"DataCenters", validation::Validate(DataCenters, validation::Length(1, 199))},
      {"LastModifiedDate", validation::Validate(LastModifiedDate, rfc3339())},
      {"LivenessSettings", validation::Validate(LivenessSettings)},
      {"OriginID", validation::Validate(OriginID, originIDLength())},
      {"Version", validation::Validate(Version, validation::Min(int64_t{0}))},
      {"Warnings", validation::Validate(Warnings)},
  }
      .Filter();
}

// The OriginID entry is about the request's own id; problems with the id inside the record show up
// below LoadBalancerVersion.
base::error CreateLoadBalancerVersionRequest::Validate() const {
  return formatted({
      {"OriginID", validation::Validate(OriginID, originIDLength())},
      {"LoadBalancerVersion", validation::Validate(LoadBalancerVersion)},
  });
}

// Version 0 is accepted and a negative one refused. ShouldValidate has no influence on this check.
base::error GetLoadBalancerVersionRequest::Validate() const {
  return formatted({
      {"OriginID", validation::Validate(OriginID, originIDLength())},
      {"Version", validation::Validate(Version, validation::Min(int64_t{0}))},
  });
}

// The request's Version and the Version inside the record are checked separately and not compared
// with each other.
base::error UpdateLoadBalancerVersionRequest::Validate() const {
  return formatted({
      {"OriginID", validation::Validate(OriginID, originIDLength())},
      {"Version", validation::Validate(Version, validation::Min(int64_t{0}))},
      {"LoadBalancerVersion", validation::Validate(LoadBalancerVersion)},
  });
}

base::error ListLoadBalancerVersionsRequest::Validate() const {
  return formatted({
      {"OriginID", validation::Validate(OriginID, validation::Required, originIDLength())},
  });
}

}  // namespace zephlins
