/*
 * Assembles the sub-provider from a table of resources, data sources and a client factory, and
 * registers a function that returns it. Operations start in beginOperation, which takes the record
 * from Subprovider and ties it to the caller's context and meta. The schema functions build their
 * nested blocks once, in function-local statics, and hand the same block to every caller. The
 * remaining helpers serve the resources' reads and polls: a shared wait, the dropping of unset
 * zero values, and the parsing of identifiers and optional sets.
 */
#include "pkg/providers/xqm/provider.h"

#include <string>
#include <utility>

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/registry/registry.h"
#include "pkg/tools/tools.h"

namespace providers::xqm {
namespace {

using sdk::schema::Resource;
using sdk::schema::Schema;

// Maps each public type name to the function that builds its schema. A new resource or data source
// has to be entered here to become part of the sub-provider, and renaming a key changes the name
// that configurations use.
korvel::ProductTable productTable() {
  return {
      .name = SubproviderName,
      .version = SubproviderVersion,
      .resources =
          {
              {"korvel_xqm_dv_enrollment", resourceXQMDVEnrollment},
              {"korvel_xqm_dv_validation", resourceXQMDVValidation},
              {"korvel_xqm_third_party_enrollment", resourceXQMThirdPartyEnrollment},
              {"korvel_xqm_upload_certificate", resourceXQMUploadCertificate},
          },
      .dataSources =
          {
              {"korvel_xqm_csr", dataSourceXQMCSR},
              {"korvel_xqm_deployments", dataSourceXQMDeployments},
              {"korvel_xqm_enrollment", dataSourceXQMEnrollment},
              {"korvel_xqm_enrollments", dataSourceXQMEnrollments},
              {"korvel_xqm_warnings", dataSourceXQMWarnings},
          },
      .clients =
          {
              korvel::ClientFactory::Of<api::XQM>(
                  [](const korvel::OperationMeta& meta) { return api::Client(meta.Session()); }),
          },
  };
}

// Main links the package whole; registration stores the function only.
const registry::Registrar registrar(+[]() -> std::shared_ptr<korvel::Subprovider> {
  return Subprovider();
});

// Required and Optional are set as opposites, so a text attribute is always exactly one of the
// two; computed texts are built separately in challengesSchema.
Schema text(bool required, std::string description = {}) {
  return Schema{.Type = sdk::schema::TypeString,
                .Required = required,
                .Optional = !required,
                .Description = std::move(description)};
}

// Returned as const because the block is shared between the schemas that embed it.
std::shared_ptr<const Resource> block(std::map<std::string, Schema> s) {
  auto r = std::make_shared<Resource>();
  r->Schema = std::move(s);
  return r;
}

}  // namespace

Option WithClient(std::shared_ptr<api::XQM> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

provider::provider() : korvel::TableSubprovider(productTable) {}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

std::shared_ptr<api::XQM> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<api::XQM>(meta);
}

Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function) {
  return Operation(ctx, m, *Subprovider(), "XQM", function, korvel::LogPlacement::WithContextLog);
}

// Only title and address_line_two may be left out. The static is initialised once, even with
// concurrent first calls, and later calls return the same pointer.
std::shared_ptr<const Resource> contactSchema() {
  static const auto r = block({
      {"first_name", text(true, "First name")},
      {"last_name", text(true, "Last name")},
      {"title", text(false, "Title")},
      {"organization", text(true, "Organization that employs the contact")},
      {"email", text(true, "E-mail address")},
      {"phone", text(true, "Phone number")},
      {"address_line_one", text(true, "Address")},
      {"address_line_two", text(false, "Second address line")},
      {"city", text(true, "City of residence")},
      {"region", text(true, "Region")},
      {"postal_code", text(true, "Postal code")},
      {"country_code", text(true, "Country code")},
  });
  return r;
}

// Only address_line_two may be left out.
std::shared_ptr<const Resource> organizationSchema() {
  static const auto r = block({
      {"name", text(true, "Name of the organization")},
      {"phone", text(true, "Phone number")},
      {"address_line_one", text(true, "Address")},
      {"address_line_two", text(false, "Second address line")},
      {"city", text(true, "City")},
      {"region", text(true, "Region")},
      {"postal_code", text(true, "Postal code")},
      {"country_code", text(true, "Country code")},
  });
  return r;
}

// Of the top-level attributes only geography is required. The inner block is built inside the same
// initialiser, so it too exists once.
std::shared_ptr<const Resource> networkConfigurationSchema() {
  static const auto r = [] {
    auto mutual = block({
        {"send_ca_list_to_client",
         Schema{.Type = sdk::schema::TypeBool,
                .Optional = true,
                .Description = "The server sends the certificate authority list to the client"}},
        {"ocsp_enabled", Schema{.Type = sdk::schema::TypeBool,
                                .Optional = true,
                                .Description = "OCSP stapling of the client trust chain"}},
        {"set_id", text(false, "Identifier of the set of trust chains created in Pellowin")},
    });
    return block({
        {"client_mutual_authentication",
         Schema{.Type = sdk::schema::TypeSet,
                .Optional = true,
                .Description = "Trust chain configuration for client mutual authentication",
                .Elem = sdk::schema::Elem(mutual),
                .MaxItems = 1,
                .MinItems = 1}},
        {"disallowed_tls_versions", Schema{.Type = sdk::schema::TypeSet,
                                           .Optional = true,
                                           .Description = "TLS versions that are not allowed",
                                           .Elem = sdk::schema::Elem(sdk::schema::TypeString)}},
        {"clone_dns_names",
         Schema{.Type = sdk::schema::TypeBool,
                .Optional = true,
                .Description = "Direct traffic using all the SANs of the enrollment"}},
        {"geography", text(true, "Geography type of the enrollment")},
        {"must_have_ciphers", text(false, "Mandatory cipher profile")},
        {"ocsp_stapling", text(false, "OCSP stapling mode")},
        {"preferred_ciphers", text(false, "Preferred cipher profile")},
        {"quic_enabled",
         Schema{
             .Type = sdk::schema::TypeBool, .Optional = true, .Description = "QUIC protocol on"}},
    });
  }();
  return r;
}

// Only preferred_trust_chain may be left out.
std::shared_ptr<const Resource> csrSchema() {
  static const auto r = block({
      {"country_code", text(true, "Country of the organization")},
      {"city", text(true, "City of the organization")},
      {"organization", text(true, "Organization name used in all legal documents")},
      {"organizational_unit", text(true, "Organizational unit")},
      {"preferred_trust_chain",
       text(false,
            "For Let's Encrypt DV SAN certificates, the trust chain sent with the leaf "
            "certificate; empty means the platform's choice")},
      {"state", text(true, "State or province")},
  });
  return r;
}

// The element block is shared by all calls, while the returned Schema is a new value with the
// caller's description.
sdk::schema::Schema challengesSchema(std::string description) {
  static const auto challenge = [] {
    auto computed = [](const char* d) {
      return Schema{.Type = sdk::schema::TypeString, .Computed = true, .Description = d};
    };
    return block({
        {"domain", computed("Domain that the challenge proves")},
        {"full_path", computed("Where the response body is to be published")},
        {"response_body", computed("The unique content of the challenge")},
    });
  }();
  // Elements are told apart by HashFromChallengesMap, so a field added to the block above has to
  // be considered there as well.
  return Schema{.Type = sdk::schema::TypeSet,
                .Computed = true,
                .Description = std::move(description),
                .Elem = sdk::schema::Elem(challenge),
                .Set = tools::HashFromChallengesMap};
}

// The static reference makes the registration happen once, on the first call. Every caller gets
// the same wait, so a change to it reaches all polls that use it.
korvel::Wait& changeStatusWait() {
  static korvel::Wait& w = korvel::RegisterWait("xqm.change_status", base::time::Second * 10);
  return w;
}

// A reported "" for an attribute that the resource does not hold is erased, while the same ""
// stays when GetOkExists finds the attribute set. Only empty texts and false count as zero;
// numbers and collections are left alone. A zero for which KeptOnImport answers true stays too.
void keepUnsetZeros(sdk::schema::ResourceData* d, sdk::schema::AnyMap& attrs,
                    std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    auto it = attrs.find(std::string(key));
    if (it == attrs.end()) continue;
    const auto& v = it->second;
    const bool zero = (v.AsString() && v.AsString()->empty()) || (v.AsBool() && !*v.AsBool());
    // Erasing is fine here, as the loop runs over keys and looks each one up afresh; v refers into
    // the erased entry and must not be used afterwards.
    if (zero && !korvel::KeptOnImport(d, v) && !d->GetOkExists(key).ok) attrs.erase(it);
  }
}

// The leading :: selects the global tools namespace; a plain tools, as in challengesSchema, is
// looked up from providers::xqm outwards and may find a nearer one.
base::Result<int64_t> parseID(std::string_view text) {
  return ::tools::GetIntID(text, "");
}

// For example, ctr_1-ABC becomes 1-ABC, an identifier without the prefix comes back unchanged, and
// ctr_ctr_1 loses only the first prefix.
std::string stripContractPrefix(std::string id) {
  if (id.size() >= 4 && id.starts_with("ctr_")) id.erase(0, 4);
  return id;
}

base::Result<std::vector<std::string>> optionalTexts(std::string_view key,
                                                     tf::ResourceDataFetcher d) {
  auto [set, err] = tf::GetSetValue(key, d);
  // A missing value is not a failure: it falls through and gives an empty list. Any other error is
  // returned with no texts.
  if (err && !base::Is(err, tf::ErrValueMissing)) return {{}, err};
  std::vector<std::string> out;
  for (const auto& e : set.List()) {
    // Elements that are not texts are skipped without an error, so the result can be shorter than
    // the set.
    if (const std::string* s = e.AsString()) out.push_back(*s);
  }
  return {std::move(out), nullptr};
}

}  // namespace providers::xqm
