// The warnings catalogue and the recognition of a warnings text: each warning the platform
// reports is matched against the templates, whose placeholders ("<name>") stand for any text.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/regex/regex.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/xqm/provider.h"

namespace providers::xqm {

const base::error ErrWarningsCannotBeApproved = base::New("warnings cannot be approved");

namespace {

struct CatalogueEntry {
  const char* id;
  // The platform's text of the warning; empty where its wording is not known here.
  const char* text;
};

// Constant data in the catalogue's order.
constexpr CatalogueEntry kCatalogue[] = {
    {"CERTIFICATE_ADDED_TO_TRUST_CHAIN",
     "Certificate Added to the new Trust Chain: <issuerX500Principal>"},
    {"CERTIFICATE_ALREADY_LOADED", ""},
    {"CERTIFICATE_DATA_BLANK_OR_MISSING", "Certificate data is blank or missing."},
    {"CERTIFICATE_DATA_EXCEEDS_MAXIMUM",
     "<dataType> contains <size> entries and that exceeds the maximum of <maximum>."},
    {"CERTIFICATE_EXPIRATION_DATE_BEYOND_MAX_DAYS", ""},
    {"CERTIFICATE_EXPIRATION_DATE_BEYOND_RANGE", ""},
    {"CERTIFICATE_EXPIRATION_DATE_IN_NEAR_FUTURE", ""},
    {"CERTIFICATE_EXPIRATION_DATE_TOO_LATE",
     "This certificate is set to expire in [<certificateExpirationYears>] years, "
     "[<certificateExpirationMonths>] months. Korvel recommends validity of "
     "[<maxCertificateExpirationYears>] years or less."},
    {"CERTIFICATE_EXPIRATION_TOO_SHORT", ""},
    {"CERTIFICATE_EXPIRED", ""},
    {"CERTIFICATE_HAS_NULL_ISSUER", ""},
    {"CERTIFICATE_HAS_NULL_SERIAL_NUMBER", ""},
    {"CERTIFICATE_VLK_DATA_EXPIRED",
     "The VLK entry for the new certificate expired <expiredDays> day(s) ago."},
    {"CERTIFICATE_VLK_DATA_EXPIRES_SOON",
     "The VLK entry for the new certificat will expire in <expiresInDays> day(s)."},
    {"CERTIFICATE_VLK_DATA_EXPIRES_TODAY", ""},
    {"CERTIFICATE_VLK_DATA_INCOMPLETE", ""},
    {"CERTIFICATE_VLK_DATA_MISSING", ""},
    {"CERTIFICATE_VLK_DATA_SCHEDULED_FOR_DELETION", ""},
    {"CERTIFICATE_VLK_DATA_WILL_BE_DELETED_SOON", ""},
    {"CERTIFICATE_VLK_DATA_WILL_BE_DELETED_TODAY", ""},
    {"CERTIFICATE_MISSING_CN_FROM_SAN_LIST", ""},
    {"CERTIFICATE_MISSING_IN_TRUST_CHAIN", ""},
    {"CERTIFICATE_NOT_ACTIVE_IN_VLK", ""},
    {"CERTIFICATE_NOT_PEM_FORMAT", ""},
    {"CERTIFICATE_NOT_YET_VALID", ""},
    {"CERTIFICATE_NULL_OR_EMPTY", ""},
    {"CERTIFICATE_PARSING_ERROR", ""},
    {"CERTIFICATE_SELF_SIGNED", ""},
    {"CERTIFICATE_SERIAL_NUMBER_ON_ANDROID_BLACK_LIST", ""},
    {"CERTIFICATE_SIGNATURE_MISMATCH",
     "Requested certificate signed with <requestedSignatureAlgorithm> signature algorithm, but got "
     "<xqmActualSignatureAlgorithm> (<actualSignatureAlgorithm>)."},
    {"CERTIFICATE_TRUST_CHAIN_MISSING", ""},
    {"CERTIFICATE_VS_NETWORK_SAN_REMOVED_FROM_CERT_LIVE_ON_NETWORK", ""},
    {"CROSS_SIGNED_ROOT_IN_TRUST_CHAIN",
     "Crossed signed roots found in the trust chain.\n<trustChainData>"},
    {"CSR_EXPIRED", ""},
    {"CSR_PARSING_ERROR", ""},
    {"CSR_VS_CERTIFICATE_ADDITIONAL_SAN_IN_SAN_LIST_IN_CERTIFICATE", ""},
    {"CSR_VS_CERTIFICATE_BOTH_SUBJECT_FIELDS_ARE_NULL_OR_EMPTY", ""},
    {"CSR_VS_CERTIFICATE_CN_CASE_MISMATCH", ""},
    {"CSR_VS_CERTIFICATE_CN_MISMATCH", ""},
    {"CSR_VS_CERTIFICATE_CN_MISSING", ""},
    {"CSR_VS_CERTIFICATE_C_FIELD_ADDITIONAL_IN_CERTIFICATE",
     "Value for C differs between the CSR and the certificate: missing vs "
     "[<certificateSubjectValue>]."},
    {"CSR_VS_CERTIFICATE_C_FIELD_MISMATCH",
     "Value for C differs between the CSR and the certificate: [<csrSubjectValue>] vs "
     "[<certificateSubjectValue>]."},
    {"CSR_VS_CERTIFICATE_C_FIELD_MISSING_IN_CERTIFICATE",
     "Value for C differs between the CSR and the certificate: [<csrSubjectValue>] vs missing."},
    {"CSR_VS_CERTIFICATE_KEY_MISMATCH",
     "'<keyAlgorithm>' certificate was not generated from the CSR that Korvel generated."},
    {"CSR_VS_CERTIFICATE_L_FIELD_ADDITIONAL_IN_CERTIFICATE",
     "Value for L differs between the CSR and the certificate: missing vs "
     "[<certificateSubjectValue>]."},
    {"CSR_VS_CERTIFICATE_L_FIELD_MISMATCH",
     "Value for L differs between the CSR and the certificate: [<csrSubjectValue>] vs "
     "[<certificateSubjectValue>]."},
    {"CSR_VS_CERTIFICATE_L_FIELD_MISSING_IN_CERTIFICATE",
     "Value for L differs between the CSR and the certificate: [<csrSubjectValue>] vs missing."},
    {"CSR_VS_CERTIFICATE_MISSING_SAN_FROM_SAN_LIST_IN_CERTIFICATE", ""},
    {"CSR_VS_CERTIFICATE_OU_FIELD_ADDITIONAL_IN_CERTIFICATE",
     "Value for OU differs between the CSR and the certificate: missing vs "
     "[<certificateSubjectValue>]."},
    {"CSR_VS_CERTIFICATE_OU_FIELD_MISMATCH",
     "Value for OU differs between the CSR and the certificate: [<csrSubjectValue>] vs "
     "[<certificateSubjectValue>]."},
    {"CSR_VS_CERTIFICATE_OU_FIELD_MISSING_IN_CERTIFICATE",
     "Value for OU differs between the CSR and the certificate: [<csrSubjectValue>] vs missing."},
    {"CSR_VS_CERTIFICATE_O_FIELD_ADDITIONAL_IN_CERTIFICATE",
     "Value for O differs between the CSR and the certificate: missing vs "
     "[<certificateSubjectValue>]."},
    {"CSR_VS_CERTIFICATE_O_FIELD_MISMATCH",
     "Value for O differs between the CSR and the certificate: [<csrSubjectValue>] vs "
     "[<certificateSubjectValue>]."},
    {"CSR_VS_CERTIFICATE_O_FIELD_MISSING_IN_CERTIFICATE",
     "Value for O differs between the CSR and the certificate: [<csrSubjectValue>] vs missing."},
    {"CSR_VS_CERTIFICATE_SAN_CASE_MISMATCH",
     "<certificateValue> [<csrValue>] differs in case on the '<keyAlgorithm>' certificate."},
    {"CSR_VS_CERTIFICATE_ST_FIELD_ADDITIONAL_IN_CERTIFICATE",
     "Value for ST differs between the CSR and the certificate: missing vs "
     "[<certificateSubjectValue>]."},
    {"CSR_VS_CERTIFICATE_ST_FIELD_MISMATCH",
     "Value for ST differs between the CSR and the certificate: [<csrSubjectValue>] vs "
     "[<certificateSubjectValue>]."},
    {"CSR_VS_CERTIFICATE_ST_FIELD_MISSING_IN_CERTIFICATE",
     "Value for ST differs between the CSR and the certificate: [<csrSubjectValue>] vs missing."},
    {"CSR_VS_CERTIFICATE_SUBJECT_FIELD_CASE_MISMATCH", ""},
    {"CSR_VS_CERTIFICATE_SUBJECT_FIELD_MISMATCH", ""},
    {"CSR_VS_CERTIFICATE_SUBJECT_FIELD_MISMATCH_MISSING_IN_CERTIFICATE", ""},
    {"CSR_VS_CERTIFICATE_SUBJECT_FIELD_MISMATCH_MISSING_IN_CSR", ""},
    {"DNS_NAME_ISSUER_FORBIDDEN_CAA_RECORD", ""},
    {"DNS_NAME_ISSUER_NOT_IN_CAA_RECORD", ""},
    {"DNS_NAME_IS_NO_LONGER_CONTAINED", ""},
    {"DNS_NAME_LONGER_THEN_255_CHARS", ""},
    {"DNS_NAME_NOT_CNAMED", ""},
    {"DNS_NAME_NOT_CONTAINED", ""},
    {"DNS_NAME_NULL_OR_EMPTY", ""},
    {"DNS_QUERY_NAME_SERVER_TIMEOUT", ""},
    {"DNS_TEXT_PARSE", ""},
    {"DNS_UNKNOWN_HOST", ""},
    {"DOMAIN_NAME_INVALID", ""},
    {"END_ENTITY_CERT_IN_TRUST_CHAIN", ""},
    {"EXTRA_CERT_IN_TRUST_CHAIN",
     "Extra certificates were found in the chain and are being removed.\n<trustChainData>"},
    {"FIXED_TRUST_CHAIN_PARSING_ERROR", ""},
    {"INVALID_CERTIFICATE", ""},
    {"INVALID_CSR", ""},
    {"MULTIPLE_TRUST_CHAINS", "There are multiple trust chains in\n<trustChainData>"},
    {"NAMED_TRUST_CHAIN_MISMATCH",
     "Expected to find trust chain:\n    <expectedName>\n    <expectedDescription>\n  Instead "
     "found:\n    <actualName>\n    <actualDescription>"},
    {"NAME_CONSTRAINTS_VIOLATION", ""},
    {"OVERLAPPING_TRAFFIC_CLASS", ""},
    {"RETRY_REQUIRED", "Action Retry Required"},
    {"SET_STRICT_CHECK_FALSE", ""},
    {"SNI_DNS_OVERLAP", ""},
    {"THIRD_PARTY_BLACKLISTED_TRUST_CHAIN_INTERMEDIATE_CERTIFICATE", ""},
    {"THIRD_PARTY_BLACKLISTED_TRUST_CHAIN_ROOT_CERTIFICATE", ""},
    {"THIRD_PARTY_CERTIFICATE_DATA_BLANK_OR_MISSING", ""},
    {"TRUST_CHAIN_DOES_NOT_INCLUDE_TRUSTED_CERTIFICATE", ""},
    {"TRUST_CHAIN_EMPTY_AND_CERTIFICATE_SIGNED_BY_NON_STANDARD_ROOT", ""},
    {"TRUST_CHAIN_EXPIRED_BEFORE_EE",
     "End entity certificate [<endEntityCn>] with expiration [<endEntityNotAfter>] expires after "
     "the trust chain certificate #[<chainEntityCn>] that expires [<chainEntityNotAfter>]."},
    {"TRUST_CHAIN_EXPIRED_OR_NOT_YET_VALID", ""},
    {"TRUST_CHAIN_HAS_NULL_ISSUER", ""},
    {"TRUST_CHAIN_HAS_NULL_SERIAL_NUMBER", ""},
    {"TRUST_CHAIN_INCLUDES_STANDARD_ROOT_CERTIFICATE",
     "The trust chain includes a standard root certificate. This is not a typical practice."},
    {"TRUST_CHAIN_INCLUDES_STANDARD_ROOT_CERTIFICATE_DETAILED",
     "The trust chain includes a standard root certificate. This is not a typical "
     "practice.\n<trustChainData>"},
    {"TRUST_CHAIN_INVALID",
     "This certificate trust chain is invalid because no trust chain was found."},
    {"TRUST_CHAIN_INVALID_DETAILED",
     "This certificate trust chain is invalid because no trust chain was found.\n<trustChainData>"},
    {"TRUST_CHAIN_NOT_PEM_FORMAT", ""},
    {"TRUST_CHAIN_NULL_OR_EMPTY", "Trust chain is empty."},
    {"TRUST_CHAIN_NULL_OR_EMPTY_DETAILED", ""},
    {"TRUST_CHAIN_NULL_OR_EMPTY_REPORT", "Trust chain is empty.\n<trustChainData>"},
    {"TRUST_CHAIN_PARSING_ERROR", ""},
    {"TRUST_CHAIN_PARSING_ERROR_DETAILED", ""},
    {"TRUST_CHAIN_PREVIOUS_NULL_OR_EMPTY", ""},
    {"TRUST_CHAIN_TERMINATES_WITH_NON_STANDARD_CERTIFICATE",
     "The trust chain terminates with a non-standard root certificate."},
    {"TRUST_CHAIN_TERMINATES_WITH_NON_STANDARD_CERTIFICATE_DETAILED",
     "The trust chain terminates with a non-standard root certificate.\n<trustChainData>"},
    {"TRUST_CHAIN_VERIFY_FAILED", ""},
    {"UNEXPECTED_TRUST_CHAIN", ""},
    {"UNSORTED_TRUST_CHAIN", "Unsorted trust chain downloaded, using\n<trustChainData>"},
    {"VALIDATION_EXCEPTION", "Validation exception: <exceptionMessage>."},
    {"X509_CERTIFICATE_INVALID_SIGNATURE",
     "Really shouldn't happen, x509Certificates with invalid signatures"},
};

}  // namespace

namespace {

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// A template as a pattern: the text taken literally, each placeholder any text (line breaks
// included), as little as possible.
base::Result<std::string> templatePattern(std::string_view text) {
  std::string re = replaceAll(std::string(text), "\\", "\\\\");
  for (const char* special : {"[", "]", ".", "(", ")"}) {
    re = replaceAll(std::move(re), special, std::string("\\") + special);
  }
  static const base::regex::RegexpPtr placeholder = base::regex::MustCompile("(<.+?>)");
  re = placeholder->ReplaceAllLiteral(re, "(?s).+?");
  if (auto [compiled, err] = base::regex::Compile(re); err) return {{}, err};
  return {std::move(re), nullptr};
}

struct WarningPattern {
  std::string id;
  base::regex::RegexpPtr whole;      // the whole warning text
  base::regex::RegexpPtr within;     // somewhere in a line
  base::regex::RegexpPtr firstLine;  // the template's first line, somewhere in a line
};

// The catalogue's patterns, compiled once; templates of unknown wording are left out, so that
// they never match.
const base::Result<std::vector<WarningPattern>>& warningPatterns() {
  static const base::Result<std::vector<WarningPattern>> patterns =
      []() -> base::Result<std::vector<WarningPattern>> {
    std::vector<WarningPattern> out;
    for (const auto& e : kCatalogue) {
      if (!*e.text) continue;
      auto [re, err] = templatePattern(e.text);
      if (err) return {{}, err};
      WarningPattern p{e.id, base::regex::MustCompile("^" + re + "$"), base::regex::MustCompile(re),
                       base::regex::MustCompile(re.substr(0, re.find('\n')))};
      out.push_back(std::move(p));
    }
    return {std::move(out), nullptr};
  }();
  return patterns;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

std::string joinLines(const std::vector<std::string>& lines, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (i > from) out += '\n';
    out += lines[i];
  }
  return out;
}

// The text cut into warnings: a line that starts a catalogue warning begins a new one.
std::vector<std::string> divideWarnings(std::string_view text,
                                        const std::vector<WarningPattern>& patterns) {
  auto lines = splitLines(text);
  std::vector<std::string> out;
  size_t groupStart = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    bool starts = false;
    for (const auto& p : patterns) {
      if (p.firstLine->Match(lines[i])) {
        starts = true;
        break;
      }
    }
    if (starts && i > 0) {
      out.push_back(joinLines(lines, groupStart, i));
      groupStart = i;
    }
  }
  out.push_back(joinLines(lines, groupStart, lines.size()));
  return out;
}

// The identifiers of the warnings, and the texts no template accounts for.
std::pair<std::vector<std::string>, std::vector<std::string>> matchWarningToKey(
    const std::vector<std::string>& warnings, const std::vector<WarningPattern>& patterns) {
  std::vector<std::string> matched, unmatched;
  for (const auto& w : warnings) {
    const WarningPattern* found = nullptr;
    for (const auto& p : patterns) {
      if (p.whole->Match(w)) {
        found = &p;
        break;
      }
    }
    if (found) {
      matched.push_back(found->id);
      continue;
    }
    auto lines = splitLines(w);
    for (const auto& p : patterns) {
      if (p.within->Match(lines.front())) {
        found = &p;
        break;
      }
    }
    if (found) {
      matched.push_back(found->id);
      unmatched.push_back(joinLines(lines, 1, lines.size()));
    } else {
      unmatched.push_back(w);
    }
  }
  return {std::move(matched), std::move(unmatched)};
}

}  // namespace

base::Result<std::vector<std::string>> convertWarnings(std::string_view warnings) {
  if (warnings.empty()) return {{}, nullptr};
  const auto& [patterns, err] = warningPatterns();
  if (err) return {{}, err};
  auto [matched, unmatched] = matchWarningToKey(divideWarnings(warnings, patterns), patterns);
  if (unmatched.empty()) return {std::move(matched), nullptr};
  std::string joined;
  for (size_t i = 0; i < unmatched.size(); ++i) {
    if (i > 0) joined += "', '";
    joined += unmatched[i];
  }
  return {{}, base::Errorf("received warning(s) does not match any known warning: '%s'", joined)};
}

base::Result<bool> canApproveWarnings(const std::vector<std::string>& autoApprove,
                                      std::string_view warnings) {
  auto [ids, err] = convertWarnings(warnings);
  if (err) return {false, err};
  std::string refused;
  for (const auto& id : ids) {
    if (std::find(autoApprove.begin(), autoApprove.end(), id) != autoApprove.end()) continue;
    if (!refused.empty()) refused += ", ";
    refused += base::Sprintf("%q", id);
  }
  if (refused.empty()) return {true, nullptr};
  return {false, base::Errorf("%w: %s", ErrWarningsCannotBeApproved, refused)};
}

const std::map<std::string, std::string>& warningMap() {
  static const std::map<std::string, std::string> m = [] {
    std::map<std::string, std::string> out;
    for (const auto& e : kCatalogue) out.emplace(e.id, e.text);
    return out;
  }();
  return m;
}

}  // namespace providers::xqm

namespace providers::xqm {
namespace {

sdk::diag::Diagnostics dataXQMWarningsRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "dataXQMWarningsRead");
  if (!op) return op.Diagnostics();
  if (auto err = d->Set("warnings", warningMap())) {
    op.Log().WithError(err).Error("could not set xqm warnings");
    return sdk::diag::FromErr(err);
  }
  d->SetId("korvel_xqm_warnings");
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceXQMWarnings() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Description =
      "Returns a map of pre- and post-verification warnings alongside with identifiers to be used "
      "in acknowledging warnings lists";
  r->Schema["warnings"] = sdk::schema::Schema{
      .Type = sdk::schema::TypeMap,
      .Computed = true,
      .Description =
          "Map of pre- and post-verification warnings consisting of the warning id and description",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString)};
  r->ReadContext = dataXQMWarningsRead;
  return r;
}

}  // namespace providers::xqm
