// The request checks. Each names its fields as the records do; the texts are the one-line form
// of the validation rules, except the groups list, which formats its set as tavrixerr does.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "apiclient/pkg/quorvans/quorvans.h"
#include "apiclient/pkg/tavrixerr/tavrixerr.h"
#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace quorvans {

namespace validation = base::validation;

namespace {

constexpr int64_t kMinRetention = 86400;      // one day
constexpr int64_t kMaxRetention = 315360000;  // 3650 days
constexpr int kMaxNameLength = 32;

bool digitsAt(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

bool calendarDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// "2006-01-02": a real calendar date and nothing else.
bool isDate(std::string_view s) {
  int y = 0, m = 0, d = 0;
  return s.size() == 10 && digitsAt(s, 0, 4, y) && s[4] == '-' && digitsAt(s, 5, 2, m) &&
         s[7] == '-' && digitsAt(s, 8, 2, d) && calendarDate(y, m, d);
}

// "2006-01-02T15:04:05", an optional fraction of a second, and "Z".
bool isDateTime(std::string_view s) {
  int h = 0, min = 0, sec = 0;
  if (s.size() < 20 || !isDate(s.substr(0, 10)) || s[10] != 'T' || !digitsAt(s, 11, 2, h) ||
      s[13] != ':' || !digitsAt(s, 14, 2, min) || s[16] != ':' || !digitsAt(s, 17, 2, sec)) {
    return false;
  }
  if (h > 23 || min > 59 || sec > 59) return false;
  size_t i = 19;
  if (s[i] == '.') {
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    }
  }
  return i + 1 == s.size() && s[i] == 'Z';
}

constexpr char kDateTimeSample[] = "2006-01-02T15:04:05.999Z";

validation::Rule dateTimeRule(const std::string& value) {
  return validation::StringRule(
      isDateTime,
      validation::NewError("validation_invalid_date_time",
                           base::Sprintf("value '%s' is invalid. It must have format '%s'", value,
                                         kDateTimeSample)));
}

base::error activationNetwork(const ActivationNetwork& network) {
  return validation::Validate(
      network, validation::Required,
      validation::In(std::string(ActivationNetworkStaging),
                     std::string(ActivationNetworkProduction))
          .Error(base::Sprintf("value '%s' is invalid. Must be one of: '%s' or '%s'", network,
                               ActivationNetworkStaging, ActivationNetworkProduction)));
}

base::error storeNetwork(const std::string& network) {
  return validation::Validate(
      network, validation::Required,
      validation::In(std::string(NamespaceStagingNetwork), std::string(NamespaceProductionNetwork))
          .Error(base::Sprintf("value '%s' is invalid. Must be one of: '%s' or '%s'", network,
                               NamespaceStagingNetwork, NamespaceProductionNetwork)));
}

base::error storeName(const std::string& name) {
  return validation::Validate(name, validation::Required, validation::Length(1, kMaxNameLength));
}

base::error validateRetention(const std::optional<int64_t>& retention) {
  if (!retention) return validation::ErrRequired;
  if (*retention == 0 || (*retention >= kMinRetention && *retention <= kMaxRetention)) {
    return nullptr;
  }
  return validation::NewError(
      "validation_invalid_retention",
      "a non zero value specified for retention period cannot be less than 86400 or more than "
      "315360000");
}

base::error validateGroupID(const std::optional<int64_t>& group) {
  if (!group) return validation::ErrRequired;
  if (*group < 0) return validation::NewError("validation_invalid_group", "cannot be less than 0");
  return nullptr;
}

base::error required(const auto& v) {
  return validation::Validate(v, validation::Required);
}

template <class R>
base::error reportFields(const R& r, validation::Errors errs) {
  static constexpr const char* kStatuses =
      "'success', 'genericError', 'unknownQuorvanId', 'unimplementedEventHandler', "
      "'runtimeError', 'executionError', 'timeoutError', 'resourceLimitHit', 'cpuTimeoutError', "
      "'wallTimeoutError', 'initCpuTimeoutError', 'initWallTimeoutError'";
  static constexpr const char* kHandlers =
      "'onClientRequest', 'onOriginRequest', 'onOriginResponse', 'onClientResponse', "
      "'responseProvider'";
  errs["Start"] = validation::Validate(r.Start, validation::Required, dateTimeRule(r.Start));
  errs["End"] = validation::Validate(r.End, dateTimeRule(r.End));
  errs["Quorvan"] = required(r.Quorvan);
  if (r.Status) {
    errs["Status"] = validation::Validate(
        *r.Status, validation::Required,
        validation::In(std::string("success"), std::string("genericError"),
                       std::string("unknownQuorvanId"), std::string("unimplementedEventHandler"),
                       std::string("runtimeError"), std::string("executionError"),
                       std::string("timeoutError"), std::string("resourceLimitHit"),
                       std::string("cpuTimeoutError"), std::string("wallTimeoutError"),
                       std::string("initCpuTimeoutError"), std::string("initWallTimeoutError"))
            .Error(
                base::Sprintf("value '%s' is invalid. Must be one of: %s", *r.Status, kStatuses)));
  }
  if (r.EventHandler) {
    errs["EventHandler"] = validation::Validate(
        *r.EventHandler, validation::Required,
        validation::In(std::string("onClientRequest"), std::string("onOriginRequest"),
                       std::string("onOriginResponse"), std::string("onClientResponse"),
                       std::string("responseProvider"))
            .Error(base::Sprintf("value '%s' is invalid. Must be one of: %s", *r.EventHandler,
                                 kHandlers)));
  }
  return errs.Filter();
}

}  // namespace

// Quorvan identifiers.

base::error CreateQuorvanIDRequest::Validate() const {
  return validation::Errors{{"Name", required(Name)},
                            {"GroupID", required(GroupID)},
                            {"ResourceTierID", required(ResourceTierID)}}
      .Filter();
}

base::error UpdateQuorvanIDRequest::Validate() const {
  return validation::Errors{{"Name", required(Name)},
                            {"GroupID", required(GroupID)},
                            {"ResourceTierID", required(ResourceTierID)},
                            {"QuorvanID", required(QuorvanID)}}
      .Filter();
}

base::error CloneQuorvanIDRequest::Validate() const {
  return validation::Errors{{"Name", required(Name)},
                            {"GroupID", required(GroupID)},
                            {"ResourceTierID", required(ResourceTierID)},
                            {"QuorvanID", required(QuorvanID)}}
      .Filter();
}

base::error GetQuorvanIDRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)}}.Filter();
}

base::error DeleteQuorvanIDRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)}}.Filter();
}

// Versions and bundles.

base::error GetQuorvanVersionRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)}, {"Version", required(Version)}}
      .Filter();
}

base::error GetQuorvanVersionContentRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)}, {"Version", required(Version)}}
      .Filter();
}

base::error DeleteQuorvanVersionRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)}, {"Version", required(Version)}}
      .Filter();
}

base::error ListQuorvanVersionsRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)}}.Filter();
}

base::error CreateQuorvanVersionRequest::Validate() const {
  return validation::Errors{
      {"QuorvanID", required(QuorvanID)},
      {"ContentBundle", ContentBundle.Reader ? nullptr : base::error(validation::ErrRequired)}}
      .Filter();
}

base::error ValidateBundleRequest::Validate() const {
  return validation::Errors{
      {"Bundle.Reader", Bundle.Reader ? nullptr : base::error(validation::ErrNotNilRequired)}}
      .Filter();
}

// Activations and deactivations.

base::error ActivateVersion::Validate() const {
  return validation::Errors{{"Network", activationNetwork(Network)}, {"Version", required(Version)}}
      .Filter();
}

base::error DeactivateVersion::Validate() const {
  return validation::Errors{{"Network", activationNetwork(Network)}, {"Version", required(Version)}}
      .Filter();
}

base::error ActivateVersionRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)},
                            {"ActivateVersion", ActivateVersion.Validate()}}
      .Filter();
}

base::error DeactivateVersionRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)},
                            {"DeactivateVersion", DeactivateVersion.Validate()}}
      .Filter();
}

base::error ListActivationsRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)}}.Filter();
}

base::error ListDeactivationsRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)}}.Filter();
}

base::error GetActivationRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)},
                            {"ActivationID", required(ActivationID)}}
      .Filter();
}

base::error CancelActivationRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)},
                            {"ActivationID", required(ActivationID)}}
      .Filter();
}

base::error GetDeactivationRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)},
                            {"DeactivationID", required(DeactivationID)}}
      .Filter();
}

// Reports.

base::error GetSummaryReportRequest::Validate() const {
  return reportFields(*this, {});
}

base::error GetReportRequest::Validate() const {
  return reportFields(*this, {{"ReportID", validation::Validate(ReportID, validation::Required,
                                                                validation::Min(int64_t{2}))}});
}

// Account data and secure tokens.

base::error GetPermissionGroupRequest::Validate() const {
  return validation::Errors{{"GroupID", required(GroupID)}}.Filter();
}

base::error ListPropertiesRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)}}.Filter();
}

base::error ListResourceTiersRequest::Validate() const {
  return validation::Errors{{"ContractID", required(ContractID)}}.Filter();
}

base::error GetResourceTierRequest::Validate() const {
  return validation::Errors{{"QuorvanID", required(QuorvanID)}}.Filter();
}

base::error CreateSecureTokenRequest::Validate() const {
  static constexpr char kEither[] =
      "To create an authentication token, provide either the hostname, or the propertyId";
  return validation::Errors{
      {"ACL", validation::Validate(ACL, validation::Empty.When(!URL.empty())
                                            .Error("If you specify an acl don't specify a url."))},
      {"Expiry",
       validation::Validate(Expiry, validation::When(Expiry != 0, validation::Min(int64_t{1}),
                                                     validation::Max(int64_t{720})))},
      {"Hostname", validation::Validate(
                       Hostname, validation::Required.When(PropertyID.empty()).Error(kEither))},
      {"Network",
       validation::Validate(
           Network, validation::In(std::string(ActivationNetworkStaging),
                                   std::string(ActivationNetworkProduction))
                        .Error(base::Sprintf("value '%s' is invalid. Must be one of: '%s', '%s' or "
                                             "'' (empty)",
                                             Network, ActivationNetworkStaging,
                                             ActivationNetworkProduction)))},
      {"PropertyID", validation::Validate(
                         PropertyID, validation::Required.When(Hostname.empty()).Error(kEither))},
      {"URL", validation::Validate(URL, validation::Empty.When(!ACL.empty())
                                            .Error(" If you specify a url don't specify an acl"))},
  }
      .Filter();
}

// The key-value store.

base::error ListOstrakvNamespacesRequest::Validate() const {
  return validation::Errors{{"Network", storeNetwork(Network)}}.Filter();
}

base::error GetOstrakvNamespaceRequest::Validate() const {
  return validation::Errors{{"Network", storeNetwork(Network)}, {"Name", storeName(Name)}}.Filter();
}

base::error CreateOstrakvNamespaceRequest::Validate() const {
  return validation::Errors{{"Network", storeNetwork(Network)},
                            {"Name", storeName(Name)},
                            {"Retention", validateRetention(Retention)},
                            {"GroupID", validateGroupID(GroupID)}}
      .Filter();
}

base::error UpdateOstrakvNamespaceRequest::Validate() const {
  return validation::Errors{{"Network", storeNetwork(Network)},
                            {"Name", storeName(Name)},
                            {"Retention", validateRetention(Retention)},
                            {"GroupID", validateGroupID(GroupID)}}
      .Filter();
}

base::error ListGroupsWithinNamespaceRequest::Validate() const {
  return tavrixerr::ParseValidationErrors(
      validation::Errors{{"Network", required(Network)}, {"NamespaceID", required(NamespaceID)}});
}

base::error ItemsRequestParams::Validate() const {
  return validation::Errors{{"Network", storeNetwork(Network)},
                            {"NamespaceID", required(NamespaceID)},
                            {"GroupID", required(GroupID)}}
      .Filter();
}

base::error ListItemsRequest::Validate() const {
  return validation::Errors{{"ItemsRequestParams", ItemsRequestParams::Validate()}}.Filter();
}

base::error GetItemRequest::Validate() const {
  return validation::Errors{{"ItemID", required(ItemID)},
                            {"ItemsRequestParams", ItemsRequestParams::Validate()}}
      .Filter();
}

base::error UpsertItemRequest::Validate() const {
  return validation::Errors{{"ItemID", required(ItemID)},
                            {"ItemData", required(ItemData)},
                            {"ItemsRequestParams", ItemsRequestParams::Validate()}}
      .Filter();
}

base::error DeleteItemRequest::Validate() const {
  return validation::Errors{{"ItemID", required(ItemID)},
                            {"ItemsRequestParams", ItemsRequestParams::Validate()}}
      .Filter();
}

// Access tokens.

base::error CreateOstrakvAccessTokenRequest::Validate() const {
  static constexpr char kOneNetwork[] =
      "at least one of AllowOnProduction or AllowOnStaging has to be provided";
  std::vector<std::string> names;
  names.reserve(NamespacePermissions.size());
  for (const auto& [name, _] : NamespacePermissions) names.push_back(name);
  return validation::Errors{
      {"AllowOnProduction",
       validation::Validate(AllowOnProduction,
                            validation::Required.When(!AllowOnStaging).Error(kOneNetwork))},
      {"AllowOnStaging",
       validation::Validate(AllowOnStaging,
                            validation::Required.When(!AllowOnProduction).Error(kOneNetwork))},
      {"Expiry", validation::Validate(
                     Expiry, validation::Required,
                     validation::StringRule(
                         isDate, validation::NewError(
                                     "validation_invalid_expiry",
                                     "the time format should be provided as per ISO-8601")))},
      {"Name", storeName(Name)},
      {"NamespacePermissions.Names",
       validation::Validate(names, validation::Required, validation::Each(validation::Required))},
      {"NamespacePermissions",
       validation::Validate(
           NamespacePermissions, validation::Required,
           validation::Each(validation::Required,
                            validation::Each(validation::Required,
                                             validation::In(std::string("r"), std::string("w"),
                                                            std::string("d")))))},
  }
      .Filter();
}

base::error GetOstrakvAccessTokenRequest::Validate() const {
  return validation::Errors{{"TokenName", storeName(TokenName)}}.Filter();
}

base::error DeleteOstrakvAccessTokenRequest::Validate() const {
  return validation::Errors{{"TokenName", storeName(TokenName)}}.Filter();
}

}  // namespace quorvans
