// The access control and protection behaviours of rules_v2023_01_05: token keys and salts, the
// signed origin header's secret and nonce, claim names, deny reasons, the proxy detection
// redirects, the mode and region sets, secrets that are never repeated, and the firewall
// configuration block, checked entry by entry and through the framework.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "base/json/json.h"
#include "pkg/providers/property/ruleformats/catalogue.h"
#include "pkg/providers/property/ruleformats/catalogue_test_support.h"
#include "sdk/values/codec.h"

namespace providers::property::ruleformats {
namespace {

using namespace rulestest;  // NOLINT(google-build-using-namespace)

// Checks the access control entries in two layers: first the schemas and their validators
// directly, then whole configurations through a Harness that validates, decodes and renders them.
// The direct tests each build their own schema map and address entries by dotted name, so they
// share no state. areaKeys() supplies the behaviours that the shape and secret tests compare or
// walk, and says() runs the long table of value cases against the validators. The framework tests
// then confirm that refusals carry full attribute paths without secret values, and that accepted
// values arrive in the JSON rule tree under camel-case names.
constexpr std::string_view kArea = "Access control and protection behaviours";

// The validators here are read at the option's name in the first behaviour.
std::string says(const SchemaMap& m, std::string_view dotted, const Any& value) {
  // The option's name is what follows the last dot, so verify_token_authorization.salt gives salt.
  // Without a dot, rfind returns npos and npos + 1 wraps round to 0, which makes the whole text
  // the name.
  std::string name(dotted.substr(dotted.rfind('.') + 1));
  // The path is fixed at the first rule and the first behaviour, and it leaves out the behaviour's
  // own key. The messages expected in ValueRules therefore end at the line break with no path;
  // full paths are pinned in the framework tests further down.
  return validatorSays(m, dotted, value,
                       Path().Attr(kFormat).Index(0).Attr("behavior").Index(0).Attr(name));
}

// Copying the list into a set drops order and repetition, so the comparison in BehavioursOfTheArea
// asks just which behaviours belong to the area, not how the catalogue arranges them.
std::set<std::string> areaKeys() {
  std::vector<std::string> keys = areaBehaviors(kArea);
  return {keys.begin(), keys.end()};
}

// Builds n copies of one character to probe the length rules of keys. Nothing checks that c is a
// hex digit, so the caller picks one: hex(32, 'F') tests upper case, and hex(31) + "g" puts a
// single bad digit at the end of a text of the right length.
std::string hex(size_t n, char c = 'a') {
  return std::string(n, c);
}

// ---- entry by entry ----

TEST(CatalogueAccessControl, BehavioursOfTheArea) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  // One row per behaviour of the area. `includes` chooses which of two closing sentences the
  // description must end with, and `internal` says whether the internal usage text must occur in
  // it. A behaviour added to the area needs a row here, or the set comparison at the end fails.
  const struct {
    std::string_view key;
    bool includes;
    bool internal;
    size_t own;  // options besides the common three
  } want[] = {
      {"verify_token_authorization", true, false, 10},
      {"segmented_content_protection", true, false, 21},
      {"verify_json_web_token", true, false, 6},
      {"verify_json_web_token_for_device_messaging", true, false, 14},
      {"watermarking", true, false, 16},
      {"signed_origin_request_header", true, false, 8},
      {"origin_authorization_cookie", true, false, 4},
      {"central_authorization", true, false, 1},
      {"referrer_domain_check", true, false, 4},
      {"location_ip_referrer_access_control", true, false, 22},
      {"proxy_anonymizer_detection", true, false, 33},
      {"proxy_detection_header_forwarding", true, false, 1},
      {"deny_access", true, false, 2},
      {"web_application_firewall", false, false, 1},
      {"personally_identifiable_information", false, false, 1},
      {"client_region_characteristics", true, false, 1},
      {"api_gateway_delivery", false, false, 1},
      {"subcustomer_hosting", false, false, 19},
      {"static_edge_hash_serial_forward", false, true, 5},
  };
  // Gathered from the rows while they are checked. The loop can find a listed behaviour that the
  // schema lacks; the comparison after it finds one that the area has but the table does not.
  std::set<std::string> keys;
  for (const auto& w : want) {
    keys.insert(std::string(w.key));
    const Schema* b = find(m, w.key);
    // ASSERT rather than EXPECT, because b is dereferenced on the following lines. A missing key
    // ends the whole test, so later rows are then not checked.
    ASSERT_NE(b, nullptr) << w.key;
    EXPECT_TRUE(b->Description.ends_with(w.includes ? kIncludes : kNoIncludes)) << w.key;
    // Tested in both directions: the text must be there for static_edge_hash_serial_forward and
    // must be absent from every other row.
    EXPECT_EQ(b->Description.find(kInternal) != std::string::npos, w.internal) << w.key;
    // The 3 stands for the common options locked, template_uuid and uuid. The count covers the top
    // level alone: web_application_firewall has own = 1, its nested block, and so expects 4
    // options although that block holds six fields itself.
    EXPECT_EQ(options(*b).size(), w.own + 3) << w.key;
  }
  EXPECT_EQ(areaKeys(), keys);
}

TEST(CatalogueAccessControl, SecretsAndDescriptions) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  // Filled together in one walk and holding dotted names such as
  // watermarking.decryption_password1. Sets keep the later comparisons independent of the order in
  // which the options are visited.
  std::set<std::string> sensitive, undescribed, exported;
  for (const auto& key : areaKeys()) {
    // A std::function and not an auto lambda, because the body calls itself by name to reach
    // nested blocks. It captures by reference the three sets and itself, all of which live until
    // the test ends.
    std::function<void(const SchemaMap&, const std::string&)> walk = [&](const SchemaMap& opts,
                                                                         const std::string& at) {
      for (const auto& [k, s] : opts) {
        std::string name = at + "." + k;
        if (s.Sensitive) sensitive.insert(name);
        if (s.Description.empty()) undescribed.insert(name);
        if (s.Description == kExportText) exported.insert(name);
        // Called for plain options as well as blocks; the recursion stops where options(s) has no
        // entries. This descent is what finds
        // web_application_firewall.firewall_configuration.config_id two levels down.
        walk(options(s), name);
      }
    };
    // at() throws for an area key without a schema, so a gap between the area's list and the map
    // fails the test instead of passing unnoticed.
    walk(options(m.at(key)), key);
  }
  // Equality of whole sets works both ways: an option that loses its sensitive mark fails, and so
  // does a newly marked one until it is added here. Transition keys are secrets just like the keys
  // they accompany.
  EXPECT_EQ(sensitive, (std::set<std::string>{
                           "segmented_content_protection.key",
                           "segmented_content_protection.salt",
                           "segmented_content_protection.transition_key",
                           "signed_origin_request_header.secret_key",
                           "verify_token_authorization.key",
                           "verify_token_authorization.salt",
                           "verify_token_authorization.transition_key",
                           "watermarking.decryption_password1",
                           "watermarking.decryption_password2",
                       }));
  // Every other option of the area must have a description. The test of the firewall block expects
  // the same empty text for config_id, so a description added there has to be reflected in both
  // places.
  EXPECT_EQ(undescribed, (std::set<std::string>{
                             "subcustomer_hosting.live_video_delivery",
                             "web_application_firewall.firewall_configuration.config_id",
                         }));
  // Counts exact matches with the full export text. The status, version and file name fields of
  // the firewall configuration carry that text without its full stop, so they are not among the
  // 18.
  EXPECT_EQ(exported.size(), 18u);
  for (const char* title : {"anonymous_vpn", "public_proxy", "tor_exit_node", "smart_dns_proxy",
                            "hosting_provider", "vpn_data_center", "residential_proxy"}) {
    EXPECT_TRUE(exported.contains(std::string("proxy_anonymizer_detection.") + title)) << title;
  }
  EXPECT_TRUE(exported.contains("segmented_content_protection.field_carry_over"));

  // Forensic watermarking switches with `enable`; it has no `enabled`.
  EXPECT_NE(find(m, "watermarking.enable"), nullptr);
  EXPECT_EQ(find(m, "watermarking.enabled"), nullptr);
}

TEST(CatalogueAccessControl, FirewallConfigurationBlock) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  const Schema* fw = find(m, "web_application_firewall.firewall_configuration");
  ASSERT_NE(fw, nullptr);
  EXPECT_EQ(fw->Type, TypeList);
  // The one-element limit lets the block stand for a single object. The rendering test shows the
  // result: firewallConfiguration becomes an object and not an array.
  EXPECT_EQ(fw->MaxItems, 1);
  EXPECT_FALSE(fw->Description.empty());
  EXPECT_FALSE(options(*fw).contains("locked")) << "nested blocks hold no common options";
  // The export fields carry the export text without its closing full stop.
  std::string_view clipped = kExportText.substr(0, kExportText.size() - 1);
  // Name, type and exact description of each field. Apart from config_id, which has no
  // description, the fields share the clipped export text, so comparing them with the full text
  // would fail.
  const struct {
    std::string_view field;
    sdk::schema::ValueType type;
    std::string_view description;
  } fields[] = {
      {"config_id", TypeInt, ""},
      {"production_status", TypeString, clipped},
      {"staging_status", TypeString, clipped},
      {"production_version", TypeInt, clipped},
      {"staging_version", TypeInt, clipped},
      {"file_name", TypeString, clipped},
  };
  // Together with the lookups in the loop, the equal size proves that the block holds exactly
  // these six fields: none is missing and none is extra.
  EXPECT_EQ(options(*fw).size(), std::size(fields));
  for (const auto& f : fields) {
    const Schema* s = find(options(*fw), f.field);
    ASSERT_NE(s, nullptr) << f.field;
    EXPECT_EQ(s->Type, f.type) << f.field;
    EXPECT_EQ(s->Description, f.description) << f.field;
    // No field has a validator, so the type alone limits what config_id, the versions and the
    // texts may hold.
    EXPECT_FALSE(s->ValidateDiagFunc) << f.field;
  }
  // `const auto` takes a copy, so begin() and end() come from one container that outlives the
  // call. The table names its entries in camel case with a dot, unlike the snake-case names used
  // to look up schemas.
  const auto flatten = getBehaviorsTablesV20230105().shouldFlatten;
  EXPECT_NE(
      std::find(flatten.begin(), flatten.end(), "webApplicationFirewall.firewallConfiguration"),
      flatten.end());
}

TEST(CatalogueAccessControl, ListsOfTextsTakeAnyText) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  for (const char* entry :
       {"segmented_content_protection.header_for_salt",
        "segmented_content_protection.hls_master_manifest_files",
        "signed_origin_request_header.custom_sign_string", "referrer_domain_check.domains",
        "location_ip_referrer_access_control.countries",
        "location_ip_referrer_access_control.regions", "location_ip_referrer_access_control.dmas",
        "location_ip_referrer_access_control.override_ip_addresses",
        "location_ip_referrer_access_control.ip_addresses",
        "location_ip_referrer_access_control.referrer_domains"}) {
    const Schema* s = find(m, entry);
    ASSERT_NE(s, nullptr) << entry;
    EXPECT_EQ(s->Type, TypeList) << entry;
    // A MaxItems of 0 sets no upper limit, in contrast to the 1 that marks a single nested block.
    EXPECT_EQ(s->MaxItems, 0) << entry;
    EXPECT_FALSE(s->ValidateDiagFunc) << entry;
    ASSERT_NE(s->Elem.schema(), nullptr) << entry;
    EXPECT_EQ(s->Elem.schema()->Type, TypeString) << entry;
    // Neither the list nor its elements are checked. That is why the rendering test can pass "FR"
    // and even an empty text as countries, though client_region_characteristics.country takes
    // values from a closed set.
    EXPECT_FALSE(s->Elem.schema()->ValidateDiagFunc) << entry;
  }
}

// Written as the refusal prints it, with brackets and in the catalogue's order. The expected
// message is compared as text, so a region added or moved in the catalogue must be changed here at
// the same place.
constexpr std::string_view kCountries =
    "[GLOBAL GLOBAL_US_CENTRIC GLOBAL_EU_CENTRIC GLOBAL_ASIA_CENTRIC EUROPE NORTH_AMERICA "
    "SOUTH_AMERICA NORDICS ASIA_PACIFIC AUSTRALIA GERMANY INDIA ITALY JAPAN TAIWAN UNITED_KINGDOM "
    "OTHER UNKNOWN]";

TEST(CatalogueAccessControl, ValueRules) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  const std::string salt = "expected length of salt to be in the range (16 - 16)\n";
  // %s takes the option's name, so key and transition_key share one text. The optional 0x is lower
  // case and does not count towards the 32 digits: "0x" with 32 nines passes, while "0X" with 32
  // digits fails because X is no hex digit.
  constexpr std::string_view key128 =
      "value %s does not match the pattern \"^(0x)?[0-9a-fA-F]{32}$\"\n";
  // The same form with 64 digits. The two lengths exclude each other, so a key that suits
  // segmented media is refused for token verification and the other way round; the table tries
  // both.
  constexpr std::string_view key256 =
      "value %s does not match the pattern \"^(0x)?[0-9a-fA-F]{64}$\"\n";
  constexpr std::string_view versions =
      "expected encoding_version to be one of [1 2 3 4 5], got %d\n";
  // Names the option without quoting the value, as the key patterns do. The message for nonce,
  // which is not marked sensitive, does quote what was given.
  const std::string secret = "value secret_key does not match the pattern \"^[0-9a-zA-Z]{24}$\"\n";
  // The refused value is part of this text, so it fits just the rows that pass REDIRECT. %s takes
  // the name of the mode.
  constexpr std::string_view modes = "expected %s to be one of [ALLOW DENY], got REDIRECT\n";
  const std::string spc = "segmented_content_protection.";
  const std::string vta = "verify_token_authorization.";
  const std::string pad = "proxy_anonymizer_detection.";
  // Unlike the redirect URLs of proxy detection, geo_redirect_url has no pattern, so "not a URL at
  // all" is accepted.
  const std::string lac = "location_ip_referrer_access_control.";
  // client_id allows 20 characters: "client_id-0123456789" is 9 + 1 + 10 = 20 and passes, and one
  // more x is refused. The combined header and query string location is valid for extract_location
  // here, but not for primary_location, nor for extract_location of verify_json_web_token.
  const std::string dev = "verify_json_web_token_for_device_messaging.";
  const std::string sig = "signed_origin_request_header.";
  // An empty third field expects acceptance, "*" accepts any refusal whatever its wording, and
  // other text is the exact message. Patterns are printed with their backslashes escaped, so the
  // \w in the rule for reasons appears as \\w in the message and needs four backslashes in this
  // C++ literal.
  const ValueCase cases[] = {
      // Salts: exactly 16 bytes, never repeated in the message; the empty text is 0 bytes.
      {vta + "salt", Any("0123456789abcdef"), ""},
      {vta + "salt", Any("0123456789abcde"), salt},
      {vta + "salt", Any("0123456789abcdefg"), salt},
      {vta + "salt", Any("0123456789abcd\u00e9"), ""},
      {vta + "salt", Any("0123456789abcde\u00e9"), salt},
      {vta + "salt", Any(""), salt},
      {spc + "salt", Any("fedcba9876543210"), ""},
      {spc + "salt", Any("fedcba987654321"), salt},
      {spc + "salt", Any("fedcba9876543210!"), salt},
      // 128-bit keys of segmented media, 256-bit keys of token verification.
      {spc + "key", Any(hex(32)), ""},
      {spc + "key", Any(hex(32, 'F')), ""},
      {spc + "key", Any("0x" + hex(32, '9')), ""},
      {spc + "key", Any(hex(31)), base::Sprintf(key128, "key")},
      {spc + "key", Any(hex(33)), base::Sprintf(key128, "key")},
      {spc + "key", Any(hex(64)), base::Sprintf(key128, "key")},
      {spc + "key", Any("0X" + hex(32)), base::Sprintf(key128, "key")},
      {spc + "key", Any(hex(31) + "g"), base::Sprintf(key128, "key")},
      {spc + "transition_key", Any("0x" + hex(32, 'C')), ""},
      {spc + "transition_key", Any(hex(64)), base::Sprintf(key128, "transition_key")},
      {vta + "key", Any(hex(64, 'E')), ""},
      {vta + "key", Any("0x" + hex(64)), ""},
      {vta + "key", Any(hex(32)), base::Sprintf(key256, "key")},
      {vta + "key", Any(hex(63)), base::Sprintf(key256, "key")},
      {vta + "transition_key", Any(hex(64, '0')), ""},
      {vta + "transition_key", Any(hex(65)), base::Sprintf(key256, "transition_key")},
      // The signed origin request header.
      {sig + "encoding_version", Any(1), ""},
      {sig + "encoding_version", Any(5), ""},
      {sig + "encoding_version", Any(0), base::Sprintf(versions, 0)},
      {sig + "encoding_version", Any(6), base::Sprintf(versions, 6)},
      {sig + "secret_key", Any("abcDEF0123456789ghijKLMN"), ""},
      {sig + "secret_key", Any(hex(23)), secret},
      {sig + "secret_key", Any(hex(25)), secret},
      {sig + "secret_key", Any("abcDEF0123456789ghij-LMN"), secret},
      {sig + "nonce", Any("a"), ""},
      {sig + "nonce", Any("a1B2c3D4"), ""},
      {sig + "nonce", Any("a1B2c3D4e"),
       "value nonce: \"a1B2c3D4e\" does not match the pattern \"^[0-9a-zA-Z]{1,8}$\"\n"},
      {sig + "nonce", Any("ab-1"), "*"},
      {sig + "data_header", Any("X-Edge-Data"), ""},
      {sig + "data_header", Any("X Edge"), "*"},
      {sig + "signed_header", Any("X/Signed"), "*"},
      // Claim names of device messaging tokens.
      {dev + "client_id", Any("client_id-0123456789"), ""},
      {dev + "client_id", Any("client_id-0123456789x"), "*"},
      {dev + "client_id", Any("client.id"),
       "value client_id: \"client.id\" does not match the pattern \"^[a-zA-Z0-9_-]{1,20}$\"\n"},
      {dev + "authorizations", Any("groups"), ""},
      {dev + "authorizations", Any("groups.all"), "*"},
      {dev + "user_name", Any("sub"), ""},
      {dev + "user_name", Any("user name"), "*"},
      {dev + "extract_location", Any("CLIENT_REQUEST_HEADER_AND_QUERY_STRING"), ""},
      {dev + "primary_location", Any("CLIENT_REQUEST_HEADER_AND_QUERY_STRING"),
       "expected primary_location to be one of [CLIENT_REQUEST_HEADER QUERY_STRING], got "
       "CLIENT_REQUEST_HEADER_AND_QUERY_STRING\n"},
      {"verify_json_web_token.extract_location", Any("CLIENT_REQUEST_HEADER_AND_QUERY_STRING"),
       "*"},
      {"verify_json_web_token.extract_location", Any("QUERY_STRING"), ""},
      // Deny reasons: word characters and hyphens.
      {"deny_access.reason", Any("geo-block_1"), ""},
      {"deny_access.reason", Any("geo block"), "*"},
      {"deny_access.reason", Any("geo.block"),
       "value reason: \"geo.block\" does not match the pattern \"^[\\\\w-]+$\"\n"},
      // Proxy detection: the unanchored URL pattern, and actions that may redirect.
      {pad + "best_practice_redirecturl", Any("https://example.com/blocked"), ""},
      {pad + "best_practice_redirecturl", Any("go to http://x then stop"), ""},
      {pad + "best_practice_redirecturl", Any("ftp://example.com"), "*"},
      {pad + "best_practice_redirecturl", Any("HTTPS://example.com"), "*"},
      {pad + "best_practice_redirecturl", Any("http://"), "*"},
      {pad + "best_practice_redirecturl", Any("http:// x"), "*"},
      {pad + "detect_hosting_provider_redirecturl", Any("/relative/path"), "*"},
      {pad + "detect_residential_proxy_redirecturl", Any("http://a"), ""},
      {pad + "detect_tor_exit_node_action", Any("REDIRECT"), ""},
      {pad + "detect_tor_exit_node_action", Any("redirect"),
       "expected detect_tor_exit_node_action to be one of [ALLOW DENY REDIRECT], got redirect\n"},
      {pad + "enable_configuration_mode", Any("BEST_PRACTICE"), ""},
      {pad + "enable_configuration_mode", Any("BEST PRACTICE"), "*"},
      // The three access control modes allow or deny, but never redirect.
      {lac + "geo_protection_mode", Any("ALLOW"), ""},
      {lac + "geo_protection_mode", Any("REDIRECT"), base::Sprintf(modes, "geo_protection_mode")},
      {lac + "ip_protection_mode", Any("REDIRECT"), base::Sprintf(modes, "ip_protection_mode")},
      {lac + "referrer_protection_mode", Any("REDIRECT"),
       base::Sprintf(modes, "referrer_protection_mode")},
      {lac + "referrer_protection_mode", Any("DENY "), "*"},
      {lac + "geo_redirect_url", Any("not a URL at all"), ""},
      // Regions of clients.
      {"client_region_characteristics.country", Any("GLOBAL_EU_CENTRIC"), ""},
      {"client_region_characteristics.country", Any("UNITED_KINGDOM"), ""},
      {"client_region_characteristics.country", Any("FRANCE"),
       "expected country to be one of " + std::string(kCountries) + ", got FRANCE\n"},
      {"client_region_characteristics.country", Any("unknown"), "*"},
      // Token locations and algorithms, case-sensitive.
      {vta + "location", Any("CLIENT_REQUEST_HEADER"), ""},
      {vta + "location", Any("HEADER"), "*"},
      {vta + "algorithm", Any("SHA1"), ""},
      {vta + "algorithm", Any("sha256"),
       "expected algorithm to be one of [SHA256 SHA1 MD5], got sha256\n"},
      {"watermarking.ab_variant_location", Any("PARENT_DIRECTORY_PREFIX"), ""},
      {"watermarking.ab_variant_location", Any("SUFFIX"), "*"},
      {"static_edge_hash_serial_forward.tier", Any("BOTH"), ""},
      {"static_edge_hash_serial_forward.tier", Any("ALL"), "*"},
      // The origin authorization cookie.
      {"origin_authorization_cookie.cookie_name", Any("edge_auth-1.*"), ""},
      {"origin_authorization_cookie.cookie_name", Any("edge auth"), "*"},
      {"origin_authorization_cookie.value", Any("a=b"), ""},
      {"origin_authorization_cookie.value", Any("a;b"), "*"},
      {"origin_authorization_cookie.domain", Any("example.com"), ""},
      {"origin_authorization_cookie.domain", Any("localhost"), "*"},
      // Relations between options are the platform's: the hash range is not checked.
      {"static_edge_hash_serial_forward.hash_min_value", Any(5000), ""},
      {"static_edge_hash_serial_forward.hash_max_value", Any(0), ""},
      {"watermarking.decryption_password1", Any("any secret at all"), ""},
  };
  // The lambda supplies this test's schema map, since expectCases passes on just the entry's name
  // and the value.
  expectCases(cases, [&](std::string_view entry, const Any& v) { return says(m, entry, v); });
}

// ---- through the framework ----

TEST(CatalogueAccessControlThroughTheFramework, RefusalsNameTheirPathsAndKeepSecrets) {
  Harness h({realFormat()});
  // Starts with a blank because it is joined directly to the message. What follows it is the
  // behaviour's position in the list, then the option, as in
  // [0].segmented_content_protection[0].key.
  const std::string at = " @.rules_v2023_01_05[0].behavior";
  // The salt has 15 bytes, one too few, and the key is neither hex nor 32 long, so the first
  // behaviour yields two errors and the others one each. An error in one behaviour does not stop
  // the check of the next.
  std::string diags = h.validate(block(R"({"name": "r", "behavior": [
      {"segmented_content_protection": [{"salt": "TOPSECRETSALT15", "key": "SECRETKEY"}]},
      {"location_ip_referrer_access_control": [{"ip_protection_mode": "REDIRECT"}]},
      {"signed_origin_request_header": [{"encoding_version": 6}]}]})"));
  // Errors follow the order of the behaviours in the list, but within one behaviour the order of
  // option names: key is reported before salt although the configuration gives salt first.
  EXPECT_EQ(diags,
            "error: value key does not match the pattern \"^(0x)?[0-9a-fA-F]{32}$\"" + at +
                "[0].segmented_content_protection[0].key\n"
                "error: expected length of salt to be in the range (16 - 16)" +
                at + "[0].segmented_content_protection[0].salt\n" +
                "error: expected ip_protection_mode to be one of [ALLOW DENY], got REDIRECT" + at +
                "[1].location_ip_referrer_access_control[0].ip_protection_mode\n" +
                "error: expected encoding_version to be one of [1 2 3 4 5], got 6" + at +
                "[2].signed_origin_request_header[0].encoding_version\n");
  // The comparison above does not stop the test when it fails, so these two searches still tell a
  // leaked secret from a mere change of wording. Looking for the beginning of the salt also
  // catches a shortened copy.
  EXPECT_EQ(diags.find("TOPSECRET"), std::string::npos);
  EXPECT_EQ(diags.find("SECRETKEY"), std::string::npos);

  // One element per block: the firewall configuration, and the behaviour block itself.
  EXPECT_EQ(h.validate(block(R"({"name": "r", "behavior": [
      {"web_application_firewall": [{"firewall_configuration": [{"config_id": 1},
                                                                {"config_id": 2}]}]}]})")),
            "error: List longer than MaxItems (Attribute supports 1 item maximum, config has 2 "
            "declared)" +
                at + "[0].web_application_firewall[0].firewall_configuration\n");
  // Both reasons are valid by themselves, so the sole complaint is that the behaviour's block
  // occurs twice within one list element. To use a behaviour twice, give each its own element of
  // `behavior`.
  EXPECT_EQ(h.validate(block(R"({"name": "r", "behavior": [
      {"deny_access": [{"reason": "a"}, {"reason": "b"}]}]})")),
            "error: List longer than MaxItems (Attribute supports 1 item maximum, config has 2 "
            "declared)" +
                at + "[0].deny_access\n");
}

TEST(CatalogueAccessControlThroughTheFramework, UnknownOptionsAreRefused) {
  Harness h({realFormat()});
  const auto& rule = *h.registry().Schemas().at(kFormat).Elem.resource();
  // The rows pair near misses with accepted forms: watermarking knows enable but not enabled, and
  // locked is a common option of behaviours that a nested block does not have. live_video_delivery
  // is accepted even though it has no description.
  const struct {
    std::string_view config;
    bool ok;
  } cases[] = {
      {R"({"name": "r", "behavior": [{"watermarking": [{"enable": true}]}]})", true},
      {R"({"name": "r", "behavior": [{"watermarking": [{"enabled": true}]}]})", false},
      {R"({"name": "r", "behavior": [{"web_application_firewall": [{"firewall_configuration":
          [{"config_id": 1, "locked": true}]}]}]})",
       false},
      {R"({"name": "r", "behavior": [{"subcustomer_hosting": [{"live_video_delivery": true}]}]})",
       true},
  };
  for (const auto& c : cases) {
    // Decoding against the type implied by the schema fails on an attribute that the type does not
    // hold. Unknown names are thus refused before validators matter, and the test calls none.
    auto [v, err] = sdk::values::DecodeJSON(c.config, rule.ImpliedType());
    EXPECT_EQ(err == nullptr, c.ok) << c.config << ": " << base::Text(err);
  }
}

TEST(CatalogueAccessControlThroughTheFramework, AcceptedValuesReachTheRuleTree) {
  Harness h({realFormat()});
  // The values include cases that look wrong but must pass: a hash minimum of 100 above a maximum
  // of 10, an empty country and an empty firewall block. The firewall behaviour appears twice to
  // show that repeated behaviours stay separate and in order.
  const std::string rule = block(R"({"name": "default", "behavior": [
      {"verify_token_authorization": [{"use_advanced": true, "location": "CLIENT_REQUEST_HEADER",
                                       "location_id": "X-Token", "algorithm": "SHA256",
                                       "salt": "0123456789abcdef", "failure_response": true}]},
      {"verify_json_web_token": [{"extract_location": "QUERY_STRING", "enable_rs256": true,
                                  "enable_es256": false}]},
      {"web_application_firewall": [{"firewall_configuration": [{"config_id": 42,
                                                                 "file_name": "waf.xml"}]}]},
      {"web_application_firewall": [{"firewall_configuration": [{}]}]},
      {"location_ip_referrer_access_control": [{"enable_geo_protection": true,
                                                "geo_protection_mode": "DENY",
                                                "countries": ["FR", ""], "dmas": []}]},
      {"watermarking": [{"enable": true, "use_original_as_a": true,
                         "verification_key_id1": "k1"}]},
      {"static_edge_hash_serial_forward": [{"hash_min_value": 100, "hash_max_value": 10,
                                            "tier": "PARENT"}]}]})");
  // Options come out sorted by their camel-case names, whatever order the configuration used, and
  // unset ones are left out. Values given explicitly survive even when they are empty or false:
  // enableEs256, the "" in countries and the empty dmas. The firewall block [{}] becomes {}. The
  // salt appears here in full, since it is withheld from diagnostics and not from the rule tree.
  EXPECT_EQ(
      rendered(h, rule),
      R"({"rules":{"behaviors":[)"
      R"({"name":"verifyTokenAuthorization","options":{"algorithm":"SHA256",)"
      R"("failureResponse":true,"location":"CLIENT_REQUEST_HEADER","locationId":"X-Token",)"
      R"("salt":"0123456789abcdef","useAdvanced":true}},)"
      R"({"name":"verifyJsonWebToken","options":{"enableEs256":false,"enableRs256":true,)"
      R"("extractLocation":"QUERY_STRING"}},)"
      R"({"name":"webApplicationFirewall","options":{"firewallConfiguration":)"
      R"({"configId":42,"fileName":"waf.xml"}}},)"
      R"({"name":"webApplicationFirewall","options":{"firewallConfiguration":{}}},)"
      R"({"name":"locationIpReferrerAccessControl","options":{"countries":["FR",""],"dmas":[],)"
      R"("enableGeoProtection":true,"geoProtectionMode":"DENY"}},)"
      R"({"name":"watermarking","options":{"enable":true,"useOriginalAsA":true,)"
      R"("verificationKeyId1":"k1"}},)"
      R"({"name":"staticEdgeHashSerialForward","options":{"hashMaxValue":10,)"
      R"("hashMinValue":100,"tier":"PARENT"}}],)"
      R"("name":"default","options":{}}})");
}

}  // namespace
}  // namespace providers::property::ruleformats
