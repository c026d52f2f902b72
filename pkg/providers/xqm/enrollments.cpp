// What the enrolment resources and data sources share: the blocks of their schemas, the
// attributes of an enrolment, its pending challenges, its removal and its import.
#include <algorithm>
#include <string>
#include <utility>

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/xqm/provider.h"

namespace providers::xqm {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

namespace {

// An optional text the platform has none of stays null, as the configuration leaves it.
void putOptional(AnyMap& m, const char* key, const std::string& value) {
  // Leaves the key out of the map instead of storing empty text, so callers can tell "none" from a
  // value.
  if (!value.empty()) m[key] = value;
}

// Turns a contact into the shape of the contact block. The required texts are stored even when
// empty; title and the second address line go through putOptional.
AnyMap contactMap(const api::Contact& c) {
  AnyMap m{{"first_name", c.FirstName},
           {"last_name", c.LastName},
           {"organization", c.OrganizationName},
           {"email", c.Email},
           {"phone", c.Phone},
           {"address_line_one", c.AddressLineOne},
           {"city", c.City},
           {"region", c.Region},
           {"postal_code", c.PostalCode},
           {"country_code", c.Country}};
  putOptional(m, "title", c.Title);
  putOptional(m, "address_line_two", c.AddressLineTwo);
  return m;
}

// The common name and the SANs are left out because they are attributes of the enrolment itself,
// set by commonAttrs and its callers.
AnyMap csrMap(const api::CSR& c) {
  AnyMap m{{"country_code", c.C},
           {"city", c.L},
           {"organization", c.O},
           {"organizational_unit", c.OU},
           {"state", c.ST}};
  putOptional(m, "preferred_trust_chain", c.PreferredTrustChain);
  return m;
}

AnyMap orgMap(const api::Org& o) {
  AnyMap m{{"name", o.Name},           {"phone", o.Phone},   {"address_line_one", o.AddressLineOne},
           {"city", o.City},           {"region", o.Region}, {"postal_code", o.PostalCode},
           {"country_code", o.Country}};
  putOptional(m, "address_line_two", o.AddressLineTwo);
  return m;
}

// A block as one map in a list; an enrolment without the record has an empty block list.
template <class T, class F>
AnyList blockOf(const std::optional<T>& v, F toMap) {
  if (!v) return {};
  return {Any(toMap(*v))};
}

// What both maps hold; `sans` is the caller's.
AnyMap commonAttrs(const api::Enrollment& e) {
  // The default covers the two settings shown at the top level, sni_only and secure_network, when
  // there is no network record. The block below is built from the optional itself, so in that case
  // it is still an empty list and not a block of default values.
  const api::NetworkConfiguration nc = e.NetworkConfiguration.value_or(api::NetworkConfiguration{});
  return {
      {"common_name", e.CSR ? e.CSR->CN : std::string()},
      {"sni_only", nc.SNIOnly},
      {"secure_network", nc.SecureNetwork},
      {"admin_contact", blockOf(e.AdminContact, contactMap)},
      {"tech_contact", blockOf(e.TechContact, contactMap)},
      {"certificate_chain_type", e.CertificateChainType},
      {"csr", blockOf(e.CSR, csrMap)},
      {"network_configuration", blockOf(e.NetworkConfiguration, tools::NetworkConfigToMap)},
      {"organization", blockOf(e.Org, orgMap)},
  };
}

// Required and Optional are derived from one flag, so exactly one of them is set. With forceNew, a
// changed value replaces the enrolment instead of updating it.
Schema textAttr(bool required, bool forceNew, std::string description) {
  return Schema{.Type = sdk::schema::TypeString,
                .Required = required,
                .Optional = !required,
                .ForceNew = forceNew,
                .Description = std::move(description)};
}

Schema boolAttr(bool required, bool forceNew, std::string description) {
  return Schema{.Type = sdk::schema::TypeBool,
                .Required = required,
                .Optional = !required,
                .ForceNew = forceNew,
                .Description = std::move(description)};
}

// A set limited to exactly one element: a configuration without the block or with two of them is
// rejected.
Schema oneBlock(std::shared_ptr<const sdk::schema::Resource> elem, std::string description) {
  return Schema{.Type = sdk::schema::TypeSet,
                .Required = true,
                .Description = std::move(description),
                .Elem = sdk::schema::Elem(std::move(elem)),
                .MaxItems = 1,
                .MinItems = 1};
}

}  // namespace

// Gives the data sources' view, which reports what the platform holds: the SANs include the common
// name if it is listed there, and an empty signature algorithm is written as empty text.
// readAttrs, the view for resources, treats both differently.
AnyMap createAttrs(const api::Enrollment& e, int64_t id) {
  AnyMap m = commonAttrs(e);
  m["signature_algorithm"] = e.SignatureAlgorithm;
  m["enrollment_id"] = id;
  m["sans"] = e.CSR ? e.CSR->SANS : std::vector<std::string>{};
  m["enable_multi_stacked_certificates"] = e.EnableMultiStackedCertificates;
  m["certificate_type"] = e.CertificateType;
  m["validation_type"] = e.ValidationType;
  m["registration_authority"] = e.RA;
  return m;
}

// Gives the resources' view, shaped so that a refresh does not show differences the user did not
// make. It needs the sans already held in d, so it has to run before new attributes are written
// there.
base::Result<AnyMap> readAttrs(const api::Enrollment& e, sdk::schema::ResourceData* d) {
  auto [configured, err] = optionalTexts("sans", d);
  if (err) return {{}, err};
  AnyMap m = commonAttrs(e);
  // The platform may know no algorithm of a third-party enrolment: what the state holds stays.
  putOptional(m, "signature_algorithm", e.SignatureAlgorithm);
  std::vector<std::string> sans;
  if (e.CSR) {
    const bool cnConfigured =
        std::find(configured.begin(), configured.end(), e.CSR->CN) != configured.end();
    for (const auto& san : e.CSR->SANS) {
      // A DV certificate always covers its common name: it is a SAN here only when configured.
      if (e.ValidationType == "dv" && san == e.CSR->CN && !cnConfigured) continue;
      sans.push_back(san);
    }
  }
  m["sans"] = sans;
  return {std::move(m), nullptr};
}

// Flattens the domains and their challenges into one list per kind. Domains already validated are
// skipped, as are challenges that are not pending and types other than the two below, so either
// list may be empty.
SplitChallenges splitChallenges(const api::DVArray& dv) {
  SplitChallenges out;
  for (const auto& entry : dv.DV) {
    if (entry.ValidationStatus == "VALIDATED" || entry.Challenges.empty()) continue;
    for (const auto& c : entry.Challenges) {
      if (c.Status != "pending") continue;
      // The domain comes from the outer entry, since one domain can have a challenge of each kind.
      // A domain with one pending http-01 and one pending dns-01 adds one element to each list.
      AnyMap m{
          {"full_path", c.FullPath}, {"response_body", c.ResponseBody}, {"domain", entry.Domain}};
      if (c.Type == "http-01") {
        out.http.emplace_back(std::move(m));
      } else if (c.Type == "dns-01") {
        out.dns.emplace_back(std::move(m));
      }
    }
  }
  return out;
}

// The result has three outcomes: an error, an empty optional when there is nothing to answer, or a
// map. The map holds both keys even if one list is empty, so callers have to check the error first
// and then the optional.
base::Result<std::optional<AnyMap>> getChallengesAttrs(const base::Context& ctx,
                                                       const api::Enrollment& e, api::XQM& client) {
  auto [changeID, err] = tools::GetChangeIDFromPendingChanges(e.PendingChanges);
  if (err) {
    // An enrolment at rest has no change to ask about, so this case ends quietly and without a
    // call to the platform.
    if (base::Is(err, tools::ErrNoPendingChanges)) return {std::nullopt, nullptr};
    return {std::nullopt, err};
  }
  // The enrolment id is taken from the location, not from a parameter, so e has to carry a
  // location that parses.
  auto [enrollmentID, ierr] = tools::GetEnrollmentID(e.Location);
  if (ierr) return {std::nullopt, ierr};
  auto [change, cerr] = client.GetChangeStatus(ctx, {enrollmentID, changeID});
  if (cerr) return {std::nullopt, cerr};
  // Only the first allowed input is looked at. The challenges are requested when it names them; a
  // change waiting for something else, or for nothing, gives an empty optional.
  if (change.AllowedInput.empty() ||
      change.AllowedInput.front().Type != "lets-encrypt-challenges") {
    return {std::nullopt, nullptr};
  }
  auto [dv, derr] = client.GetChangeLetsEncryptChallenges(ctx, {enrollmentID, changeID});
  if (derr) return {std::nullopt, derr};
  auto split = splitChallenges(dv);
  return {
      AnyMap{{"http_challenges", std::move(split.http)}, {"dns_challenges", std::move(split.dns)}},
      nullptr};
}

// Shared by the resources; function is the name the operation is begun under. The id in d has to
// be a plain enrolment number, which is the form sendEnrollmentUpdate and importEnrollment leave
// there.
sdk::diag::Diagnostics enrollmentDelete(const base::Context& ctx, sdk::schema::ResourceData* d,
                                        const std::any& m, std::string_view function) {
  auto op = beginOperation(ctx, m, function);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting enrollment");
  auto [id, err] = parseID(d->Id());
  if (err) return sdk::diag::FromErr(err);
  auto [removed, rerr] =
      op.API().RemoveEnrollment(op.Ctx(), {.EnrollmentID = id, .AllowCancelPendingChanges = true});
  (void)removed;  // nothing waits for the removal to finish
  if (rerr) return sdk::diag::FromErr(rerr);
  return {};
}

// Copies the configured blocks from d into e and stops at the first error. By then e may be partly
// filled, so it must not be sent unless the result is null. Fields not assigned here, such as the
// validation type, keep what the caller put in.
base::error readEnrollmentBlocks(sdk::schema::ResourceData* d, api::Enrollment& e,
                                 bool signatureRequired) {
  auto [admin, aerr] = tf::GetSetValue("admin_contact", d);
  if (aerr) return aerr;
  auto [adminContact, acerr] = tools::GetContactInfo(admin);
  // Both contacts go through the same parser, so the attribute name is added to tell which of the
  // two blocks was wrong.
  if (acerr) return base::Errorf("'admin_contact' - %s", acerr);
  e.AdminContact = std::move(adminContact);
  auto [tech, terr] = tf::GetSetValue("tech_contact", d);
  if (terr) return terr;
  auto [techContact, tcerr] = tools::GetContactInfo(tech);
  if (tcerr) return base::Errorf("'tech_contact' - %s", tcerr);
  e.TechContact = std::move(techContact);
  // OrZero is applied before the error check, so a chain type that is not set does not stop the
  // read.
  auto [chain, cherr] = korvel::OrZero(tf::GetStringValue("certificate_chain_type", d));
  if (cherr) return cherr;
  e.CertificateChainType = std::move(chain);
  auto [csr, cserr] = tools::GetCSR(d);
  if (cserr) return cserr;
  e.CSR = std::move(csr);
  auto [nc, nerr] = tools::GetNetworkConfig(d);
  if (nerr) return nerr;
  e.NetworkConfiguration = std::move(nc);
  auto sig = tf::GetStringValue("signature_algorithm", d);
  // The flag decides how an absent algorithm is handled: when it is required, the lookup error
  // goes back to the caller as it is; otherwise the result passes through OrZero first, as for the
  // chain type.
  if (!signatureRequired) sig = korvel::OrZero(std::move(sig));
  if (sig.err) return sig.err;
  e.SignatureAlgorithm = std::move(sig.value);
  auto [org, oerr] = tools::GetOrg(d);
  if (oerr) return oerr;
  e.Org = std::move(org);
  return nullptr;
}

// Takes the enrolment by value and moves it into the request, so a caller can hand over its own
// copy. The request allows pending changes to be cancelled, and the id is written only after the
// platform accepts the update.
base::error sendEnrollmentUpdate(const Operation& op, sdk::schema::ResourceData* d, int64_t id,
                                 api::Enrollment e) {
  auto [updated, err] = op.API().UpdateEnrollment(
      op.Ctx(),
      {.Enrollment = std::move(e), .EnrollmentID = id, .AllowCancelPendingChanges = true});
  (void)updated;  // the wait that follows reads the change from the enrolment
  if (err) return err;
  d->SetId(std::to_string(id));
  return nullptr;
}

// Fills d from an id such as 10000,C-1: the enrolment number, then the contract. The caller
// supplies what differs by resource: the expected validation type, the flags to set to false, and
// an optional function that maps the enrolment to attributes.
base::Result<sdk::schema::ResourceDataList> importEnrollment(
    const base::Context& ctx, std::shared_ptr<sdk::schema::ResourceData> d, const std::any& m,
    std::string_view function, std::string_view validationType,
    std::initializer_list<std::string_view> resetFlags,
    AnyMap (*fromEnrollment)(const api::Enrollment& e)) {
  auto op = beginOperation(ctx, m, function);
  if (!op) return {{}, op.Err()};
  op.Log().Debug("Importing enrollment");
  auto parts = korvel::SplitID(d->Id(), ',');
  // The shape of the id is checked before the first platform call, so 10000 alone, or a pair with
  // an empty half, fails with a message about the id itself.
  if (parts.size() != 2) {
    return {{},
            base::New("import id has to be a comma separated list of enrollment id and "
                      "contract id")};
  }
  if (parts[0].empty() || parts[1].empty()) {
    return {{}, base::New("enrollment and contract IDs must have non empty values")};
  }
  auto [id, err] = parseID(parts[0]);
  if (err) return {{}, base::Errorf("enrollment ID must be a number: %s", err)};
  auto [e, gerr] = op.API().GetEnrollment(op.Ctx(), {id});
  if (gerr) return {{}, base::Errorf("unable to fetch enrollment: %s", gerr)};
  // Keeps an enrolment of one validation type from being imported into the resource of another,
  // before anything is written to d.
  if (e.ValidationType != validationType) {
    return {{},
            base::Errorf("unable to import: wrong validation type: expected '%s', got '%s'",
                         validationType, e.ValidationType)};
  }
  // An empty list of warnings is left unset: the two are one, and unset is what an unset
  // configuration plans.
  for (std::string_view flag : resetFlags) {
    if (auto serr = d->Set(flag, false)) {
      return {{}, korvel::SetFailed(serr, korvel::SetFailure::Plain)};
    }
  }
  // A null function is allowed; then only the flags, the contract and the id are stored.
  if (fromEnrollment) {
    if (auto serr = tf::SetAttrs(d.get(), fromEnrollment(e))) {
      return {{}, korvel::SetFailed(serr, korvel::SetFailure::Plain)};
    }
  }
  // Written after the mapped attributes, so the contract named in the import id stands even if the
  // map has that key. An api::Enrollment is not asked for it here.
  if (auto serr = d->Set("contract_id", parts[1])) {
    return {{}, korvel::SetFailed(serr, korvel::SetFailure::Plain)};
  }
  // Replaces the comma-separated import id with the bare number, because enrollmentDelete parses
  // the whole id as one number and would fail on the pair.
  d->SetId(parts[0]);
  return {{d}, nullptr};
}

// The contract cannot be changed in place. The suppressor is there for the ctr_ prefix: without
// it, a contract written with the prefix in one place and without it in the other would plan a
// replacement.
Schema contractSchema() {
  return Schema{.Type = sdk::schema::TypeString,
                .Required = true,
                .ForceNew = true,
                .DiffSuppressFunc = tf::FieldPrefixSuppress("ctr_"),
                .Description = "Contract ID for which enrollment is retrieved"};
}

// Adds the arguments the enrolment resources share. signature_algorithm is not among them,
// although readEnrollmentBlocks and readAttrs use it, so a resource that calls those has to
// declare it itself, required or not to match signatureRequired.
void addEnrollmentSchema(std::map<std::string, Schema>& s) {
  s["common_name"] = textAttr(true, true, "Common name used for enrollment");
  s["allow_duplicate_common_name"] = Schema{.Type = sdk::schema::TypeBool,
                                            .Optional = true,
                                            .Default = Any(false),
                                            .Description = "Allow to duplicate common name"};
  s["sans"] = Schema{.Type = sdk::schema::TypeSet,
                     .Optional = true,
                     .Description = "List of SANs",
                     .Elem = sdk::schema::Elem(sdk::schema::TypeString)};
  s["secure_network"] = textAttr(true, true, "Type of TLS deployment network");
  s["sni_only"] = boolAttr(true, true, "Whether Server Name Indication is used for enrollment");
  // The default is false, the same value importEnrollment writes for the flags it is given, so a
  // flag reset on import agrees with a configuration that leaves it out.
  s["acknowledge_pre_verification_warnings"] =
      Schema{.Type = sdk::schema::TypeBool,
             .Optional = true,
             .Default = Any(false),
             .Description = "Whether acknowledge warnings before certificate verification"};
  s["admin_contact"] = oneBlock(contactSchema(),
                                "Contact information for the certificate "
                                "administrator to use at organization");
  // With this default, an omitted chain type is planned as "default" rather than as unset.
  s["certificate_chain_type"] = Schema{.Type = sdk::schema::TypeString,
                                       .Optional = true,
                                       .Default = Any("default"),
                                       .Description = "Certificate trust chain type"};
  s["csr"] = oneBlock(csrSchema(), "Data used for generation of Certificate Signing Request");
  s["network_configuration"] = oneBlock(networkConfigurationSchema(),
                                        "Settings containing network information and TLS Metadata");
  s["tech_contact"] =
      oneBlock(contactSchema(), "Contact info used for the administrator at the platform");
  s["organization"] = oneBlock(organizationSchema(), "Organization information");
  s["contract_id"] = contractSchema();
}

}  // namespace providers::xqm
