/*
 * Checks activation requests, turns compliance records into JSON and back, and prepares the
 * activation body and the Retry-After value. A compliance record is a variant: the alternative it
 * holds gives the reason string that is written in front, and on reading that string picks the
 * type to decode into. CreateActivationRequest::Validate goes through checkActivation, which hands
 * the record and the network to checkComplianceRecord, because the production rule needs both
 * while the record's own Validate sees no network.
 */
#include <charconv>
#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

namespace {

// The record's JSON with "noncomplianceReason" as its first member.
template <class T>
base::Result<std::string> withReason(const T& record, std::string_view reason) {
  auto [json, err] = base::json::Marshal(record);
  if (err) return {{}, err};
  std::string out = base::Sprintf(R"({"noncomplianceReason":%q)", reason);
  // A record with no members marshals as the two characters "{}", so the reason stands alone.
  // Otherwise the opening brace is dropped and the rest follows a comma: {"ticketId":"T-2"}
  // becomes {"noncomplianceReason":"EMERGENCY","ticketId":"T-2"}.
  if (json.size() > 2) {
    out += ",";
    out.append(json, 1, std::string::npos);
  } else {
    out += "}";
  }
  return {std::move(out), nullptr};
}

template <class T>
base::error decodeAs(std::string_view data, complianceRecord::Variant& v) {
  // Decodes into a local first, so a failed decode leaves v as it was.
  T record;
  if (auto err = base::json::Unmarshal(data, record)) return err;
  v = std::move(record);
  return nullptr;
}

const base::error& unitTestedRequired() {
  static const base::error err = base::New(
      "for PRODUCTION activation network and nonComplianceRecord, UnitTested value has to be set "
      "to true, otherwise API will not work correctly");
  return err;
}

}  // namespace

base::error checkComplianceRecord(const std::optional<complianceRecord>& record,
                                  const ActivationNetwork& network) {
  if (!record) return nullptr;
  // On production a NONE record without UnitTested returns here, before Validate, so a blank
  // e-mail or reviewer is not reported until the flag is set. Production without a record passes.
  if (network == ActivationNetworkProduction) {
    if (const auto* none = record->As<ComplianceRecordNone>(); none && !none->UnitTested) {
      return unitTestedRequired();
    }
  }
  return record->Validate();
}

std::string_view complianceRecord::NoncomplianceReason() const {
  // The case numbers are positions in Variant, so reordering its alternatives means changing them
  // too. The views returned point at constants and outlive the record.
  switch (v_.index()) {
    case 1:
      return NoncomplianceReasonNone;
    case 2:
      return NoncomplianceReasonOther;
    case 3:
      return NoncomplianceReasonNoProductionTraffic;
    case 4:
      return NoncomplianceReasonEmergency;
    default:
      return "";
  }
}

base::error complianceRecord::Validate() const {
  if (const auto* none = As<ComplianceRecordNone>()) {
    return validation::Errors{
        {"CustomerEmail", validation::Validate(none->CustomerEmail, validation::Required)},
        {"PeerReviewedBy", validation::Validate(none->PeerReviewedBy, validation::Required)},
    }
        .Filter();
  }
  if (const auto* other = As<ComplianceRecordOther>()) {
    return validation::Errors{
        {"OtherNoncomplianceReason",
         validation::Validate(other->OtherNoncomplianceReason, validation::Required)},
    }
        .Filter();
  }
  return nullptr;
}

base::Result<std::string> complianceRecord::MarshalJSON() const {
  return std::visit(
      [this](const auto& r) -> base::Result<std::string> {
        using T = std::decay_t<decltype(r)>;
        // The empty value has no reason to write.
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {"null", nullptr};
        } else {
          return withReason(r, NoncomplianceReason());
        }
      },
      v_);
}

base::error complianceRecord::UnmarshalJSON(std::string_view data) {
  base::json::Value doc;
  if (auto err = base::json::Unmarshal(data, doc)) return err;
  // null keeps whatever v_ held, whereas an unknown reason below clears it.
  if (doc.IsNull()) return nullptr;
  const base::json::Value* reason = doc.Find("noncomplianceReason");
  // A missing reason becomes "", which equals none of the four constants and so ends in the empty
  // value.
  const std::string kind = reason ? reason->AsString() : "";
  if (kind == NoncomplianceReasonNone) return decodeAs<ComplianceRecordNone>(data, v_);
  if (kind == NoncomplianceReasonOther) return decodeAs<ComplianceRecordOther>(data, v_);
  if (kind == NoncomplianceReasonNoProductionTraffic) {
    return decodeAs<ComplianceRecordNoProductionTraffic>(data, v_);
  }
  if (kind == NoncomplianceReasonEmergency) return decodeAs<ComplianceRecordEmergency>(data, v_);
  v_ = std::monostate{};
  return nullptr;
}

base::error GetActivationsRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
  }
      .Filter();
}

base::error GetActivationRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"ActivationID", validation::Validate(ActivationID, validation::Required)},
  }
      .Filter();
}

namespace {

// What the platform fills in must not be sent.
base::error checkActivation(const Activation& a) {
  using validation::Empty;
  // ActivationType has no Required: a blank one passes and activationBody fills it in later.
  // FallbackInfo is tested with Nil, so even a default-constructed one is refused. A Network error
  // and a ComplianceRecord error can be reported together, since every entry is evaluated.
  return validation::Errors{
      {"AccountID", validation::Validate(a.AccountID, Empty)},
      {"ActivationID", validation::Validate(a.ActivationID, Empty)},
      {"FMAActivationState", validation::Validate(a.FMAActivationState, Empty)},
      {"GroupID", validation::Validate(a.GroupID, Empty)},
      {"PropertyID", validation::Validate(a.PropertyID, Empty)},
      {"PropertyName", validation::Validate(a.PropertyName, Empty)},
      {"SubmitDate", validation::Validate(a.SubmitDate, Empty)},
      {"UpdateDate", validation::Validate(a.UpdateDate, Empty)},
      {"Status", validation::Validate(a.Status, Empty)},
      {"FallbackInfo", validation::Validate(a.FallbackInfo, validation::Nil)},
      {"Network",
       validation::Validate(a.Network, validation::Required,
                            validation::In(ActivationNetworkStaging, ActivationNetworkProduction))},
      {"NotifyEmails", validation::Validate(a.NotifyEmails, validation::Required)},
      {"ActivationType",
       validation::Validate(a.ActivationType,
                            validation::In(ActivationTypeActivate, ActivationTypeDeactivate))},
      {"ComplianceRecord", checkComplianceRecord(a.ComplianceRecord, a.Network)},
  }
      .Filter();
}

}  // namespace

base::error CreateActivationRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"Activation", checkActivation(Activation)},
  }
      .Filter();
}

int retryAfterSeconds(const session::Response& resp) {
  std::string text = resp.Header.Get("Retry-After");
  int seconds = 0;
  // The whole header must be a number that fits an int: "120" gives 120, while "120s", an HTTP
  // date, an empty text or an overflowing value gives 0.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return seconds;
}

Activation activationBody(const CreateActivationRequest& params) {
  // Works on a copy, so the caller's request keeps its blank type.
  Activation body = params.Activation;
  if (body.ActivationType.empty()) body.ActivationType = ActivationTypeActivate;
  return body;
}

}  // namespace vobo
