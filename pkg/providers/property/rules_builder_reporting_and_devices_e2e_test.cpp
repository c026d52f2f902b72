// The reporting and monitoring behaviours and the device messaging, commerce and load
// balancing behaviours in process and through the provider binary, as Terraform drives it: a
// refused value with its message and path, then the rule tree an accepted configuration renders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/providers/property/data_korvel_property_rules_builder.h"
#include "pkg/providers/property/rules_template_e2e_test.h"
#include "sdk/schema/test_support.h"

namespace providers::property {
namespace {

// A named array rather than a literal, because the suite template takes the type name as a const
// char* template argument, and C++ does not accept a string literal there.
constexpr char kRulesBuilderReportingAndDevicesBuilder[] = "korvel_property_rules_builder";

// The base class starts one provider for each serving and shares it between the tests. Its SetUp
// calls Reset on the fake API before each test, so a test can judge the requests by its own reads.
// Both helpers take the data source configuration as JSON text, in which a nested block is a list
// of objects.
class RulesBuilderReportingAndDevicesHost
    : public testing::RulesHostSuite<kRulesBuilderReportingAndDevicesBuilder> {
 protected:
  // The diagnostics of a read that fails validation, with their paths.
  std::string Refusal(const std::string& config) {
    // Read goes by the type name and ignores the resource passed to it, so this call reaches the
    // provider under test and not the local `ds`.
    auto r = host().Read(*ds, kRulesBuilderReportingAndDevicesBuilder, config);
    // Read fills the state only when no diagnostic is an error, so a null state means the
    // configuration was refused. The configuration is printed on failure because one test may make
    // several reads.
    EXPECT_TRUE(r.state.is_null()) << config;
    // All the diagnostics go into one text, which the tests compare whole. A second, unexpected
    // diagnostic therefore fails the test as surely as a wrong message.
    return sdk::schema::testing::DiagText(r.diags);
  }
  // The rendered rule tree of a read that passes.
  nlohmann::json Tree(const std::string& config) {
    // EXPECT and not ASSERT in here: the fatal form needs a function that returns void. After a
    // failed check the method still has to return something the caller can compare.
    auto r = host().Read(*ds, kRulesBuilderReportingAndDevicesBuilder, config);
    EXPECT_TRUE(testing::RulesHost::Errors(r.diags).empty())
        << sdk::schema::testing::DiagText(r.diags);
    // A null tree equals no expected tree, so the caller's comparison fails too instead of the
    // test dying on a missing value. The object check comes first because indexing by key is only
    // valid on an object or null.
    if (!r.state.is_object() || !r.state["json"].is_string()) return nullptr;
    // The attribute holds the tree as JSON text, so it is parsed a second time. With exceptions
    // off, broken text gives a discarded value, and the caller's comparison reports it.
    return nlohmann::json::parse(r.state["json"].get<std::string>(), nullptr, false);
  }

  std::shared_ptr<sdk::schema::Resource> ds = dataSourcePropertyRulesBuilder();
};

TEST_P(RulesBuilderReportingAndDevicesHost, ReportingAndMonitoring) {
  // The upper bound is 4, so 5 is the nearest refused value. The path counts list elements from 0
  // and passes through every enclosing block down to the attribute.
  EXPECT_EQ(Refusal(R"({"rules_v2023_01_05": [{"name": "default", "behavior": [
      {"aggregated_traffic_report": [{"enabled": true, "attributes_count": 5}]}]}]})"),
            "error: expected attributes_count to be in the range (1 - 4), got 5 "
            "@.rules_v2023_01_05[0].behavior[0].aggregated_traffic_report[0].attributes_count\n");
  // A refusal has to come from validation alone, before the provider sends anything to the API.
  EXPECT_TRUE(host().api.Requests().empty());

  // Each element of the behavior list holds one behaviour. The 4 for attributes_count is the top
  // of the range whose excess was refused above, 12.5 checks that a fraction survives, and
  // buffer_size is a string of digits that must not turn into a number.
  nlohmann::json tree = Tree(R"({"rules_v2023_01_05": [{"name": "default", "behavior": [
      {"log_delivery_fields": [{"log_host": true, "log_cookies": "SOME",
                                "cookies": ["session", "cart"], "log_edge_ip": true,
                                "log_x_forwarded_for": false}]},
      {"log_stream_reporting": [{"enabled": true, "stream_type": "LOG",
                                 "travenor_ids": "12-345", "sampling_percentage": 150,
                                 "log_stream_title": "exported"}]},
      {"aggregated_traffic_report": [{"enabled": true, "report_name": "by-country",
                                      "attributes_count": 4, "attribute4": "PMUSER_COUNTRY"}]},
      {"near_real_time_delivery_reporting": [{"beacon_sampling_percentage": 12.5}]},
      {"page_performance_analytics": [{"api_key": "ABCDE-23456-789ab-cdefg-hijkl",
                                       "buffer_size": "9999", "loader_version": "LATEST"}]},
      {"device_characteristic_header": [{"elements": ["BRAND_NAME", "IS_MOBILE"]}]}]}]})");
  // Whole documents are compared: the order of members in an object does not count, the order of
  // the behaviours does. An option that was not configured must be absent, while
  // log_x_forwarded_for, set to false, must still be rendered. Names do not follow one plain
  // camel-case rule: log_edge_ip becomes logEdgeIP.
  EXPECT_EQ(tree, nlohmann::json::parse(R"({"rules": {"name": "default", "options": {},
      "behaviors": [
        {"name": "logDeliveryFields",
         "options": {"logHost": true, "logCookies": "SOME", "cookies": ["session", "cart"],
                     "logEdgeIP": true, "logXForwardedFor": false}},
        {"name": "logStreamReporting",
         "options": {"enabled": true, "streamType": "LOG", "travenorIds": "12-345",
                     "samplingPercentage": 150, "logStreamTitle": "exported"}},
        {"name": "aggregatedTrafficReport",
         "options": {"enabled": true, "reportName": "by-country", "attributesCount": 4,
                     "attribute4": "PMUSER_COUNTRY"}},
        {"name": "nearRealTimeDeliveryReporting",
         "options": {"beaconSamplingPercentage": 12.5}},
        {"name": "pagePerformanceAnalytics",
         "options": {"apiKey": "ABCDE-23456-789ab-cdefg-hijkl", "bufferSize": "9999",
                     "loaderVersion": "LATEST"}},
        {"name": "deviceCharacteristicHeader",
         "options": {"elements": ["BRAND_NAME", "IS_MOBILE"]}}]}})"));
}

TEST_P(RulesBuilderReportingAndDevicesHost, DeviceMessagingCommerceAndLoadBalancing) {
  // The allowed values are matched by exact case, so "sha256" is refused although "SHA256" is in
  // the list.
  EXPECT_EQ(Refusal(R"({"rules_v2023_01_05": [{"name": "default", "behavior": [
      {"device_credential_hash_transform": [{"hash_conversion_algorithm": "sha256",
                                             "hash_conversion_key": "k"}]}]}]})"),
            "error: expected hash_conversion_algorithm to be one of [SHA256 MD5 SHA384], got "
            "sha256 @.rules_v2023_01_05[0].behavior[0].device_credential_hash_transform[0]."
            "hash_conversion_algorithm\n");
  EXPECT_TRUE(host().api.Requests().empty());

  // The last behaviour nests a repeated block: two failover_rules entries, each setting a
  // different pair of fields, which shows that one entry's fields do not leak into the other.
  nlohmann::json tree = Tree(R"({"rules_v2023_01_05": [{"name": "default", "behavior": [
      {"device_messaging": [{"enabled": true, "namespace_id": "fleet", "tlsenabled": true}]},
      {"device_certificate_field_extraction": [{"certificate_field": "SUBJECT_DN",
          "qdv_mutual_auth_processing_variable_id": "VAR_QDV_CLIENT_ID"}]},
      {"edge_object_store_database": [{"database": "main", "extract_location": "REGEX",
                                       "regex_pattern": "^/db/([^/]+)/"}]},
      {"traffic_log_push": [{"enabled": true, "api_connector": "SIEM_JSON",
                             "destination_hostname": "logs.example.com",
                             "aggregate_time": "30s", "aggregate_lines": "1000",
                             "aggregate_size": "10MB"}]},
      {"saas_identification": [{"customer_action": "HOSTNAME", "customer_cname_level": 2,
                                "customer_replace": "$1"}]},
      {"hosted_commerce_connector": [{"enabled": true,
                                      "connector_id": "production-realm-org-name",
                                      "origin_type": "CUSTOMER",
                                      "sf3c_origin_host": "origin.example.com"}]},
      {"edge_load_balancing_origin": [{"id": "lb", "hostname": "lb.example.com",
                                       "enable_session_persistence": true,
                                       "cookie_name": "LB"}]},
      {"edge_load_balancing_data_center": [{"origin_id": "lb", "hostname": "10.0.0.1",
          "enable_failover": true,
          "failover_rules": [{"failover_hostname": "dc2.example.com", "modify_request": true},
                             {"context_root": "/down.html", "absolute_path": true}]}]}]}]})");
  // failoverRules stays an array in configuration order, each entry with just its own two members.
  // The pattern and "$1" must come through unaltered, "1000" stays a string while the level 2
  // stays a number, and tlsenabled keeps its spelling since it has no underscore to convert.
  EXPECT_EQ(tree, nlohmann::json::parse(R"({"rules": {"name": "default", "options": {},
      "behaviors": [
        {"name": "deviceMessaging",
         "options": {"enabled": true, "namespaceId": "fleet", "tlsenabled": true}},
        {"name": "deviceCertificateFieldExtraction",
         "options": {"certificateField": "SUBJECT_DN",
                     "qdvMutualAuthProcessingVariableId": "VAR_QDV_CLIENT_ID"}},
        {"name": "edgeObjectStoreDatabase",
         "options": {"database": "main", "extractLocation": "REGEX",
                     "regexPattern": "^/db/([^/]+)/"}},
        {"name": "trafficLogPush",
         "options": {"enabled": true, "apiConnector": "SIEM_JSON",
                     "destinationHostname": "logs.example.com", "aggregateTime": "30s",
                     "aggregateLines": "1000", "aggregateSize": "10MB"}},
        {"name": "saasIdentification",
         "options": {"customerAction": "HOSTNAME", "customerCnameLevel": 2,
                     "customerReplace": "$1"}},
        {"name": "hostedCommerceConnector",
         "options": {"enabled": true, "connectorId": "production-realm-org-name",
                     "originType": "CUSTOMER", "sf3cOriginHost": "origin.example.com"}},
        {"name": "edgeLoadBalancingOrigin",
         "options": {"id": "lb", "hostname": "lb.example.com",
                     "enableSessionPersistence": true, "cookieName": "LB"}},
        {"name": "edgeLoadBalancingDataCenter",
         "options": {"originId": "lb", "hostname": "10.0.0.1", "enableFailover": true,
                     "failoverRules": [
                       {"failoverHostname": "dc2.example.com", "modifyRequest": true},
                       {"contextRoot": "/down.html", "absolutePath": true}]}}]}})"));
}

// Runs every TEST_P above once for each serving. The hosts are kept in a map by serving and
// stopped together when the suite ends, so the log checks made by Stop come after the last test.
INSTANTIATE_TEST_SUITE_P(Serving, RulesBuilderReportingAndDevicesHost,
                         korvel::testing::BothServings(), korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
