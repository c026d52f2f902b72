// The reporting, monitoring and logging behaviours and the device messaging, edge object
// store, hosted commerce and load balancing behaviours of rules_v2023_01_05: their shapes,
// their value rules at the edges, and what the framework and the rules builder make of them.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "base/json/json.h"
#include "pkg/providers/property/ruleformats/catalogue_test_support.h"
#include "pkg/providers/property/ruleformats/ruleformats.h"

namespace providers::property::ruleformats {
namespace {

using namespace rulestest;  // NOLINT(google-build-using-namespace)

constexpr std::string_view kHostName =
    R"(^([a-zA-Z0-9][a-zA-Z0-9\-]{0,62})(\.[a-zA-Z0-9][a-zA-Z0-9\-]{0,62})+$)";
constexpr std::string_view kIPv4 = R"(^(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\.){3})"
                                   R"(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])$)";

// The entry at "behavior.option.field" of the catalogue; null when there is none.
const Schema* reportingFind(std::string_view dotted) {
  return rulestest::find(catalogueMap(), dotted);
}

// What the entry's validator says of the value at the path the framework gives it.
std::string catalogueReportingAndDevicesCheck(std::string_view dotted, const Any& value) {
  // The dotted name serves twice, to find the entry and to build the path handed to its validator.
  // An empty result means the value was accepted.
  return validatorSays(catalogueMap(), dotted, value, optionPath(dotted));
}

// Passes the check above as the callback, so every table in these tests goes through the same
// lookup and path building and a row needs only a dotted name, a value and the expected message.
void catalogueReportingAndDevicesCheckAll(std::span<const ValueCase> cases) {
  expectCases(cases, catalogueReportingAndDevicesCheck);
}

// ---- shapes ----

struct BehaviorCase {
  std::string_view key;
  // Chooses which of two fixed endings the behaviour's description must have, kIncludes or
  // kNoIncludes.
  bool includes;
  // Compared for equality with the presence of kInternal in the description, so a false here also
  // fails if that text turns up.
  bool internal;
  size_t options;  // own options, after the common three
};

// One row per behaviour, used by two tests: the first checks the block itself, the second walks
// the options inside it. A behaviour added here therefore also has its descriptions, export texts
// and secrets checked, and may need an entry in the expected sets there.
constexpr BehaviorCase kBehaviors[] = {
    {"log_delivery_fields", true, false, 10},
    {"custom_log_line_data", true, false, 2},
    {"log_stream_reporting", false, false, 9},
    {"aggregated_traffic_report", false, false, 7},
    {"near_real_time_delivery_reporting", true, true, 3},
    {"internal_diagnostic_beacons", true, true, 8},
    {"request_trace_header", true, false, 3},
    {"real_user_monitoring", false, false, 1},
    {"real_user_monitoring_sampling", false, true, 2},
    {"page_performance_analytics", false, false, 7},
    {"customer_experience_recording", false, false, 3},
    {"client_geolocation_header", true, false, 1},
    {"device_characteristic_header", true, false, 1},
    {"user_identifier_extraction", false, false, 6},
    {"device_messaging", false, false, 6},
    {"device_certificate_field_extraction", false, false, 2},
    {"device_credential_hash_transform", false, false, 2},
    {"device_credential_pattern_transform", false, false, 1},
    {"device_credential_substring_transform", false, false, 2},
    {"device_default_authorization_groups", false, false, 1},
    {"device_messaging_test_token_server", false, false, 4},
    {"device_messaging_token_claims", false, true, 6},
    {"edge_object_store_database", false, false, 5},
    {"edge_object_store_dataset", false, false, 5},
    {"edge_object_store_object_key", false, false, 1},
    {"edge_object_store_bulk_upload", false, false, 1},
    {"traffic_log_push", true, false, 9},
    {"saas_identification", false, false, 24},
    {"hosted_commerce_connector", false, false, 7},
    {"hosted_commerce_provider", false, false, 1},
    {"hosted_commerce_provider_host_header", false, false, 1},
    {"edge_load_balancing_origin", false, false, 6},
    {"edge_load_balancing_data_center", false, false, 8},
    {"custom_load_balancing_metadata", false, true, 2},
};

TEST(CatalogueReportingAndDevices, BehaviourBlocksAndTheirSentences) {
  for (const auto& c : kBehaviors) {
    const Schema* b = reportingFind(c.key);
    // A fatal check, because the lines below dereference the pointer; a missing behaviour ends the
    // test here with its name.
    ASSERT_NE(b, nullptr) << c.key;
    EXPECT_EQ(b->Type, TypeList) << c.key;
    // A behaviour is a list that holds at most one block. RefusalsCarryTheirPaths shows the
    // message that two blocks produce.
    EXPECT_EQ(b->MaxItems, 1) << c.key;
    EXPECT_TRUE(b->Description.ends_with(c.includes ? kIncludes : kNoIncludes)) << c.key;
    EXPECT_EQ(b->Description.find(kInternal) != std::string::npos, c.internal) << c.key;
    // The count is exact, so an option added to or dropped from the catalogue fails here until the
    // table follows. For log_delivery_fields it is 10 + 3 = 13.
    EXPECT_EQ(elem(*b).Schema.size(), c.options + 3) << c.key;
  }
}

// Every entry of these areas is described; the export-compatibility ones carry the fixed text,
// and only the hash key is a secret.
TEST(CatalogueReportingAndDevices, DescriptionsExportTextsAndSecrets) {
  // The names have the form that the walk below builds, behaviour first and then the option. The
  // sets are compared whole, so an option that gains the export text without being listed fails
  // just as one that loses it does.
  const std::set<std::string> wantExport = {
      "log_stream_reporting.beacon_stream_title",
      "log_stream_reporting.log_stream_title",
      "page_performance_analytics.title_optional",
      "user_identifier_extraction.legal_text",
      "saas_identification.customer_title",
      "saas_identification.application_title",
      "saas_identification.users_title",
      "edge_load_balancing_origin.session_persistence_title",
      "edge_load_balancing_data_center.failover_title",
  };
  std::set<std::string> gotExport, gotSensitive;
  // The walk calls itself for nested blocks, which is why it is a named std::function captured by
  // reference rather than a plain auto lambda, which could not refer to itself in its own
  // initializer.
  std::function<void(const SchemaMap&, const std::string&)> walk = [&](const SchemaMap& m,
                                                                       const std::string& prefix) {
    for (const auto& [k, s] : m) {
      // The prefix grows with the depth: an option inside the failover rules becomes
      // "edge_load_balancing_data_center.failover_rules.context_root".
      std::string name = prefix + "." + k;
      EXPECT_FALSE(s.Description.empty()) << name;
      if (s.Description == kExportText) gotExport.insert(name);
      if (s.Sensitive) gotSensitive.insert(name);
      // Only elements that are blocks are entered. For a list of texts resource() is null and the
      // walk stops at the list itself, so the element's own schema is not asked for a description.
      if (s.Elem.resource()) walk(s.Elem.resource()->Schema, name);
    }
  };
  for (const auto& c : kBehaviors) {
    // The walk starts from the options inside the block, so the behaviour's own description is not
    // covered here but in the test above. The three common options are walked along with the rest,
    // and since the expected sets don't name them, they must carry neither the export text nor the
    // secret mark.
    walk(elem(*reportingFind(c.key)).Schema, std::string(c.key));
  }
  EXPECT_EQ(gotExport, wantExport);
  EXPECT_EQ(gotSensitive,
            std::set<std::string>{"device_credential_hash_transform.hash_conversion_key"});
  // The key has no value rule at all. The refusals expected elsewhere in these tests repeat the
  // refused value, as in "got SHA1", so a rule of that kind on this option would print the secret
  // in its message.
  EXPECT_EQ(reportingFind("device_credential_hash_transform.hash_conversion_key")->ValidateDiagFunc,
            nullptr);
}

TEST(CatalogueReportingAndDevices, ListsAndTheFailoverRulesBlock) {
  for (std::string_view list :
       {"log_delivery_fields.cookies", "internal_diagnostic_beacons.conditional_http_status",
        "device_characteristic_header.elements", "device_default_authorization_groups.group_names",
        "traffic_log_push.api_data_elements"}) {
    const Schema* s = reportingFind(list);
    ASSERT_NE(s, nullptr) << list;
    EXPECT_EQ(s->Type, TypeList) << list;
    // An element is either a schema, for plain values, or a resource, for blocks. This check is
    // fatal because the next two lines read through the pointer.
    ASSERT_NE(s->Elem.schema(), nullptr) << list << ": a list of texts";
    EXPECT_EQ(s->Elem.schema()->Type, TypeString) << list;
    // Neither the element, here, nor the list entry, on the next line, may object to a text. The
    // sample holds spaces, a semicolon, brackets and a hash sign, characters that various other
    // options refuse.
    EXPECT_FALSE(s->Elem.schema()->ValidateDiagFunc) << list;
    EXPECT_EQ(catalogueReportingAndDevicesCheck(list, Any(std::string("any text at all; [#]"))), "")
        << list;
  }
  // Unlike the behaviour blocks, which stop at one, this nested list has no upper limit.
  // NamesReachTheRuleTreeCorrected sends five rules through validation to show the same thing from
  // the outside.
  const Schema& rules = *reportingFind("edge_load_balancing_data_center.failover_rules");
  EXPECT_EQ(rules.MaxItems, 0) << "any number of rules, not four";
  std::set<std::string> fields;
  // Only the keys are gathered. The comparison below is against the full set, so a sixth option in
  // a failover rule fails as surely as a missing one.
  for (const auto& [k, s] : elem(rules).Schema) fields.insert(k);
  EXPECT_EQ(fields, (std::set<std::string>{"absolute_path", "context_root", "failover_hostname",
                                           "modify_request", "override_hostname"}));
  EXPECT_EQ(elem(rules).Schema.at("modify_request").Type, TypeBool);
}

// ---- value rules ----

TEST(CatalogueReportingAndDevices, ReportingValues) {
  // Runs of digits joined by single dashes: "1-22-333" matches, while "-1", "1-" and "1--2" each
  // leave a dash without digits on one side. The expression by itself would refuse the empty text,
  // yet the table expects it to pass, so an empty value has to be let through separately.
  const std::string_view dashes = "^[0-9]+(-[0-9]+)*$";
  // Rows pair the last accepted value with the first refused one where a rule has an edge. Ranges
  // include both ends, so attributes_count takes 1 and 4 but not 0 or 5. The buffer size is a text
  // whose accepted values start at 150 and reach 9999, with "0150" refused for its leading zero.
  // Sampling percentages take -5 and 250 without complaint, and adding a range to them would break
  // those rows.
  const ValueCase cases[] = {
      {"log_delivery_fields.log_cookies", Any("SOME"), ""},
      {"log_delivery_fields.log_cookies", Any("some"),
       "expected log_cookies to be one of [OFF ALL SOME], got some\n"},
      {"log_delivery_fields.log_cookies", Any("SOME "), "*"},
      {"log_stream_reporting.stream_type", Any("BEACON_AND_LOG"), ""},
      {"log_stream_reporting.stream_type", Any("log"), "*"},
      {"aggregated_traffic_report.attributes_count", Any(1), ""},
      {"aggregated_traffic_report.attributes_count", Any(4), ""},
      {"aggregated_traffic_report.attributes_count", Any(0),
       "expected attributes_count to be in the range (1 - 4), got 0\n"},
      {"aggregated_traffic_report.attributes_count", Any(5),
       "expected attributes_count to be in the range (1 - 4), got 5\n"},
      {"real_user_monitoring_sampling.rum_sample_rate", Any(0), ""},
      {"real_user_monitoring_sampling.rum_sample_rate", Any(100), ""},
      {"real_user_monitoring_sampling.rum_sample_rate", Any(-1),
       "expected rum_sample_rate to be in the range (0 - 100), got -1\n"},
      {"real_user_monitoring_sampling.rum_sample_rate", Any(101), "*"},
      // No range on the sampling percentages.
      {"log_stream_reporting.sampling_percentage", Any(250), ""},
      {"log_stream_reporting.sampling_percentage", Any(-5), ""},
      {"near_real_time_delivery_reporting.beacon_sampling_percentage", Any(150.5), ""},
      {"near_real_time_delivery_reporting.beacon_sampling_percentage", Any(-0.5), ""},
      {"log_stream_reporting.travenor_ids", Any("7"), ""},
      {"log_stream_reporting.travenor_ids", Any("1-22-333"), ""},
      {"log_stream_reporting.travenor_ids", Any(""), ""},
      {"log_stream_reporting.travenor_ids", Any("-1"), noMatch("travenor_ids", "-1", dashes)},
      {"log_stream_reporting.travenor_ids", Any("1-"), "*"},
      {"log_stream_reporting.travenor_ids", Any("1--2"), "*"},
      {"log_stream_reporting.travenor_ids", Any("1,2"), "*"},
      {"log_stream_reporting.travenor_ids", Any("1 2"), "*"},
      {"internal_diagnostic_beacons.cpcodes", Any("123 456"), ""},
      {"internal_diagnostic_beacons.cpcodes", Any("   "), ""},
      {"internal_diagnostic_beacons.cpcodes", Any(""), ""},
      {"internal_diagnostic_beacons.cpcodes", Any("123,456"), "*"},
      {"internal_diagnostic_beacons.cpcodes", Any("12a"), "*"},
      {"internal_diagnostic_beacons.sampling_frequency", Any("SAMPLING_FREQ_0_1"), ""},
      {"internal_diagnostic_beacons.sampling_frequency", Any("SAMPLING_FREQ_0_2"), "*"},
      {"internal_diagnostic_beacons.conditional_sampling_frequency",
       Any("CONDITIONAL_SAMPLING_FREQ_0_3"), ""},
      {"internal_diagnostic_beacons.request_type", Any("EDGE_MIDGRESS"), ""},
      {"internal_diagnostic_beacons.forward_type", Any("MIDGRESS_ORIGIN"), ""},
      {"internal_diagnostic_beacons.forward_type", Any("EDGE"), "*"},
      {"page_performance_analytics.buffer_size", Any("150"), ""},
      {"page_performance_analytics.buffer_size", Any("999"), ""},
      {"page_performance_analytics.buffer_size", Any("1000"), ""},
      {"page_performance_analytics.buffer_size", Any("9999"), ""},
      {"page_performance_analytics.buffer_size", Any(""), ""},
      {"page_performance_analytics.buffer_size", Any("149"), "*"},
      {"page_performance_analytics.buffer_size", Any("0150"), "*"},
      {"page_performance_analytics.buffer_size", Any("10000"), "*"},
      {"page_performance_analytics.api_key", Any(""), ""},
      {"page_performance_analytics.api_key", Any("ABCDE-23456-789ab-cdefg-hijkl"), ""},
      {"page_performance_analytics.api_key", Any("ABCD0-23456-789ab-cdefg-hijkl"), "*"},
      {"page_performance_analytics.api_key", Any("ABCDE-23451-789ab-cdefg-hijkl"), "*"},
      {"page_performance_analytics.api_key", Any("ABCD-23456-789ab-cdefg-hijkl"), "*"},
      {"page_performance_analytics.loader_version", Any("LATEST"), ""},
      {"page_performance_analytics.loader_version", Any("V11"), "*"},
      {"real_user_monitoring_sampling.rum_group_name", Any("Group42"), ""},
      {"real_user_monitoring_sampling.rum_group_name", Any("group_42"), "*"},
      {"real_user_monitoring_sampling.rum_group_name", Any("group 42"), "*"},
      {"user_identifier_extraction.extract_location", Any("VARIABLE"), ""},
      {"user_identifier_extraction.extract_location", Any("REGEX"), "*"},
      // Texts and numbers with no rule.
      {"log_delivery_fields.custom_log_field", Any(std::string(100, 'x')), ""},
      {"customer_experience_recording.ibm_customer_id", Any(-3), ""},
  };
  catalogueReportingAndDevicesCheckAll(cases);
}

TEST(CatalogueReportingAndDevices, DeviceMessagingAndObjectStoreValues) {
  // Exactly one pair of parentheses with something inside. "a()b" fails because the inside needs
  // at least one character, "(a)(b)" because the tail may not hold another parenthesis, and
  // "((a))" because the inside may not hold one either.
  const std::string_view oneGroup = R"(^[^\(\)]*\([^\(\)]+\)[^\(\)]*$)";
  const ValueCase cases[] = {
      {"device_credential_hash_transform.hash_conversion_algorithm", Any("SHA384"), ""},
      {"device_credential_hash_transform.hash_conversion_algorithm", Any("SHA1"),
       "expected hash_conversion_algorithm to be one of [SHA256 MD5 SHA384], got SHA1\n"},
      {"device_credential_hash_transform.hash_conversion_algorithm", Any("sha256"), "*"},
      {"device_certificate_field_extraction.certificate_field", Any("V3_NETSCAPE_COMMENT"), ""},
      {"device_certificate_field_extraction.certificate_field", Any("FINGERPRINT_SHA256"), "*"},
      {"device_certificate_field_extraction.qdv_mutual_auth_processing_variable_id",
       Any("VAR_QDV_AUTH_GROUP"), ""},
      {"device_credential_substring_transform.substring_start", Any("0"), ""},
      {"device_credential_substring_transform.substring_end", Any("12"), ""},
      {"device_credential_substring_transform.substring_start", Any("-1"), "*"},
      {"device_credential_substring_transform.substring_end", Any("+1"), "*"},
      {"device_messaging_test_token_server.hostname", Any("auth.example.com"), ""},
      {"device_messaging_test_token_server.hostname", Any("a_b.xn--p1ai"), ""},
      {"device_messaging_test_token_server.hostname", Any("example"), "*"},
      {"device_messaging_test_token_server.hostname", Any("-a.example.com"), "*"},
      {"device_messaging_test_token_server.hostname", Any("a_.example.com"), "*"},
      {"device_messaging_test_token_server.hostname", Any("10.0.0.1"), "*"},
      {"edge_object_store_database.extract_location", Any("REGEX"), ""},
      {"edge_object_store_dataset.extract_location", Any("VARIABLE"), "*"},
  };
  catalogueReportingAndDevicesCheckAll(cases);
  // The four one-group expressions.
  for (const std::string entry :
       {"device_credential_pattern_transform.regex_pattern",
        "edge_object_store_database.regex_pattern", "edge_object_store_dataset.regex_pattern",
        "edge_object_store_object_key.regex"}) {
    // Messages name the option alone, so the part after the first dot is cut out:
    // "edge_object_store_object_key.regex" gives "regex".
    std::string name(entry.substr(entry.find('.') + 1));
    // The table is built anew for each entry because its rows carry the entry's name and the exact
    // message depends on the option. The empty text passes for all four although the expression
    // needs a group.
    const ValueCase group[] = {
        {entry, Any("^.(.{0,10})"), ""},
        {entry, Any("/db/([^/]+)/"), ""},
        {entry, Any(""), ""},
        {entry, Any("abc"), noMatch(name, "abc", oneGroup)},
        {entry, Any("a()b"), "*"},
        {entry, Any("(a)(b)"), "*"},
        {entry, Any("((a))"), "*"},
    };
    catalogueReportingAndDevicesCheckAll(group);
  }
}

TEST(CatalogueReportingAndDevices, LogPushAndSaasValues) {
  // The log push limits are texts, not numbers. Lines must be a positive count without a leading
  // zero; a time is a whole number and one unit letter in either case, so "5M" passes and "30sec"
  // does not; a size needs upper-case units and no space. PROPERTY is accepted as the provider's
  // host header source but refused as the connector's origin_host_header.
  const ValueCase cases[] = {
      {"traffic_log_push.api_connector", Any("SIEM_JSON"), ""},
      {"traffic_log_push.api_connector", Any("siem_json"), "*"},
      {"traffic_log_push.destination_hostname", Any("logs.example.com"), ""},
      {"traffic_log_push.destination_hostname", Any("logs"), "*"},
      {"traffic_log_push.destination_path", Any("/push/v1"), ""},
      {"traffic_log_push.destination_path", Any("/push#x"), "*"},
      {"traffic_log_push.aggregate_lines", Any("1"), ""},
      {"traffic_log_push.aggregate_lines", Any("0"), "*"},
      {"traffic_log_push.aggregate_lines", Any("01"), "*"},
      {"traffic_log_push.aggregate_time", Any("30s"), ""},
      {"traffic_log_push.aggregate_time", Any("5M"), ""},
      {"traffic_log_push.aggregate_time", Any("1d"), ""},
      {"traffic_log_push.aggregate_time", Any("2H"), ""},
      {"traffic_log_push.aggregate_time", Any("30"), "*"},
      {"traffic_log_push.aggregate_time", Any("1.5m"), "*"},
      {"traffic_log_push.aggregate_time", Any("30sec"), "*"},
      {"traffic_log_push.aggregate_size", Any("1KB"), ""},
      {"traffic_log_push.aggregate_size", Any("10MB"), ""},
      {"traffic_log_push.aggregate_size", Any("5GB"), ""},
      {"traffic_log_push.aggregate_size", Any("2TB"), ""},
      {"traffic_log_push.aggregate_size", Any("10,B"), ""},
      {"traffic_log_push.aggregate_size", Any("10 MB"), "*"},
      {"traffic_log_push.aggregate_size", Any("10mb"), "*"},
      {"traffic_log_push.aggregate_size", Any("10B"), "*"},
      {"hosted_commerce_connector.connector_id", Any("production-realm_1-org.name-with-dashes"),
       ""},
      {"hosted_commerce_connector.connector_id", Any("production-realm"), "*"},
      {"hosted_commerce_connector.origin_type", Any("CUSTOMER"), ""},
      {"hosted_commerce_connector.origin_host_header", Any("PROPERTY"), "*"},
      {"hosted_commerce_provider_host_header.host_header_source", Any("PROPERTY"), ""},
      {"hosted_commerce_provider_host_header.host_header_source", Any("DEFAULT"), "*"},
  };
  catalogueReportingAndDevicesCheckAll(cases);
  // The three groups of the identification behaviour hold the same rules.
  for (std::string_view group : {"customer", "application", "users"}) {
    // Builds the dotted name from the group and the option: "customer" and "cookie" give
    // "saas_identification.customer_cookie".
    auto entry = [&](std::string_view option) {
      return base::Sprintf("saas_identification.%s_%s", group, option);
    };
    // The names are kept in locals so that they outlive the table whose rows are made from them.
    const std::string action = entry("action"), level = entry("cname_level"),
                      cookie = entry("cookie"), query = entry("query_string"),
                      regex = entry("regex"), replace = entry("replace");
    // The regex may have 250 characters but not 251, and no space. In the replacement a dollar
    // sign must be followed by a digit from 1 to 9, so "$1-$9_x" passes while "$0" and a lone "$"
    // fail. The level refuses negative numbers, and 0 is a valid level.
    const ValueCase same[] = {
        {action, Any("QUERY_STRING"), ""},
        {action, Any("disabled"), "*"},
        {level, Any(0), ""},
        {level, Any(12), ""},
        {level, Any(-1), "*"},
        {cookie, Any("tenant.id-*"), ""},
        {cookie, Any("tenant id"), "*"},
        {query, Any("tenant"), ""},
        {query, Any("a&b"), "*"},
        {regex, Any(std::string(250, 'a')), ""},
        {regex, Any("^([^.]+)\\.example\\.com$"), ""},
        {regex, Any(std::string(251, 'a')), "*"},
        {regex, Any("a b"), "*"},
        {replace, Any("$1-$9_x"), ""},
        {replace, Any("$0"), "*"},
        {replace, Any("$"), "*"},
        {replace, Any("a.b"), "*"},
    };
    catalogueReportingAndDevicesCheckAll(same);
  }
}

TEST(CatalogueReportingAndDevices, LoadBalancingValues) {
  // The data center's hostname may be a host name or an IPv4 address, and is refused only when it
  // is neither. Both expressions then complain, host name first, so the expected text is the two
  // messages joined in that order.
  const std::string single =
      noMatch("hostname", "single", kHostName) + noMatch("hostname", "single", kIPv4);
  const ValueCase cases[] = {
      {"edge_load_balancing_origin.hostname", Any("lb.example.com"), ""},
      {"edge_load_balancing_origin.hostname", Any("lb"), "*"},
      {"edge_load_balancing_origin.cookie_name", Any("LB-SESSION"), ""},
      {"edge_load_balancing_origin.cookie_name", Any("lb;session"), "*"},
      {"edge_load_balancing_data_center.hostname", Any("dc1.example.com"), ""},
      {"edge_load_balancing_data_center.hostname", Any("10.0.0.1"), ""},
      {"edge_load_balancing_data_center.hostname", Any("10.0.0.300"), ""},
      {"edge_load_balancing_data_center.hostname", Any(""), ""},
      {"edge_load_balancing_data_center.hostname", Any("single"), single},
      {"edge_load_balancing_data_center.hostname", Any("dc_1.example.com"),
       noMatch("hostname", "dc_1.example.com", kHostName) +
           noMatch("hostname", "dc_1.example.com", kIPv4)},
      {"edge_load_balancing_data_center.cookie_name", Any("dc-east"), ""},
      {"edge_load_balancing_data_center.cookie_name", Any("dc east"), "*"},
      {"edge_load_balancing_data_center.cookie_name", Any("dc;east"), "*"},
      {"edge_load_balancing_data_center.ip", Any("0.0.0.0"), ""},
      {"edge_load_balancing_data_center.ip", Any("255.255.255.255"), ""},
      {"edge_load_balancing_data_center.ip", Any("10.0.0.256"), noMatch("ip", "10.0.0.256", kIPv4)},
      {"edge_load_balancing_data_center.ip", Any("10.01.0.1"), "*"},
      {"edge_load_balancing_data_center.ip", Any("10.0.0"), "*"},
      {"edge_load_balancing_data_center.failover_rules.failover_hostname", Any("dc2.example.com"),
       ""},
      {"edge_load_balancing_data_center.failover_rules.failover_hostname", Any("10.0.0.1."), "*"},
      {"edge_load_balancing_data_center.failover_rules.context_root", Any("/site-down.html"), ""},
      {"edge_load_balancing_data_center.failover_rules.context_root", Any("/a@b"), "*"},
  };
  catalogueReportingAndDevicesCheckAll(cases);
}

// ---- through the framework and the rules builder ----

TEST(CatalogueReportingAndDevices, NamesReachTheRuleTreeCorrected) {
  // Names mostly turn from snake case to camel case by rule. log_edge_ip is the exception here:
  // the plain rule would give logEdgeIp, while the rule tree needs logEdgeIP. The digits in sf3c
  // and attribute4 must not start a new word.
  RuleFormat f = realFormat();
  EXPECT_EQ(platformName(f, "log_edge_ip"), "logEdgeIP");
  EXPECT_EQ(platformName(f, "log_x_forwarded_for"), "logXForwardedFor");
  EXPECT_EQ(platformName(f, "sf3c_origin_host"), "sf3cOriginHost");
  EXPECT_EQ(platformName(f, "sf3c_origin_host_header"), "sf3cOriginHostHeader");
  EXPECT_EQ(platformName(f, "qdv_mutual_auth_processing_variable_id"),
            "qdvMutualAuthProcessingVariableId");
  EXPECT_EQ(platformName(f, "attribute4"), "attribute4");

  Harness h({f});
  // The input holds the values that are easily lost on the way: an empty text in a list, an empty
  // failover rule between filled ones, and a false. The five failover rules also go past the limit
  // of four denied in ListsAndTheFailoverRulesBlock.
  const std::string rule = block(R"({"name": "default", "behavior": [
      {"log_delivery_fields": [{"log_edge_ip": true, "log_cookies": "SOME",
                                "cookies": ["session", ""]}]},
      {"hosted_commerce_connector": [{"sf3c_origin_host": "origin.example.com",
                                      "sf3c_origin_host_header": "www.example.com",
                                      "origin_host_header": "CUSTOMER"}]},
      {"edge_load_balancing_data_center": [{"origin_id": "lb", "failover_rules": [
          {"failover_hostname": "a.example.com"}, {}, {"absolute_path": true},
          {"context_root": "/"}, {"modify_request": false}]}]}]})");
  // Validation has to pass before the read, since the tree compared below is only meaningful for
  // accepted input.
  ASSERT_EQ(h.validate(rule), "") << "five failover rules are allowed";
  Harness::Read r = h.read(rule);
  ASSERT_EQ(r.diags, "");
  // Options come out sorted by name, not in the order written: logCookies precedes logEdgeIP, and
  // failoverRules precedes originId. Options left unset are absent, but the empty rule stays as {}
  // and modifyRequest stays false, so the rules keep their number and positions.
  EXPECT_EQ(compactJSON(r.json),
            R"({"rules":{"behaviors":[)"
            R"({"name":"logDeliveryFields","options":{"cookies":["session",""],)"
            R"("logCookies":"SOME","logEdgeIP":true}},)"
            R"({"name":"hostedCommerceConnector","options":{"originHostHeader":"CUSTOMER",)"
            R"("sf3cOriginHost":"origin.example.com","sf3cOriginHostHeader":"www.example.com"}},)"
            R"({"name":"edgeLoadBalancingDataCenter","options":{"failoverRules":[)"
            R"({"failoverHostname":"a.example.com"},{},{"absolutePath":true},)"
            R"({"contextRoot":"/"},{"modifyRequest":false}],"originId":"lb"}}],)"
            R"("name":"default","options":{}}})");
}

TEST(CatalogueReportingAndDevices, RefusalsCarryTheirPaths) {
  Harness h({realFormat()});
  // The common start of every expected path. After it come the behaviour's index in the list, its
  // name, the index of its block, and then the option.
  const std::string at = "@.rules_v2023_01_05[0].behavior";
  // The whole output is compared, so nothing else may be reported. failover_rules sorts before
  // hostname, which puts the context_root message first although hostname is written first. Its
  // index is [1] because the empty rule at [0] is valid and still counts. The second behaviour's
  // message follows after those of the first.
  EXPECT_EQ(h.validate(block(R"({"name": "r", "behavior": [
      {"edge_load_balancing_data_center": [{"hostname": "single",
          "failover_rules": [{}, {"context_root": "/a[1]"}]}]},
      {"real_user_monitoring_sampling": [{"rum_sample_rate": 101}]}]})")),
            // Options in the order of their names; both members of the any-of speak.
            base::Sprintf("error: value context_root: %q does not match the pattern %q ", "/a[1]",
                          R"(^[^#\[\]@]+$)") +
                at + "[0].edge_load_balancing_data_center[0].failover_rules[1].context_root\n" +
                base::Sprintf("error: value hostname: %q does not match the pattern %q ", "single",
                              kHostName) +
                at + "[0].edge_load_balancing_data_center[0].hostname\n" +
                base::Sprintf("error: value hostname: %q does not match the pattern %q ", "single",
                              kIPv4) +
                at + "[0].edge_load_balancing_data_center[0].hostname\n" +
                "error: expected rum_sample_rate to be in the range (0 - 100), got 101 " + at +
                "[1].real_user_monitoring_sampling[0].rum_sample_rate\n");

  // Four of the behaviours stand for the single-block limit. Their two blocks are empty, so that
  // no option adds a message of its own.
  for (std::string_view key : {"traffic_log_push", "edge_load_balancing_origin",
                               "device_characteristic_header", "log_delivery_fields"}) {
    // The path ends at the behaviour's name without a block index, because the list as a whole is
    // refused and not one of its blocks.
    EXPECT_EQ(
        h.validate(block(base::Sprintf(R"({"name": "r", "behavior": [{"%s": [{}, {}]}]})", key))),
        "error: List longer than MaxItems (Attribute supports 1 item maximum, config has 2 "
        "declared) " +
            at + "[0]." + std::string(key) + "\n")
        << key;
  }
}

}  // namespace
}  // namespace providers::property::ruleformats
