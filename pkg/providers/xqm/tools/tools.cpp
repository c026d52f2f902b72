/*
 * Converts between the configuration of the enrolment resources and the structures of the
 * certificate API client. On the way out, a block set is reduced to the attribute map of its first
 * element, and that map, joined with top-level attributes where needed, fills the API structure; a
 * failed read or unusable required block ends the conversion with an error. NetworkConfigToMap
 * covers the way back into state. The remaining functions derive ids from locations and hash
 * challenges. No function changes shared state, so they can be called in any order.
 */
#include "pkg/providers/xqm/tools/tools.h"

#include <optional>
#include <string>

namespace providers::xqm::tools {

using sdk::schema::Any;
using sdk::schema::AnyMap;

// A shared value, so that callers can recognise this case by comparing errors instead of texts.
const base::error ErrNoPendingChanges = base::New("no pending changes were found on enrollment");

namespace {

// The one element of a block set, as its attribute map; an empty set has none.
std::optional<AnyMap> firstBlock(const sdk::schema::Set& set) {
  if (set.Len() == 0) return std::nullopt;
  // Elements after the first are ignored. One that is not a map gives the same result as an empty
  // set, so callers cannot tell the two apart.
  const AnyMap* m = set.List().front().AsMap();
  if (!m) return std::nullopt;
  return *m;
}

// An absent attribute becomes an empty text, which the structures filled from it cannot
// distinguish from one configured as empty.
std::string text(const AnyMap& m, const char* key) {
  auto it = m.find(key);
  if (it == m.end()) return {};
  return it->second.StringValue();
}

// Takes a set or a list. Any other value yields an empty vector, and elements that are not strings
// are dropped without an error.
std::vector<std::string> texts(const Any& v) {
  std::vector<std::string> out;
  auto add = [&out](const sdk::schema::AnyList& items) {
    for (const auto& e : items) {
      if (const std::string* s = e.AsString()) out.push_back(*s);
    }
  };
  if (const auto* set = v.AsSet()) {
    add(set->List());
  } else if (const auto* list = v.AsList()) {
    add(*list);
  }
  return out;
}

// The configured SANs in the set's order; none when absent.
base::Result<std::vector<std::string>> sansOf(tf::ResourceDataFetcher d) {
  auto [set, err] = tf::GetSetValue("sans", d);
  if (err) {
    // Only a missing value counts as having no SANs; other errors are passed on, so a failed read
    // is not mistaken for an empty list.
    if (base::Is(err, tf::ErrValueMissing)) return {{}, nullptr};
    return {{}, err};
  }
  return {texts(Any(set)), nullptr};
}

// Stricter than sansOf: a missing value is an error here too. `invalid` is used only when the set
// could be read but gave no attribute map.
base::Result<AnyMap> block(tf::ResourceDataFetcher d, std::string_view key, const char* invalid) {
  auto [set, err] = tf::GetSetValue(key, d);
  if (err) return {{}, err};
  auto m = firstBlock(set);
  if (!m) return {{}, base::New(invalid)};
  return {std::move(*m), nullptr};
}

}  // namespace

// Takes the set itself and not a key, so it fits whichever contact block the caller has read.
base::Result<api::Contact> GetContactInfo(const sdk::schema::Set& set) {
  auto found = firstBlock(set);
  if (!found) return {{}, base::New("contact is of invalid type")};
  const AnyMap& m = *found;
  return {api::Contact{
              .AddressLineOne = text(m, "address_line_one"),
              .AddressLineTwo = text(m, "address_line_two"),
              .City = text(m, "city"),
              .Country = text(m, "country_code"),
              .Email = text(m, "email"),
              .FirstName = text(m, "first_name"),
              .LastName = text(m, "last_name"),
              .OrganizationName = text(m, "organization"),
              .Phone = text(m, "phone"),
              .PostalCode = text(m, "postal_code"),
              .Region = text(m, "region"),
              .Title = text(m, "title"),
          },
          nullptr};
}

base::Result<api::Org> GetOrg(tf::ResourceDataFetcher d) {
  auto [m, err] = block(d, "organization", "'organization' is of invalid type");
  if (err) return {{}, err};
  return {api::Org{
              .AddressLineOne = text(m, "address_line_one"),
              .AddressLineTwo = text(m, "address_line_two"),
              .City = text(m, "city"),
              .Country = text(m, "country_code"),
              .Name = text(m, "name"),
              .Phone = text(m, "phone"),
              .PostalCode = text(m, "postal_code"),
              .Region = text(m, "region"),
          },
          nullptr};
}

// Combines the csr block with common_name and sans, which lie outside it. Missing SANs are
// accepted, whereas a failure to read the block or the common name is returned.
base::Result<api::CSR> GetCSR(tf::ResourceDataFetcher d) {
  auto [m, err] = block(d, "csr", "'csr' is of invalid type");
  if (err) return {{}, err};
  auto [cn, cerr] = tf::GetStringValue("common_name", d);
  if (cerr) return {{}, cerr};
  auto [sans, serr] = sansOf(d);
  if (serr) return {{}, serr};
  api::CSR csr{
      .C = text(m, "country_code"),
      .CN = cn,
      .L = text(m, "city"),
      .O = text(m, "organization"),
      .OU = text(m, "organizational_unit"),
      .SANS = std::move(sans),
      .ST = text(m, "state"),
  };
  if (auto it = m.find("preferred_trust_chain"); it != m.end()) {
    if (const std::string* s = it->second.AsString()) csr.PreferredTrustChain = *s;
  }
  return {std::move(csr), nullptr};
}

base::Result<api::NetworkConfiguration> GetNetworkConfig(tf::ResourceDataFetcher d) {
  auto [set, err] = tf::GetSetValue("network_configuration", d);
  if (err) return {{}, err};
  auto [sniOnly, berr] = tf::GetBoolValue("sni_only", d);
  if (berr) return {{}, berr};
  auto [secureNetwork, nerr] = tf::GetStringValue("secure_network", d);
  if (nerr) return {{}, nerr};
  auto found = firstBlock(set);
  if (!found) return {{}, base::New("'network_configuration' is of invalid type")};
  const AnyMap& m = *found;

  api::NetworkConfiguration nc;
  // An absent or nil value and an empty set all leave the setting unset; only a value that is not
  // a set is an error.
  if (auto it = m.find("client_mutual_authentication"); it != m.end() && !it->second.IsNil()) {
    const sdk::schema::Set* cma = it->second.AsSet();
    if (!cma) return {{}, base::New("'client_mutual_authentication' is of invalid type")};
    if (auto auth = firstBlock(*cma)) {
      const AnyMap& a = *auth;
      api::ClientMutualAuthentication out;
      if (auto o = a.find("ocsp_enabled"); o != a.end() && !o->second.IsNil()) {
        // A configured false is kept as false. The options object exists only once one of the two
        // switches has a value.
        out.AuthenticationOptions.emplace().OCSP = api::OCSP{o->second.BoolValue()};
      }
      if (auto s = a.find("send_ca_list_to_client"); s != a.end() && !s->second.IsNil()) {
        // The OCSP switch may have created the options already, and a second emplace would discard
        // it.
        if (!out.AuthenticationOptions) out.AuthenticationOptions.emplace();
        out.AuthenticationOptions->SendCAListToClient = s->second.BoolValue();
      }
      out.SetID = text(a, "set_id");
      nc.ClientMutualAuthentication = std::move(out);
    }
  }
  auto [sans, serr] = sansOf(d);
  if (serr) return {{}, serr};
  // Without SNI, clone_dns_names is not read and no DNS settings are filled. With sni_only true,
  // SANs ["a.example.com"] and no clone_dns_names in the block, the result is CloneDNSNames false
  // and DNSNames ["a.example.com"]; the common name is not added.
  if (sniOnly) {
    bool clone = false;
    if (auto it = m.find("clone_dns_names"); it != m.end()) clone = it->second.BoolValue();
    nc.DNSNameSettings = api::DNSNameSettings{.CloneDNSNames = clone, .DNSNames = sans};
  }
  nc.OCSPStapling = text(m, "ocsp_stapling");
  if (auto it = m.find("disallowed_tls_versions"); it != m.end()) {
    nc.DisallowedTLSVersions = texts(it->second);
  }
  nc.Geography = text(m, "geography");
  nc.MustHaveCiphers = text(m, "must_have_ciphers");
  nc.PreferredCiphers = text(m, "preferred_ciphers");
  if (auto it = m.find("quic_enabled"); it != m.end()) nc.QuicEnabled = it->second.BoolValue();
  nc.SecureNetwork = secureNetwork;
  nc.SNIOnly = sniOnly;
  return {std::move(nc), nullptr};
}

// SNIOnly, SecureNetwork and the DNS names are left out, as they are read from outside this block.
// Unset optional parts add no key, while the plain fields are written even when empty.
AnyMap NetworkConfigToMap(const api::NetworkConfiguration& nc) {
  AnyMap m;
  if (nc.ClientMutualAuthentication) {
    const auto& cma = *nc.ClientMutualAuthentication;
    AnyMap auth{{"set_id", cma.SetID}};
    if (cma.AuthenticationOptions) {
      const auto& opts = *cma.AuthenticationOptions;
      if (opts.SendCAListToClient) auth["send_ca_list_to_client"] = *opts.SendCAListToClient;
      // The conditions test whether a value is present, not whether it is true, so a reported
      // false reaches the state.
      if (opts.OCSP && opts.OCSP->Enabled) auth["ocsp_enabled"] = *opts.OCSP->Enabled;
    }
    m["client_mutual_authentication"] = sdk::schema::AnyList{Any(std::move(auth))};
  }
  m["disallowed_tls_versions"] = nc.DisallowedTLSVersions;
  if (nc.DNSNameSettings) m["clone_dns_names"] = nc.DNSNameSettings->CloneDNSNames;
  m["geography"] = nc.Geography;
  m["must_have_ciphers"] = nc.MustHaveCiphers;
  m["ocsp_stapling"] = nc.OCSPStapling;
  m["preferred_ciphers"] = nc.PreferredCiphers;
  m["quic_enabled"] = nc.QuicEnabled;
  return m;
}

// Only the first pending change is considered. The 0 returned with an error is no id, so check the
// error first.
base::Result<int64_t> GetChangeIDFromPendingChanges(
    const std::vector<api::PendingChange>& pending) {
  if (pending.empty()) return {0, ErrNoPendingChanges};
  // GetEnrollmentID fits a change as well, since it only hands the location to the client's
  // parser.
  return GetEnrollmentID(pending.front().Location);
}

base::Result<int64_t> GetEnrollmentID(std::string_view location) {
  return api::GetIDFromLocation(location);
}

// Challenges for the same domain hash alike, whatever their other attributes. A value that is not
// a map, or whose domain is absent or not a string, hashes to 0.
int64_t HashFromChallengesMap(const Any& v) {
  if (const AnyMap* m = v.AsMap()) {
    auto it = m->find("domain");
    if (it != m->end()) {
      if (const std::string* s = it->second.AsString()) return sdk::schema::HashCodeString(*s);
    }
  }
  return 0;
}

}  // namespace providers::xqm::tools
