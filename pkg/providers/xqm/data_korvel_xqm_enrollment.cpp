// One enrolment with the challenges its pending change waits for, and the enrolments of a
// contract.
#include <string>
#include <utility>

#include "pkg/common/tf/tf.h"
#include "pkg/providers/xqm/provider.h"

namespace providers::xqm {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Resource;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Serves two read-only lookups: a single enrolment by its id, and the enrolments of a contract.
// Both schemas take their common attributes from addEnrollmentAttributes, and both readers fill
// them through createAttrs, so a key added on one side needs its counterpart on the other. The
// single lookup also writes the challenges its pending change waits for, while the list gives each
// element its id and a pending_changes flag instead. The small helpers at the top build computed
// schema entries, which a configuration cannot set.
Schema computed(sdk::schema::ValueType type, std::string description = {}) {
  return Schema{.Type = type, .Computed = true, .Description = std::move(description)};
}

// The element may be a plain value type, as for SANs, or a nested block. Being a set, it has no
// order that a reader could rely on.
Schema computedSet(sdk::schema::Elem elem, std::string description = {}) {
  return Schema{.Type = sdk::schema::TypeSet,
                .Computed = true,
                .Description = std::move(description),
                .Elem = std::move(elem)};
}

// Builds a nested block from names alone: the first list becomes text attributes, the second
// boolean ones. Another type has to be added afterwards, as the network block below does with its
// two sets.
std::shared_ptr<const Resource> computedBlock(std::initializer_list<const char*> texts,
                                              std::initializer_list<const char*> flags = {}) {
  auto r = std::make_shared<Resource>();
  for (const char* k : texts) r->Schema[k] = computed(sdk::schema::TypeString);
  for (const char* k : flags) r->Schema[k] = computed(sdk::schema::TypeBool);
  return r;
}

// The attributes of an enrolment as both data sources show it.
void addEnrollmentAttributes(std::map<std::string, Schema>& s) {
  // The static blocks are built once, on the first call, and then shared by both data sources
  // through pointers to const. A change to one would show in both schemas.
  static const auto csr = computedBlock({"country_code", "city", "organization",
                                         "organizational_unit", "preferred_trust_chain", "state"});
  static const auto network = [] {
    // The cast is valid because computedBlock creates the Resource as non-const and only returns
    // it through a const pointer. It is needed to add the two nested sets, after which the block
    // is handed out as const again.
    auto r = std::const_pointer_cast<Resource>(
        computedBlock({"geography", "must_have_ciphers", "ocsp_stapling", "preferred_ciphers"},
                      {"clone_dns_names", "quic_enabled"}));
    r->Schema["client_mutual_authentication"] = computedSet(
        sdk::schema::Elem(computedBlock({"set_id"}, {"send_ca_list_to_client", "ocsp_enabled"})));
    r->Schema["disallowed_tls_versions"] = computedSet(sdk::schema::Elem(sdk::schema::TypeString));
    return std::shared_ptr<const Resource>(r);
  }();
  static const auto organization =
      computedBlock({"name", "phone", "address_line_one", "address_line_two", "city", "region",
                     "postal_code", "country_code"});
  // These keys mirror the map from createAttrs, apart from enrollment_id. That one is left to the
  // callers because it is a required input in one schema and a computed field in the other.
  s["common_name"] = computed(sdk::schema::TypeString, "Common name used for enrollment");
  s["sans"] = computedSet(sdk::schema::Elem(sdk::schema::TypeString), "List of SANs");
  s["secure_network"] = computed(sdk::schema::TypeString, "Type of TLS deployment network");
  s["sni_only"] = computed(sdk::schema::TypeBool, "Whether Server Name Indication is used");
  // Contacts use the same block schema as the enrolment resources, so a field added there appears
  // here too, and contactMap has to supply it.
  s["admin_contact"] =
      computedSet(sdk::schema::Elem(contactSchema()), "The certificate administrator");
  s["tech_contact"] =
      computedSet(sdk::schema::Elem(contactSchema()), "The platform's technical contact");
  s["certificate_chain_type"] = computed(sdk::schema::TypeString, "Certificate trust chain type");
  s["csr"] = computedSet(sdk::schema::Elem(csr), "Data for the certificate signing request");
  s["enable_multi_stacked_certificates"] =
      computed(sdk::schema::TypeBool, "Dual-stacked certificate deployment");
  s["network_configuration"] = computedSet(sdk::schema::Elem(network), "Network and TLS settings");
  s["signature_algorithm"] = computed(sdk::schema::TypeString, "SHA algorithm type");
  s["organization"] = computedSet(sdk::schema::Elem(organization), "The requesting organization");
  s["certificate_type"] = computed(sdk::schema::TypeString, "Certificate type");
  s["validation_type"] = computed(sdk::schema::TypeString, "Validation type");
  s["registration_authority"] =
      computed(sdk::schema::TypeString, "Registration or certificate authority");
}

Diagnostics dataXQMEnrollmentRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataXQMEnrollmentRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Fetching an enrollment");
  auto [id, gerr] = tf::GetIntValue("enrollment_id", d);
  if (gerr) return sdk::diag::FromErr(gerr);
  auto [e, err] = op.API().GetEnrollment(op.Ctx(), {id});
  if (err) {
    op.Log().WithError(err).Error("could not get an enrollment");
    return sdk::diag::FromErr(err);
  }
  // The enrolment's own attributes are written before the challenges are looked up, because the
  // lookup can make further calls and fail. The id is set last, after both steps succeed.
  if (auto serr = tf::SetAttrs(d, createAttrs(e, id))) return sdk::diag::FromErr(serr);
  auto [challenges, cerr] = getChallengesAttrs(op.Ctx(), e, op.API());
  if (cerr) return sdk::diag::FromErr(cerr);
  // An empty optional means the pending change asks for no such challenges, or that there is no
  // change at all. It is not an error, and the two challenge attributes are then not written.
  if (challenges) {
    if (auto serr = tf::SetAttrs(d, *challenges)) return sdk::diag::FromErr(serr);
  }
  d->SetId(std::to_string(id));
  return {};
}

Diagnostics dataXQMEnrollmentsRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataXQMEnrollmentsRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Fetching enrollments");
  auto [contract, gerr] = tf::GetStringValue("contract_id", d);
  if (gerr) return sdk::diag::FromErr(gerr);
  auto [list, err] = op.API().ListEnrollments(op.Ctx(), {contract});
  if (err) {
    op.Log().WithError(err).Error("could not get enrollments");
    return sdk::diag::FromErr(err);
  }
  AnyList blocks;
  for (const auto& e : list.Enrollments) {
    // A listed enrolment is identified by its location, so the number has to be parsed from there.
    // One location that does not parse fails the whole read rather than dropping that enrolment
    // from the result.
    auto [id, ierr] = tools::GetEnrollmentID(e.Location);
    if (ierr) return sdk::diag::FromErr(ierr);
    AnyMap block = createAttrs(e, id);
    // The flag tells only whether changes are listed; the list lookup does not fetch their status
    // or challenges. For contract C-1 with a change open on 10000 and none on 10001, it is true
    // for the first and false for the second.
    block["pending_changes"] = !e.PendingChanges.empty();
    blocks.emplace_back(std::move(block));
  }
  if (auto serr = tf::SetAttrs(d, {{"enrollments", std::move(blocks)}})) {
    return sdk::diag::FromErr(serr);
  }
  d->SetId("korvel_xqm_enrollments");
  return {};
}

}  // namespace

std::shared_ptr<Resource> dataSourceXQMEnrollment() {
  auto r = std::make_shared<Resource>();
  r->Description = "Get an enrollment for given EnrollmentID";
  // Here the id is what the user supplies. createAttrs writes the same key back with the number
  // that was read, so the value does not change.
  r->Schema["enrollment_id"] =
      Schema{.Type = sdk::schema::TypeInt,
             .Required = true,
             .Description = "EnrollmentID for which the data will be retrieved"};
  addEnrollmentAttributes(r->Schema);
  r->Schema["contract_id"] =
      computed(sdk::schema::TypeString, "Contract ID for which enrollment is retrieved");
  r->Schema["dns_challenges"] = challengesSchema("DNS challenge information");
  r->Schema["http_challenges"] = challengesSchema("HTTP challenge information");
  r->ReadContext = dataXQMEnrollmentRead;
  return r;
}

std::shared_ptr<Resource> dataSourceXQMEnrollments() {
  auto r = std::make_shared<Resource>();
  r->Description = "Get enrollments for given ContractID";
  r->Schema["contract_id"] =
      Schema{.Type = sdk::schema::TypeString,
             .Required = true,
             .Description = "Contract ID for which enrollments are retrieved"};
  auto block = std::make_shared<Resource>();
  // Inside a list element the id is a result, so it is computed. It also keeps apart enrolments
  // whose other fields are equal, which a set would otherwise merge into one element.
  block->Schema["enrollment_id"] =
      computed(sdk::schema::TypeInt, "The unique identifier of enrollment");
  addEnrollmentAttributes(block->Schema);
  block->Schema["pending_changes"] =
      computed(sdk::schema::TypeBool, "Whether some changes are pending");
  r->Schema["enrollments"] =
      computedSet(sdk::schema::Elem(block), "The enrollments of the contract");
  r->ReadContext = dataXQMEnrollmentsRead;
  return r;
}

}  // namespace providers::xqm
