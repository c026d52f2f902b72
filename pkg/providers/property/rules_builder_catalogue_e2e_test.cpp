// The rules builder over the rules_v2023_01_05 catalogue as Terraform reaches it: the plugin
// protocol, served in process and by the real provider binary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/crypto/crypto.h"
#include "pkg/providers/property/data_korvel_property_rules_builder.h"
#include "pkg/providers/property/ruleformats/catalogue.h"
#include "pkg/providers/property/rules_template_e2e_test.h"
#include "sdk/schema/test_support.h"

namespace providers::property {
namespace {

namespace tfp = ::sdk::tfprotov5;
namespace catalogue = ruleformats::catalogue;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Serves both as the template argument of the fixture, which cannot be a string literal, and as
// the key under which the served schema lists the data source.
constexpr char kRulesBuilderCatalogueBuilder[] = "korvel_property_rules_builder";
constexpr char kFormat[] = "rules_v2023_01_05";

// The data source's configuration: one rule named "default" with these behaviour items.
std::string ruleWith(std::string_view items) {
  // Pastes the items in without escaping, so the caller supplies valid JSON: one object, or
  // several parted by commas. A second object becomes item 1, the index that at() takes.
  return std::string(R"({"rules_v2023_01_05": [{"name": "default", "behavior": [)") +
         std::string(items) + "]}]}";
}

// The attribute path of an option of the behaviour in the rule's item `item`, as DiagText
// prints it.
std::string at(std::string_view behavior, std::string_view option, int item = 0) {
  // Starts with a blank so that it can be appended straight to a message. The [0] after the
  // behaviour is fixed, since a behaviour block occurs at most once in an item. at("origin",
  // "saas_cname_level") gives " @.rules_v2023_01_05[0].behavior[0].origin[0].saas_cname_level".
  return " @." + std::string(kFormat) + "[0].behavior[" + std::to_string(item) + "]." +
         std::string(behavior) + "[0]." + std::string(option);
}

// Finds a direct child block by name, or gives null. The pointer refers into the block passed in,
// so it is valid only as long as the schema that owns that block.
const tfp::NestedBlock* nested(const tfp::Block& b, std::string_view name) {
  for (const auto& n : b.block_types) {
    if (n.type_name == name) return &n;
  }
  return nullptr;
}

// Same contract as nested(), for plain attributes: null when the name is absent, otherwise a
// pointer into the block.
const tfp::Attribute* attribute(const tfp::Block& b, std::string_view name) {
  for (const auto& a : b.attributes) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

// The block of one behaviour in the data source's schema as the provider serves it.
const tfp::NestedBlock* servedBehavior(const tfp::GetProviderSchemaResponse& schema,
                                       std::string_view behavior) {
  // Walks down from the data source to the rule format, its behavior items and then the behaviour.
  // A missing level yields null and ends the walk, so callers need a single null check. The result
  // points into the schema they passed.
  auto ds = schema.data_source_schemas.find(kRulesBuilderCatalogueBuilder);
  if (ds == schema.data_source_schemas.end()) return nullptr;
  const tfp::NestedBlock* rule = nested(ds->second.block, kFormat);
  const tfp::NestedBlock* items = rule ? nested(rule->block, "behavior") : nullptr;
  return items ? nested(items->block, behavior) : nullptr;
}

// ---------------------------------------------------------------------------------------------

class RulesBuilderCatalogueHost : public testing::RulesHostSuite<kRulesBuilderCatalogueBuilder> {
 protected:
  testing::RulesHost::ReadResult read(const std::string& config) {
    return host().Read(*ds_, kRulesBuilderCatalogueBuilder, config);
  }

  // GoogleTest builds a new fixture for each test, so tests do not share this resource.
  std::shared_ptr<sdk::schema::Resource> ds_ = dataSourcePropertyRulesBuilder();
};

TEST_P(RulesBuilderCatalogueHost, AcceptedValuesAreRenderedIntoTheRuleTree) {
  // Bounds of ranges and sets, an empty pattern text, a negative integer, a false flag, texts
  // that JSON escapes, and the common options, which sit beside the options.
  const std::string config = ruleWith(R"(
      {"edge_redirect": [{"destination_protocol": "HTTPS", "destination_hostname": "OTHER",
                          "destination_hostname_other": "www.example.com",
                          "destination_path": "OTHER",
                          "destination_path_other": "/moved?from=old", "query_string": "IGNORE",
                          "response_code": 307, "mobile_default_choice": "DEFAULT",
                          "uuid": "123e4567-e89b-12d3-a456-426614174000",
                          "template_uuid": "tpl-1"}]},
      {"variable_assignment": [{"variable_name": "SUBNET", "ip_version": "IPV6",
                                "ipv6_prefix": 128, "ipv4_prefix": 0, "number_of_bytes": 16,
                                "transform": "URL_DECODE_UNI", "min": -5,
                                "prepend_bytes": false, "locked": false}]},
      {"response_status_override": [{"status_code": 599, "override206": true}]},
      {"query_parameter_removal": [{"parameters": ["utm_source", "utm_medium"]}]},
      {"outgoing_response_header": [{"action": "MODIFY", "standard_modify_header_name": "OTHER",
                                     "custom_header_name": "X-Served-By",
                                     "new_header_value": "edge <1> & \"x\"",
                                     "avoid_duplicate_headers": true, "locked": true}]},
      {"incoming_request_header": [{"action": "PASS",
                                    "standard_pass_header_name": "ACCEPT_LANGUAGE",
                                    "custom_header_name": ""}]},
      {"via_header_modification": [{"enabled": true, "modification_option": "RENAME_HEADER",
                                    "rename_header_to": "X-Via/1.1"}]},
      {"origin_connection_break_simulation": [{}]})");
  const std::string want = R"({
  "rules": {
    "behaviors": [
      {
        "name": "edgeRedirect",
        "options": {
          "destinationHostname": "OTHER",
          "destinationHostnameOther": "www.example.com",
          "destinationPath": "OTHER",
          "destinationPathOther": "/moved?from=old",
          "destinationProtocol": "HTTPS",
          "mobileDefaultChoice": "DEFAULT",
          "queryString": "IGNORE",
          "responseCode": 307
        },
        "uuid": "123e4567-e89b-12d3-a456-426614174000",
        "templateUuid": "tpl-1"
      },
      {
        "name": "variableAssignment",
        "options": {
          "ipVersion": "IPV6",
          "ipv4Prefix": 0,
          "ipv6Prefix": 128,
          "min": -5,
          "numberOfBytes": 16,
          "prependBytes": false,
          "transform": "URL_DECODE_UNI",
          "variableName": "SUBNET"
        }
      },
      {
        "name": "responseStatusOverride",
        "options": {
          "override206": true,
          "statusCode": 599
        }
      },
      {
        "name": "queryParameterRemoval",
        "options": {
          "parameters": [
            "utm_source",
            "utm_medium"
          ]
        }
      },
      {
        "locked": true,
        "name": "outgoingResponseHeader",
        "options": {
          "action": "MODIFY",
          "avoidDuplicateHeaders": true,
          "customHeaderName": "X-Served-By",
          "newHeaderValue": "edge \u003c1\u003e \u0026 \"x\"",
          "standardModifyHeaderName": "OTHER"
        }
      },
      {
        "name": "incomingRequestHeader",
        "options": {
          "action": "PASS",
          "customHeaderName": "",
          "standardPassHeaderName": "ACCEPT_LANGUAGE"
        }
      },
      {
        "name": "viaHeaderModification",
        "options": {
          "enabled": true,
          "modificationOption": "RENAME_HEADER",
          "renameHeaderTo": "X-Via/1.1"
        }
      },
      {
        "name": "originConnectionBreakSimulation",
        "options": {}
      }
    ],
    "name": "default",
    "options": {}
  }
})";
  auto r = read(config);
  ASSERT_EQ(sdk::schema::testing::DiagText(r.diags), "");
  ASSERT_TRUE(r.state.is_object());
  EXPECT_EQ(r.state["json"], want);
  EXPECT_EQ(r.state["rule_format"], "v2023-01-05");
  // The id is the MD5 of the JSON text, so equal rules give equal ids and a change of even one
  // blank in the rendering gives another id.
  EXPECT_EQ(r.state["id"], base::crypto::Md5Hex(want));
  EXPECT_TRUE(host().api.Requests().empty());  // built without the API
}

TEST_P(RulesBuilderCatalogueHost, EachValidatorKindRefusesWithItsMessageAndPath) {
  // The header area has patterns and fixed text sets only; integer ranges and sets come from
  // the URL and response area, and a pattern over an integer from the origin behaviour.
  const std::string transforms =
      "[NONE ADD BASE_64_DECODE BASE_64_ENCODE BITWISE_AND BITWISE_NOT BITWISE_OR BITWISE_XOR "
      "DECIMAL_TO_HEX DECRYPT DIVIDE ENCRYPT EPOCH_TO_STRING EXTRACT_PARAM HASH HEX_TO_DECIMAL "
      "HEX_DECODE HEX_ENCODE HMAC LOWER MD5 MINUS MODULO MULTIPLY NORMALIZE_PATH_WIN "
      "REMOVE_WHITESPACE SHA_1 SHA_256 STRING_INDEX STRING_LENGTH STRING_TO_EPOCH SUBSTITUTE "
      "SUBSTRING SUBTRACT TRIM UPPER URL_DECODE URL_ENCODE URL_DECODE_UNI UTC_SECONDS XML_DECODE "
      "XML_ENCODE]";
  // The order is part of the expected text here too: 200, 301, 302, 303, 404 and 500 lead, and the
  // remaining codes follow in rising order.
  const std::string statuses =
      "[200 301 302 303 404 500 100 101 102 103 122 201 202 203 204 205 206 207 226 300 304 305 "
      "306 307 308 400 401 402 403 405 406 407 408 409 410 411 412 413 414 415 416 417 422 423 "
      "424 425 426 428 429 431 444 449 450 499 501 502 503 504 505 506 507 509 510 511 598 599]";
  // This and the next two hold patterns in the quoted form that the message prints: a backslash of
  // the pattern is doubled, a quote mark gets one before it, and the outer quotes belong to the
  // text.
  const std::string host_name =
      R"("^([a-zA-Z0-9][a-zA-Z0-9\\-]{0,62})(\\.[a-zA-Z0-9][a-zA-Z0-9\\-]{0,62})+$")";
  const std::string header_name = R"("^[^()<>@,;:\\\"/\\[\\]?{}\\s]+$")";
  // Differs from the pattern above only in leaving the slash out of the refused characters, so a
  // renamed Via header may hold one, as X-Via/1.1 does in the accepting test.
  const std::string header_name_slash = R"("^[^()<>@,;:\\\"\\[\\]?{}\\s]+$")";
  // want leaves out the final line feed, which the loop adds; the last row therefore puts one
  // between its two messages itself. A refused text is repeated as given: REMOVE_HEADER with a
  // trailing blank leaves two blanks before the @ of the path. In the tab row JSON decodes \t to a
  // real tab, and the message writes it as \t again.
  struct Case {
    const char* name;
    std::string items;
    std::string want;
  } cases[] = {
      // pattern
      {"host name without a dot",
       R"({"edge_redirect": [{"destination_hostname_other": "single"}]})",
       R"(error: value destination_hostname_other: "single" does not match the pattern )" +
           host_name + at("edge_redirect", "destination_hostname_other")},
      {"directory path without its final slash", R"({"origin_base_path": [{"value": "/img"}]})",
       R"(error: value value: "/img" does not match the pattern "^/([^:#\\[\\]@/?]+/)*$")" +
           at("origin_base_path", "value")},
      {"header name with a colon",
       R"({"outgoing_response_header": [{"custom_header_name": "X-Served:By"}]})",
       R"(error: value custom_header_name: "X-Served:By" does not match the pattern )" +
           header_name + at("outgoing_response_header", "custom_header_name")},
      {"header name with a tab, quoted as Go quotes it",
       R"({"incoming_request_header": [{"custom_header_name": "X\tY"}]})",
       R"(error: value custom_header_name: "X\tY" does not match the pattern )" + header_name +
           at("incoming_request_header", "custom_header_name")},
      {"header name with a slash",
       R"({"outgoing_request_header": [{"custom_header_name": "X/Y"}]})",
       R"(error: value custom_header_name: "X/Y" does not match the pattern )" + header_name +
           at("outgoing_request_header", "custom_header_name")},
      {"renamed Via header with a blank",
       R"({"via_header_modification": [{"rename_header_to": "X Via"}]})",
       R"(error: value rename_header_to: "X Via" does not match the pattern )" + header_name_slash +
           at("via_header_modification", "rename_header_to")},
      {"common uuid in upper case",
       R"({"via_header_modification": [{"uuid": "123E4567-E89B-12D3-A456-426614174000"}]})",
       R"(error: value uuid: "123E4567-E89B-12D3-A456-426614174000" does not match the pattern )"
       R"("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")" +
           at("via_header_modification", "uuid")},
      {"pattern over an integer", R"({"origin": [{"saas_cname_level": -1}]})",
       R"(error: value saas_cname_level: "-1" does not match the pattern "^[0-9]+$")" +
           at("origin", "saas_cname_level")},
      // fixed text set
      {"transform in lower case", R"({"variable_assignment": [{"transform": "url_encode"}]})",
       "error: expected transform to be one of " + transforms + ", got url_encode" +
           at("variable_assignment", "transform")},
      {"PASS on an outgoing twin", R"({"outgoing_request_header": [{"action": "PASS"}]})",
       "error: expected action to be one of [ADD DELETE MODIFY REGEX], got PASS" +
           at("outgoing_request_header", "action")},
      {"EDGE_CONTROL as a header to delete",
       R"({"incoming_response_header": [{"standard_delete_header_name": "EDGE_CONTROL"}]})",
       "error: expected standard_delete_header_name to be one of "
       "[CACHE_CONTROL CONTENT_TYPE VARY OTHER], got EDGE_CONTROL" +
           at("incoming_response_header", "standard_delete_header_name")},
      {"listed value with a blank after it",
       R"({"via_header_modification": [{"modification_option": "REMOVE_HEADER "}]})",
       "error: expected modification_option to be one of [REMOVE_HEADER RENAME_HEADER], got "
       "REMOVE_HEADER " +
           at("via_header_modification", "modification_option")},
      // integer range
      {"number of bytes below its range", R"({"variable_assignment": [{"number_of_bytes": 0}]})",
       "error: expected number_of_bytes to be in the range (1 - 16), got 0" +
           at("variable_assignment", "number_of_bytes")},
      {"number of bytes above its range", R"({"variable_assignment": [{"number_of_bytes": 17}]})",
       "error: expected number_of_bytes to be in the range (1 - 16), got 17" +
           at("variable_assignment", "number_of_bytes")},
      {"negative IPv4 prefix", R"({"variable_assignment": [{"ipv4_prefix": -1}]})",
       "error: expected ipv4_prefix to be in the range (0 - 32), got -1" +
           at("variable_assignment", "ipv4_prefix")},
      {"IPv6 prefix past 128", R"({"variable_assignment": [{"ipv6_prefix": 129}]})",
       "error: expected ipv6_prefix to be in the range (0 - 128), got 129" +
           at("variable_assignment", "ipv6_prefix")},
      // integer set
      {"redirect with 308", R"({"edge_redirect": [{"response_code": 308}]})",
       "error: expected response_code to be one of [301 302 303 307], got 308" +
           at("edge_redirect", "response_code")},
      {"variable redirect with 300", R"({"variable_edge_redirect": [{"response_code": 300}]})",
       "error: expected response_code to be one of [301 302 303 307], got 300" +
           at("variable_edge_redirect", "response_code")},
      {"constructed response with 302",
       R"({"edge_constructed_response": [{"response_code": 302}]})",
       "error: expected response_code to be one of "
       "[200 404 401 403 405 417 500 501 502 503 504], got 302" +
           at("edge_constructed_response", "response_code")},
      {"status override with 418", R"({"response_status_override": [{"status_code": 418}]})",
       "error: expected status_code to be one of " + statuses + ", got 418" +
           at("response_status_override", "status_code")},
      // Several refusals come back together, in the order of the items.
      {"one refusal per item",
       R"({"outgoing_response_header": [{"action": "PASS"}]},
          {"edge_redirect": [{"response_code": 300}]})",
       "error: expected action to be one of [ADD DELETE MODIFY REGEX], got PASS" +
           at("outgoing_response_header", "action") +
           "\nerror: expected response_code to be one of [301 302 303 307], got 300" +
           at("edge_redirect", "response_code", 1)},
  };
  for (const auto& c : cases) {
    auto r = read(ruleWith(c.items));
    // The whole text is compared, so a second, unexpected diagnostic fails the row too.
    EXPECT_EQ(sdk::schema::testing::DiagText(r.diags), c.want + "\n") << c.name;
    EXPECT_TRUE(r.state.is_null()) << c.name << ": read although refused";
  }
  EXPECT_TRUE(host().api.Requests().empty());
}

// The first entry of the catalogue whose value rule is `rule`: its behaviour and the keys
// from the behaviour's option block down to it.
struct Located {
  std::string behavior;
  std::vector<std::string> keys;
  // Points into the catalogue's tables and stays null until the search succeeds.
  const catalogue::Entry* entry = nullptr;
};

// Depth-first search over a span of entries. A key is pushed before its entry is tested and popped
// once neither the entry nor its children match. On success out.keys is thus the path to the hit,
// and on failure it is as the caller left it. With entries a and c, where c holds d and d matches,
// keys goes from a to empty, then c, then c, d.
bool locateIn(const catalogue::Tables& t, catalogue::Span span, catalogue::Rule rule,
              Located& out) {
  // The end of the span is computed in size_t so that narrower fields cannot wrap, and the second
  // bound stops a span that runs past the table from being read beyond its end.
  for (size_t i = span.first; i < size_t(span.first) + span.count && i < t.entries.size(); ++i) {
    const catalogue::Entry& e = t.entries[i];
    out.keys.push_back(e.key);
    if (e.rule == rule) {
      out.entry = &e;
      return true;
    }
    // first and count are followed as a child span for Block and Blocks only; entries of another
    // kind are leaves in this search.
    if ((e.kind == catalogue::Kind::Block || e.kind == catalogue::Kind::Blocks) &&
        locateIn(t, {e.first, e.count}, rule, out)) {
      return true;
    }
    out.keys.pop_back();
  }
  return false;
}

std::optional<Located> locate(catalogue::Rule rule) {
  const catalogue::Tables& t = catalogue::rulesV20230105();
  for (const catalogue::Behavior& b : t.behaviors) {
    // Each behaviour starts with empty keys. The first hit in table order is returned, so a rule
    // used by several entries yields just the earliest.
    Located l{.behavior = b.key};
    if (locateIn(t, {b.first, b.count}, rule, l)) return l;
  }
  return std::nullopt;
}

// The configuration that gives the located entry the value (a JSON text), and the path of it.
std::pair<std::string, std::string> configFor(const Located& l, const std::string& value) {
  std::string inner = value;
  // Wraps the value from the innermost key outward and stops before keys[0], which goes directly
  // into the behaviour's block. With keys a, b, c and value 1 the loop runs for i = 2 and i = 1
  // and gives [{"b": [{"c": 1}]}]; the path then ends in a[0].b[0].c. keys must not be empty, as
  // keys[0] is read without a check.
  for (size_t i = l.keys.size(); i-- > 1;) inner = "[{\"" + l.keys[i] + "\": " + inner + "}]";
  std::string config =
      ruleWith("{\"" + l.behavior + "\": [{\"" + l.keys[0] + "\": " + inner + "}]}");
  std::string path = at(l.behavior, l.keys[0]);
  for (size_t i = 1; i < l.keys.size(); ++i) path += "[0]." + l.keys[i];
  return {config, path};
}

TEST_P(RulesBuilderCatalogueHost, TextLengthRefusesWithoutRepeatingTheSalt) {
  // Neither the URL and response area nor the header area has a text length: the catalogue's
  // are the two salts of the access control area, exactly 16 bytes and secret.
  auto found = locate(catalogue::Rule::Length);
  // Ends the test when the search fails, because found is dereferenced from here on.
  ASSERT_TRUE(found) << "the catalogue holds no text-length entry";
  // The messages expected below spell out the name salt, so the test stops if the first length
  // rule sits on another option.
  ASSERT_STREQ(found->entry->key, "salt");
  const std::string secret = "SALTED-SECRET-17";
  ASSERT_EQ(secret.size(), 16u);
  // Bytes count, not characters.
  struct Case {
    std::string value;
    bool refused;
  } cases[] = {
      {secret, false},
      {secret + "!", true},
      {"SALTED-SECRET-1", true},
      {"SALTED-SECRET-1\xc3\xa9", true},  // 16 characters, 17 bytes
      {"SALTED-SECRET-\xc3\xa9", false},  // 15 characters, 16 bytes
  };
  for (const auto& c : cases) {
    // dump() turns the value into a quoted JSON text and keeps the two bytes of the accented
    // letter as they are.
    auto [config, path] = configFor(*found, nlohmann::json(c.value).dump());
    auto r = read(config);
    std::string got = sdk::schema::testing::DiagText(r.diags);
    // An accepted value must give no text at all. The refusal states the range and the path but,
    // unlike the integer ranges in the test above, has no "got" part that would show the value.
    EXPECT_EQ(got, c.refused
                       ? "error: expected length of salt to be in the range (16 - 16)" + path + "\n"
                       : "")
        << c.value;
    // States the secrecy rule on its own, so it still holds if the wording expected above is
    // changed. The rows share this prefix, so one search covers them.
    EXPECT_THAT(got, Not(HasSubstr("SALTED"))) << c.value;
  }
}

TEST_P(RulesBuilderCatalogueHost, AnyOfReportsEveryMembersMessage) {
  // The one any-of of the catalogue is the load-balanced data centre's hostname, outside both
  // areas: a host name or a dotted IPv4 address.
  auto found = locate(catalogue::Rule::AnyOf);
  ASSERT_TRUE(found) << "the catalogue holds no any-of entry";
  ASSERT_STREQ(found->entry->key, "hostname");
  for (const char* good : {"www.example.com", "192.0.2.1", "999.1.1.1", ""}) {
    auto [config, path] = configFor(*found, nlohmann::json(good).dump());
    EXPECT_EQ(sdk::schema::testing::DiagText(read(config).diags), "") << good;
  }
  auto [config, path] = configFor(*found, R"("single")");
  // Both members refuse a name without a dot. Their messages come in the order host name, then
  // IPv4, each with its own copy of the path.
  EXPECT_EQ(sdk::schema::testing::DiagText(read(config).diags),
            R"(error: value hostname: "single" does not match the pattern )"
            R"("^([a-zA-Z0-9][a-zA-Z0-9\\-]{0,62})(\\.[a-zA-Z0-9][a-zA-Z0-9\\-]{0,62})+$")" +
                path +
                "\n"
                R"(error: value hostname: "single" does not match the pattern )"
                R"("^(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\\.){3})"
                R"(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])$")" +
                path + "\n");
}

TEST_P(RulesBuilderCatalogueHost, ASecondItemOfABehaviourBlockIsRefused) {
  // Terraform itself refuses a second block from the served schema; the provider refuses it too.
  const tfp::GetProviderSchemaResponse& schema = host().provider->schema();
  for (const char* behavior : {"edge_redirect", "via_header_modification"}) {
    const tfp::NestedBlock* served = servedBehavior(schema, behavior);
    ASSERT_NE(served, nullptr) << behavior;
    // Zero as the minimum keeps the behaviour optional, and one as the maximum is what lets at()
    // and configFor() write a fixed [0] after its name.
    EXPECT_EQ(served->nesting, tfp::NestedBlock::NestingMode::kList) << behavior;
    EXPECT_EQ(served->min_items, 0) << behavior;
    EXPECT_EQ(served->max_items, 1) << behavior;
  }

  // The path ends at the block, without an index or option, because the list as a whole is too
  // long; at() therefore cannot build it. An empty second block counts like a filled one.
  struct Case {
    const char* name;
    std::string items;
    std::string want;
  } cases[] = {
      {"redirect given twice",
       R"({"edge_redirect": [{"response_code": 301}, {"response_code": 302}]})",
       "error: List longer than MaxItems (Attribute supports 1 item maximum, config has 2 "
       "declared) @.rules_v2023_01_05[0].behavior[0].edge_redirect\n"},
      {"Via header modification given twice",
       R"({"via_header_modification": [{"enabled": true}, {}]})",
       "error: List longer than MaxItems (Attribute supports 1 item maximum, config has 2 "
       "declared) @.rules_v2023_01_05[0].behavior[0].via_header_modification\n"},
  };
  for (const auto& c : cases) {
    auto r = read(ruleWith(c.items));
    EXPECT_EQ(sdk::schema::testing::DiagText(r.diags), c.want) << c.name;
    EXPECT_TRUE(r.state.is_null()) << c.name;
  }

  // Two behaviours in one item pass the schema and fail the build, with the data source's
  // detail.
  auto [summary, detail] = ReadError(*ds_, ruleWith(R"({
      "edge_redirect": [{"response_code": 301}],
      "via_header_modification": [{"enabled": true}]})"));
  // The names after the bracket are searched for one by one, so the test does not depend on the
  // order in which the two behaviours are listed.
  EXPECT_THAT(summary, StartsWith("building rules: expected 1 element(s), got 2 - ["));
  EXPECT_THAT(summary, HasSubstr("edge_redirect"));
  EXPECT_THAT(summary, HasSubstr("via_header_modification"));
  EXPECT_EQ(detail,
            "You can have only one behavior/criterion in a single block. Make sure each of them "
            "is placed into a separate block.");
}

// Runs the TEST_P bodies above once per serving mode; the secrets test below starts a host of its
// own and is not part of this.
INSTANTIATE_TEST_SUITE_P(Serving, RulesBuilderCatalogueHost, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

// A sensitive value is kept out of every diagnostic and every line the plugin logs. The plugin
// runs at TRACE so that the provider's own debug lines are among them (through the test host
// only: the log is the plugin's).
TEST(RulesBuilderCatalogueSecrets, ASensitiveValueIsNeverEchoed) {
  // Declared outside the block below because the same plugin process is used until its log is read
  // at the end.
  testing::RulesHost h;
  {
    // The old value is copied into a string at once, since setenv may invalidate the pointer that
    // getenv returned. A missing variable is told apart from an empty one, so that it is unset
    // again rather than set to empty.
    std::optional<std::string> prior;
    if (const char* v = std::getenv("TF_LOG")) prior = v;
    ::setenv("TF_LOG", "TRACE", 1);
    // A process takes its environment when it starts, so TF_LOG must be set before this call and
    // can be put back right after it.
    std::string failure = h.Start(kRulesBuilderCatalogueBuilder);
    if (prior) {
      ::setenv("TF_LOG", prior->c_str(), 1);
    } else {
      ::unsetenv("TF_LOG");
    }
    // Checked after the restore: a failing ASSERT leaves the function and would otherwise carry
    // TRACE into later tests.
    ASSERT_EQ(failure, "");
  }
  if (!h.served)
    GTEST_SKIP() << "the provider binary does not serve " << kRulesBuilderCatalogueBuilder;
  auto ds = dataSourcePropertyRulesBuilder();

  // Terraform keeps them out of plans because the served schema says so.
  auto [schema, serr] = h.plugin->GetProviderSchema();
  ASSERT_EQ(serr, nullptr) << base::Text(serr);
  const tfp::NestedBlock* va = servedBehavior(schema, "variable_assignment");
  ASSERT_NE(va, nullptr);
  // The two false rows guard the other direction: a schema that marked the whole block as
  // sensitive would fail here.
  const struct {
    const char* name;
    bool sensitive;
  } marks[] = {{"encryption_key", true},
               {"hmac_key", true},
               {"initialization_vector", false},
               {"variable_value", false}};
  for (const auto& m : marks) {
    const tfp::Attribute* a = attribute(va->block, m.name);
    ASSERT_NE(a, nullptr) << m.name;
    EXPECT_EQ(a->sensitive, m.sensitive) << m.name;
  }

  // Refused: the message names the option and the pattern, not the value.
  const std::string refused = "0XTOPSECRET";
  auto bad =
      h.Read(*ds, kRulesBuilderCatalogueBuilder,
             ruleWith(R"({"variable_assignment": [{"encryption_key": ")" + refused + R"("}]})"));
  EXPECT_EQ(sdk::schema::testing::DiagText(bad.diags),
            R"(error: value encryption_key does not match the pattern "^(0x)?[0-9a-fA-F]+$")" +
                at("variable_assignment", "encryption_key") + "\n");
  // Looks at summary and detail separately, so the outcome does not rest on how DiagText lays them
  // out.
  for (const auto& d : bad.diags) {
    EXPECT_THAT(d.summary, Not(HasSubstr("TOPSECRET")));
    EXPECT_THAT(d.detail, Not(HasSubstr("TOPSECRET")));
  }

  // Accepted: the rule tree carries the secrets, as the platform needs them; the log does not.
  const std::string key = "0xfeedface0123456789abcdef";
  const std::string hmac = "hmac-secret-7f3a";
  auto good = h.Read(*ds, kRulesBuilderCatalogueBuilder,
                     ruleWith(R"({"variable_assignment": [{"transform": "HMAC",
      "encryption_key": ")" + key +
                              R"(", "hmac_key": ")" + hmac + R"("}]})"));
  ASSERT_EQ(sdk::schema::testing::DiagText(good.diags), "");
  ASSERT_TRUE(good.state.is_object());
  std::string json = good.state["json"].get<std::string>();
  EXPECT_THAT(json, HasSubstr(R"("encryptionKey": ")" + key + R"(")"));
  EXPECT_THAT(json, HasSubstr(R"("hmacKey": ")" + hmac + R"(")"));

  // Every line the plugin wrote, read once it has exited.
  ASSERT_EQ(h.provider->Shutdown(), nullptr);
  std::string log = h.plugin->Stderr();
  // Shows that the log was captured and includes the provider's own lines. Without this, the
  // searches for secrets below would pass on an empty log.
  EXPECT_THAT(log, HasSubstr(R"("@message":"dataSourcePropertyRulesBuilderRead")"));
  // The key is searched for without its 0x, so a form with another prefix is found too.
  for (const std::string& secret : {std::string("TOPSECRET"), key.substr(2), hmac}) {
    EXPECT_THAT(log, Not(HasSubstr(secret))) << secret;
  }
  // Neither the refused read nor the accepted one may leave a warning in the log.
  EXPECT_THAT(log, Not(HasSubstr(R"("@level":"warn")")));
}

}  // namespace
}  // namespace providers::property
