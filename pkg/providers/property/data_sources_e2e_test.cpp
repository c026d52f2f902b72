// The lookup data sources read end to end: the provider on the harness, in process or the test
// provider through the test host, configured and asked over the plugin protocol, against a
// loopback fake vobo API.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/property/fixtures_test.h"
#include "pkg/tools/tools.h"
#include "sdk/schema/test_support.h"

namespace providers::property {
namespace {

namespace tfp = sdk::tfprotov5;
using ::testing::HasSubstr;
using json = nlohmann::json;
using korvel::testing::Serving;
using sdk::values::Value;
using session::testing::FakeAPI;

std::string diagText(const tfp::Diagnostics& diags) {
  return sdk::schema::testing::DiagText(diags);
}

using sdk::schema::testing::Summaries;

// One provider per test: the cache lives in the plugin process, or in process in the meta. Through
// the test host the credentials come from the settings alone; in process the meta reaches the
// fake API, and the provider starts when the test configures it (the cache is the meta's).
class DataSources : public ::testing::TestWithParam<Serving> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(api.ok());
    // In process nothing is started yet; ConfigureOrFail builds the harness, so provider stays
    // null until a test calls it.
    if (GetParam() == Serving::InProcess) return;
    std::map<std::string, std::optional<std::string>> env;
    for (const char* name :
         {"KORVEL_HOST", "KORVEL_CLIENT_TOKEN", "KORVEL_CLIENT_SECRET", "KORVEL_ACCESS_TOKEN"}) {
      env[name] = std::nullopt;
    }
    // The plugin is started but left unconfigured, so each test picks the settings it passes to
    // Configure and has to do that before its first read.
    auto [p, err] = korvel::testing::ProviderHarness::Start(
        {.serving = Serving::TestHost, .api = &api, .env = std::move(env), .configure = false});
    // A fatal failure here skips the test body, but GoogleTest still runs TearDown, which is why
    // that one checks provider for null.
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider = std::move(p);
    // Borrowed from the harness, so it is valid only while provider holds it.
    plugin = provider->plugin();
  }
  void TearDown() override {
    // Null when the start failed, or when an in-process test ended before it configured anything.
    if (!provider) return;
    // Shut down before the log is looked at, so that warnings written while stopping count as
    // well.
    EXPECT_EQ(provider->Shutdown(), nullptr);
    // The framework warns about states the host would refuse.
    EXPECT_THAT(provider->Stderr(), ::testing::Not(HasSubstr(R"("@level":"warn")")));
  }

  // The `config` block (or another block) pointing at the fake API.
  std::string credentials() const { return provider->CredentialsBlock(); }

  // Configures the plugin with the settings given as JSON.
  tfp::Diagnostics Configure(const std::string& config_json) {
    // Needs a started provider. Through the test host SetUp has seen to that; in process there is
    // none before ConfigureOrFail, which starts one already configured and does not come through
    // here.
    return provider->Configure(config_json);
  }
  // Brings the provider to the point where Read works, whichever way it is served. The ASSERT
  // macros leave only this function and not the calling test, so after a failure the test body
  // goes on; Read copes with the null provider that an in-process failure leaves.
  void ConfigureOrFail(bool cache_enabled = false) {
    if (GetParam() == Serving::InProcess) {
      auto [p, err] = korvel::testing::ProviderHarness::Start(
          {.serving = Serving::InProcess, .api = &api, .cache_enabled = cache_enabled});
      ASSERT_EQ(err, nullptr) << base::Text(err);
      provider = std::move(p);
      return;
    }
    // With the cache off this builds {"cache_enabled":false,"config":...}, the credentials block
    // being pasted in as JSON text and not as a quoted string.
    auto diags = Configure(R"({"cache_enabled":)" + std::string(cache_enabled ? "true" : "false") +
                           R"(,"config":)" + credentials() + "}");
    ASSERT_FALSE(tfp::HasError(diags)) << diagText(diags) << provider->Stderr();
  }

  struct ReadResult {
    // A default json is null, so the early returns in Read need not set it.
    json state;  // null when the read failed
    tfp::Diagnostics diags;
  };
  // Validates and reads a data source configured with the JSON; the state comes back as JSON.
  ReadResult Read(const std::string& type, const std::string& config_json) {
    ReadResult out;
    // Reached when a failed ConfigureOrFail left no harness. Reporting a failure here keeps the
    // test from dereferencing null, and the result has neither state nor diagnostics.
    if (!provider) {
      ADD_FAILURE() << "the provider did not start";
      return out;
    }
    auto r = korvel::testing::DataSourceHarness(*provider, type).Read(config_json);
    // Copied before the error check, so the caller gets the diagnostics of failed and successful
    // reads alike.
    out.diags = r.diags;
    if (tfp::HasError(r.diags)) return out;
    // With the last argument false, malformed text gives a discarded value instead of throwing.
    out.state = json::parse(korvel::testing::JSONOf(r.state), nullptr, false);
    return out;
  }
  // A failed read is reported without ending the test and returns null. Indexing that null by a
  // key, as in state["id"], turns it into an object holding null, so later comparisons fail with a
  // message instead of throwing.
  json ReadOrFail(const std::string& type, const std::string& config_json) {
    auto r = Read(type, config_json);
    EXPECT_FALSE(tfp::HasError(r.diags)) << type << ": " << diagText(r.diags);
    return r.state;
  }
  // The one error summary of a failed read.
  std::string ReadError(const std::string& type, const std::string& config_json) {
    // Expects exactly one error. With none it returns an empty string, with several the first, so
    // the caller's comparison still runs and the full diagnostics are in the failure message.
    auto r = Read(type, config_json);
    auto errors = Summaries(r.diags);
    EXPECT_EQ(errors.size(), 1u) << type << " " << config_json << ": " << diagText(r.diags);
    return errors.empty() ? "" : errors.front();
  }

  // Declared before provider and so destroyed after it: the harness is given a pointer to this
  // object and must not outlive it.
  FakeAPI api;
  std::unique_ptr<korvel::testing::ProviderHarness> provider;
  sdk::testhost::Plugin* plugin = nullptr;  // through the test host only
};

// The provider's own settings, which only the plugin is configured with (in process the meta
// is set directly): through the test host only.
class DataSourcesSettings : public DataSources {};

TEST_P(DataSources, Contracts) {
  api.Reply("GET", "/vobo/v1/contracts", testing::Fixture("contracts.json"));
  ConfigureOrFail(/*cache_enabled=*/true);

  json state = ReadOrFail("korvel_contracts", "{}");
  EXPECT_EQ(state["id"], "act_A-CCT1234");
  EXPECT_EQ(state["contracts"], json::parse(R"([
      {"contract_id": "ctr_1-AB", "contract_type_name": "DIRECT_CUSTOMER"},
      {"contract_id": "ctr_2-CD", "contract_type_name": "INDIRECT_CUSTOMER"}])"));

  // Every request is signed and asks for prefixed identifiers.
  auto sent = api.RequestsTo("GET", "/vobo/v1/contracts");
  // Fatal, because the lines below index sent[0], which does not exist if no request was made.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header.Get("VOBO-Use-Prefixes"), "true");
  EXPECT_THAT(sent[0].Header.Get("Authorization"), HasSubstr("TX1-HMAC-SHA256"));
  // The provider's user agent is set by its configure, which only the plugin runs.
  if (GetParam() == Serving::TestHost) {
    EXPECT_THAT(sent[0].Header.Get("User-Agent"), HasSubstr("terraform-provider-korvel/4.0.0"));
  }

  // The second read is answered from the cache.
  EXPECT_EQ(ReadOrFail("korvel_contracts", "{}"), state);
  // Requests add up over the whole test, so a count that is still 1 shows that the second read
  // sent nothing.
  EXPECT_EQ(api.RequestsTo("GET", "/vobo/v1/contracts").size(), 1u);
}

// An account without contracts is an error for this data source, whereas korvel_groups and
// korvel_property_products accept an empty list. The cache stays off so that the second read meets
// the 403 reply.
TEST_P(DataSources, ContractsEmptyAndFailing) {
  api.Reply("GET", "/vobo/v1/contracts", R"({"accountId":"act_1","contracts":{"items":[]}})");
  ConfigureOrFail();
  EXPECT_EQ(ReadError("korvel_contracts", "{}"), "no contracts were found");

  // A second Reply for the same method and path takes the place of the first; several tests below
  // rely on that to change the answer halfway.
  api.Reply("GET", "/vobo/v1/contracts",
            R"({"type":"/problems/forbidden","title":"Forbidden","statusCode":403})", 403);
  // Only the start is compared: the message goes on with a JSON object describing the API error.
  EXPECT_THAT(ReadError("korvel_contracts", "{}"),
              ::testing::StartsWith("error listing contracts: fetching contracts: API error: \n{"));
}

TEST_P(DataSources, ContractOfAGroup) {
  api.Reply("GET", "/vobo/v1/groups", testing::Fixture("groups.json"));
  api.Reply("GET", "/vobo/v1/contracts", testing::Fixture("contracts.json"));
  ConfigureOrFail();

  // The name "shared" belongs to both grp_200 and grp_400. The lookup by name takes the first,
  // grp_200, whose contracts are ctr_2-CD and ctr_1-AB, and so gives ctr_2-CD.
  struct Case {
    const char* name;
    std::string config;
    const char* id;
    const char* group_id;
    const char* group_name;
  } cases[] = {
      {"identifier without prefix", R"({"group_id":"123"})", "ctr_1-AB", "grp_123", "web & media"},
      {"identifier with prefix", R"({"group_id":"grp_123"})", "ctr_1-AB", "grp_123", "web & media"},
      {"by name, first contract of the group", R"({"group_name":"shared"})", "ctr_2-CD", "grp_200",
       "shared"},
      {"legacy attribute", R"({"group":"web & media"})", "ctr_1-AB", "grp_123", "web & media"},
  };
  for (const auto& c : cases) {
    json state = ReadOrFail("korvel_contract", c.config);
    EXPECT_EQ(state["id"], c.id) << c.name;
    EXPECT_EQ(state["group_id"], c.group_id) << c.name;
    EXPECT_EQ(state["group_name"], c.group_name) << c.name;
  }
  // The group listing already names each group's contracts, so none of the cases above may ask for
  // the contracts. The reply for them is there for the last read of this test.
  EXPECT_TRUE(api.RequestsTo("GET", "/vobo/v1/contracts").empty());

  // The message repeats the identifier as configured, without the grp_ prefix that the lookup
  // accepts either way.
  EXPECT_EQ(ReadError("korvel_contract", R"({"group_id":"999"})"),
            "no contracts were found; groupID: 999");
  // This group does exist, as grp_300, but it has no contracts, and the error differs from the one
  // for an unknown identifier.
  EXPECT_EQ(ReadError("korvel_contract", R"({"group_name":"empty"})"),
            "looking up contract for provided group: empty");

  // The three attributes are exclusive.
  auto both = Read("korvel_contract", R"({"group_id":"123","group_name":"shared"})");
  // Only the presence of an error is checked, not its wording.
  EXPECT_TRUE(tfp::HasError(both.diags));

  // An empty group means the account's first contract, listed without the cache.
  json first = ReadOrFail("korvel_contract", R"({"group_id":""})");
  EXPECT_EQ(first["id"], "ctr_1-AB");
  // The earlier reads asked for no contracts, so the one request counted here belongs to the read
  // with the empty group.
  EXPECT_EQ(api.RequestsTo("GET", "/vobo/v1/contracts").size(), 1u);
}

TEST_P(DataSources, GroupByNameAndContract) {
  api.Reply("GET", "/vobo/v1/groups", testing::Fixture("groups.json"));
  // The cache has to be on: the five reads below, two of them failing, must add up to a single
  // listing.
  ConfigureOrFail(/*cache_enabled=*/true);

  // A group matches when its name fits and the contract is anywhere in its list. For "shared" with
  // 1-AB that is grp_200, where ctr_1-AB comes second, yet the state stores the first contract,
  // ctr_2-CD. With ctr_3-EF the search passes over grp_200 and reaches grp_400.
  struct Case {
    const char* name;
    std::string config;
    const char* id;
    const char* contract;
  } cases[] = {
      {"contract without prefix, the group's first contract stored",
       R"({"group_name":"shared","contract_id":"1-AB"})", "grp_200", "ctr_2-CD"},
      {"legacy attributes", R"({"name":"web & media","contract":"1-AB"})", "grp_123", "ctr_1-AB"},
      {"second group of the name", R"({"group_name":"shared","contract_id":"ctr_3-EF"})", "grp_400",
       "ctr_3-EF"},
  };
  for (const auto& c : cases) {
    json state = ReadOrFail("korvel_group", c.config);
    EXPECT_EQ(state["id"], c.id) << c.name;
    // The current and the legacy attribute hold the same value, whichever of them was configured.
    EXPECT_EQ(state["contract"], c.contract) << c.name;
    EXPECT_EQ(state["contract_id"], c.contract) << c.name;
    EXPECT_EQ(state["group_name"], state["name"]) << c.name;
  }
  // A known name with a contract of another group and, below, a name that no group has give the
  // same wording; only the name differs.
  EXPECT_EQ(ReadError("korvel_group", R"({"group_name":"web & media","contract_id":"ctr_2-CD"})"),
            "looking up group with name: web & media: group does not belong to contract: "
            "ctr_2-CD");
  EXPECT_EQ(ReadError("korvel_group", R"({"group_name":"nothing","contract_id":"ctr_2-CD"})"),
            "looking up group with name: nothing: group does not belong to contract: ctr_2-CD");
  // All of it from one listing.
  EXPECT_EQ(api.RequestsTo("GET", "/vobo/v1/groups").size(), 1u);
}

// The counterpart of the cached test: two identical reads must cost two listings.
TEST_P(DataSources, GroupsWithoutCacheAskEveryTime) {
  api.Reply("GET", "/vobo/v1/groups", testing::Fixture("groups.json"));
  ConfigureOrFail(/*cache_enabled=*/false);
  ReadOrFail("korvel_group", R"({"group_name":"shared","contract_id":"1-AB"})");
  ReadOrFail("korvel_group", R"({"group_name":"shared","contract_id":"1-AB"})");
  EXPECT_EQ(api.RequestsTo("GET", "/vobo/v1/groups").size(), 2u);
}

TEST_P(DataSources, Groups) {
  api.Reply("GET", "/vobo/v1/groups", testing::Fixture("groups.json"));
  ConfigureOrFail();
  json state = ReadOrFail("korvel_groups", "{}");
  EXPECT_EQ(state["groups"], json::parse(R"([
      {"contract_ids": ["ctr_1-AB"], "group_id": "grp_123", "group_name": "web & media",
       "parent_group_id": "grp_100"},
      {"contract_ids": ["ctr_2-CD", "ctr_1-AB"], "group_id": "grp_200", "group_name": "shared",
       "parent_group_id": ""},
      {"contract_ids": [], "group_id": "grp_300", "group_name": "empty",
       "parent_group_id": "grp_100"},
      {"contract_ids": ["ctr_3-EF"], "group_id": "grp_400", "group_name": "shared",
       "parent_group_id": ""}])"));
  EXPECT_EQ(
      state["id"],
      tools::GetSHAString(
          R"([{"contract_ids":["ctr_1-AB"],"group_id":"grp_123","group_name":"web \u0026 media","parent_group_id":"grp_100"},)"
          R"({"contract_ids":["ctr_2-CD","ctr_1-AB"],"group_id":"grp_200","group_name":"shared","parent_group_id":""},)"
          R"({"contract_ids":[],"group_id":"grp_300","group_name":"empty","parent_group_id":"grp_100"},)"
          R"({"contract_ids":["ctr_3-EF"],"group_id":"grp_400","group_name":"shared","parent_group_id":""}])"));

  // No groups is a valid result here: an empty list, whose identifier is the hash of the text []
  // and not of an empty string.
  api.Reply("GET", "/vobo/v1/groups", R"({"accountId":"a","groups":{"items":[]}})");
  json empty = ReadOrFail("korvel_groups", "{}");
  EXPECT_EQ(empty["groups"], json::array());
  EXPECT_EQ(empty["id"], tools::GetSHAString("[]"));
}

// A read goes through three requests: the search by name finds the property, the property gives
// its latest version, and the rules are fetched for the version wanted.
TEST_P(DataSources, PropertyByName) {
  api.Reply("POST", "/vobo/v1/search/find-by-value", testing::Fixture("search.json"));
  api.Reply("GET", "/vobo/v1/properties/prp_175780", testing::Fixture("property.json"));
  api.Reply("GET", "/vobo/v1/properties/prp_175780/versions/4/rules",
            testing::Fixture("rules.json"));
  // Versions 3 and 4 answer with the same fixture, so the rules text cannot tell which one was
  // read. The request counts and the version attribute do that.
  api.Reply("GET", "/vobo/v1/properties/prp_175780/versions/3/rules",
            testing::Fixture("rules.json"));
  ConfigureOrFail();

  json latest = ReadOrFail("korvel_property", R"({"name":"www.example.com"})");
  EXPECT_EQ(latest["id"], "prp_175780");
  // The whole response, compact, in the record's member order; undeclared members dropped.
  EXPECT_EQ(latest["rules"],
            R"({"accountId":"act_A-CCT1234","contractId":"ctr_1-AB","groupId":"grp_123",)"
            R"("propertyId":"prp_175780","propertyVersion":3,)"
            R"("etag":"a9dfe78cf93090516bde891d009eaf57","ruleFormat":"v2023-01-05",)"
            R"("rules":{"behaviors":[{"name":"origin","options":{"hostname":"origin.example.com",)"
            R"("port":80}}],"children":[{"criteria":[{"name":"path","options":{"values":)"
            R"(["/static/*"]}}],"name":"Static \u0026 \u003cassets\u003e","options":{}}],)"
            R"("name":"default","options":{},"variables":[{"description":null,"value":"b",)"
            R"("hidden":false,"name":"PMUSER_B","sensitive":false}]}})");
  auto rules = api.RequestsTo("GET", "/vobo/v1/properties/prp_175780/versions/4/rules");
  ASSERT_EQ(rules.size(), 1u) << "without a version the latest is read";
  // Only the name was configured, so the contract and group in the query must come from the
  // earlier answers.
  EXPECT_EQ(rules[0].RawQuery, "contractId=ctr_1-AB&groupId=grp_123&validateRules=false");
  // An Accept header may be sent, but not one that mentions voborules.
  EXPECT_FALSE(rules[0].Header.Has("Accept") &&
               rules[0].Header.Get("Accept").find("voborules") != std::string::npos);

  // Version 0 counts as no version: it reads version 4 again and brings the count from 1 to 2.
  ReadOrFail("korvel_property", R"({"name":"www.example.com","version":0})");
  EXPECT_EQ(api.RequestsTo("GET", "/vobo/v1/properties/prp_175780/versions/4/rules").size(), 2u);
  json v3 = ReadOrFail("korvel_property", R"({"name":"www.example.com","version":3})");
  EXPECT_EQ(v3["version"], 3);
  EXPECT_EQ(api.RequestsTo("GET", "/vobo/v1/properties/prp_175780/versions/3/rules").size(), 1u);

  // No reply is registered for version 7, so the search and the property lookup succeed and the
  // failure comes from the rules request.
  EXPECT_THAT(ReadError("korvel_property", R"({"name":"www.example.com","version":7})"),
              ::testing::StartsWith("property rules not found: property rules not found: "
                                    "fetching rule tree: API error: \n{"));

  // An empty search result is an error for this data source, while korvel_properties_search
  // returns an empty list for the same answer.
  api.Reply("POST", "/vobo/v1/search/find-by-value", R"({"versions":{"items":[]}})");
  EXPECT_EQ(ReadError("korvel_property", R"({"name":"nothing.example.com"})"),
            "property not found: nothing.example.com");
}

TEST_P(DataSources, PropertiesOfAGroup) {
  api.Reply("GET", "/vobo/v1/properties", testing::Fixture("properties.json"));
  ConfigureOrFail();
  json state = ReadOrFail("korvel_properties", R"({"group_id":"123","contract_id":"1-AB"})");
  // Group and then contract, both with their prefixes and with no separator, although the
  // configuration left the prefixes out.
  EXPECT_EQ(state["id"], "grp_123ctr_1-AB");
  auto sent = api.RequestsTo("GET", "/vobo/v1/properties");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].RawQuery, "contractId=ctr_1-AB&groupId=grp_123");
  // In the second property the empty note and the versions come out as "" and 0, not as null.
  EXPECT_EQ(state["properties"], json::parse(R"([
      {"contract_id": "ctr_1-AB", "group_id": "grp_123", "latest_version": 4, "note": "main site",
       "product_id": "prd_Web_Delivery", "production_version": 3, "property_id": "prp_175780",
       "property_name": "www.example.com", "rule_format": "v2023-01-05", "staging_version": 4},
      {"contract_id": "ctr_1-AB", "group_id": "grp_123", "latest_version": 1, "note": "",
       "product_id": "prd_Web_Delivery", "production_version": 0, "property_id": "prp_175781",
       "property_name": "new.example.com", "rule_format": "latest", "staging_version": 0}])"));

  // Unlike korvel_contract, which takes an empty group as the account's first contract, this data
  // source refuses one.
  EXPECT_THAT(ReadError("korvel_properties", R"({"group_id":"","contract_id":"1-AB"})"),
              HasSubstr("provided value cannot be blank"));
  api.Reply("GET", "/vobo/v1/properties", R"({"type":"t","statusCode":500})", 500);
  EXPECT_THAT(ReadError("korvel_properties", R"({"group_id":"grp_1","contract_id":"ctr_1"})"),
              ::testing::StartsWith("error listing properties: fetching properties: "));
}

TEST_P(DataSources, PropertiesSearch) {
  api.Reply("POST", "/vobo/v1/search/find-by-value", testing::Fixture("search.json"));
  ConfigureOrFail();
  json state =
      ReadOrFail("korvel_properties_search", R"({"key":"hostname","value":"www.example.com"})");
  EXPECT_EQ(state["id"], "hostname:www.example.com");
  auto sent = api.RequestsTo("POST", "/vobo/v1/search/find-by-value");
  ASSERT_EQ(sent.size(), 1u);
  // The configured key becomes the name of the body's only member.
  EXPECT_EQ(sent[0].Body, R"({"hostname":"www.example.com"})");
  EXPECT_EQ(state["properties"], json::parse(R"([
      {"account_id": "act_A-CCT1234", "asset_id": "aid_101", "contract_id": "ctr_1-AB",
       "edge_hostname": "www.example.com.edgesuite.net", "group_id": "grp_123",
       "hostname": "www.example.com", "production_status": "ACTIVE",
       "property_id": "prp_175780", "property_name": "www.example.com", "property_version": 4,
       "staging_status": "INACTIVE", "updated_by_user": "jdoe",
       "updated_date": "2023-03-01T10:00:00Z"}])"));

  // Keys are matched with their case: propertyName is accepted, propertyname is not.
  EXPECT_EQ(ReadError("korvel_properties_search", R"({"key":"propertyname","value":"x"})"),
            "expected key to be one of ['edgeHostname', 'hostname', 'propertyName'], got "
            "propertyname");

  api.Reply("POST", "/vobo/v1/search/find-by-value", R"({"versions":{"items":[]}})");
  json none = ReadOrFail("korvel_properties_search", R"({"key":"edgeHostname","value":"x.net"})");
  // The identifier is built from the configuration alone, so it is there even when nothing was
  // found.
  EXPECT_EQ(none["id"], "edgeHostname:x.net");
  EXPECT_EQ(none["properties"], json::array());

  api.Reply("POST", "/vobo/v1/search/find-by-value", R"({"type":"t","statusCode":500})", 500);
  EXPECT_THAT(ReadError("korvel_properties_search", R"({"key":"hostname","value":"x"})"),
              ::testing::StartsWith("could not load properties: searching for properties: "));
}

// The read asks for the latest version first and then for that version's hostnames. With the cache
// off, the later reads see the replies as they are changed below.
TEST_P(DataSources, PropertyHostnamesOfTheLatestVersion) {
  api.Reply("GET", "/vobo/v1/properties/prp_123/versions/latest",
            testing::Fixture("latest_version.json"));
  api.Reply("GET", "/vobo/v1/properties/prp_123/versions/4/hostnames",
            testing::Fixture("hostnames.json"));
  ConfigureOrFail();
  json state = ReadOrFail("korvel_property_hostnames",
                          R"({"group_id":"123","contract_id":"1-AB","property_id":"123"})");
  EXPECT_EQ(state["property_id"], "prp_123");
  EXPECT_EQ(state["version"], 4);
  // The property identifier followed directly by the version: prp_123 and 4 give prp_1234.
  EXPECT_EQ(state["id"], "prp_1234");

  auto latest = api.RequestsTo("GET", "/vobo/v1/properties/prp_123/versions/latest");
  ASSERT_EQ(latest.size(), 1u);
  EXPECT_EQ(latest[0].RawQuery, "contractId=ctr_1-AB&groupId=grp_123");
  // Contract and group of the latest version's answer, certificate status included (the
  // session sends query keys sorted).
  auto hostnames = api.RequestsTo("GET", "/vobo/v1/properties/prp_123/versions/4/hostnames");
  ASSERT_EQ(hostnames.size(), 1u);
  EXPECT_EQ(hostnames[0].RawQuery,
            "contractId=ctr_1-AB&groupId=grp_15225&includeCertStatus=true&validateHostnames=false");

  // The second hostname still gets one cert_status entry, with empty strings and null statuses,
  // and not an empty list. The braces around token are literal text.
  EXPECT_EQ(state["hostnames"], json::parse(R"([
      {"cname_type": "EDGE_HOSTNAME", "edge_hostname_id": "ehn_895822",
       "cname_from": "www.example.com", "cname_to": "www.example.com.edgesuite.net",
       "cert_provisioning_type": "DEFAULT",
       "cert_status": [{"hostname": "_acme-challenge.www.example.com",
                        "target": "{token}.www.example.com.korvel-domain.com",
                        "staging_status": "PENDING", "production_status": "DEPLOYED"}]},
      {"cname_type": "EDGE_HOSTNAME", "edge_hostname_id": "ehn_895833",
       "cname_from": "api.example.com", "cname_to": "api.example.com.edgekey.net",
       "cert_provisioning_type": "CPS_MANAGED",
       "cert_status": [{"hostname": "", "target": "", "staging_status": null,
                        "production_status": null}]}])"));

  // A new latest version changes the version and the identifier.
  std::string next = testing::Fixture("latest_version.json");
  // The text searched for is 20 characters long, its quotes and the space after the colon
  // included. If the fixture's spacing changed, find would return npos and replace would throw
  // std::out_of_range.
  next.replace(next.find("\"propertyVersion\": 4"), 20, "\"propertyVersion\": 5");
  api.Reply("GET", "/vobo/v1/properties/prp_123/versions/latest", next);
  api.Reply("GET", "/vobo/v1/properties/prp_123/versions/5/hostnames",
            testing::Fixture("hostnames.json"));
  json later =
      ReadOrFail("korvel_property_hostnames",
                 R"({"group_id":"grp_123","contract_id":"ctr_1-AB","property_id":"prp_123"})");
  EXPECT_EQ(later["version"], 5);
  EXPECT_EQ(later["id"], "prp_1235");

  // The latest version still answers with 5, so it is the second step of the read that fails.
  api.Reply("GET", "/vobo/v1/properties/prp_123/versions/5/hostnames",
            R"({"type":"t","statusCode":404})", 404);
  EXPECT_THAT(ReadError("korvel_property_hostnames",
                        R"({"group_id":"1","contract_id":"1","property_id":"123"})"),
              ::testing::StartsWith("fetching hostnames: API error: \n{"));
}

TEST_P(DataSources, ProductsOfAContract) {
  api.Reply("GET", "/vobo/v1/products", testing::Fixture("products.json"));
  ConfigureOrFail();
  const std::string want_id = tools::GetSHAString(
      R"([{"product_id":"prd_Web_Delivery","product_name":"Web Delivery"},)"
      R"({"product_id":"prd_Download_Delivery","product_name":"Download \u003cDelivery\u003e"}])");
  // Both spellings of the contract must give the same identifier, since the hash covers the
  // products and not the contract.
  for (const char* contract : {"1-AB", "ctr_1-AB"}) {
    json state = ReadOrFail("korvel_property_products",
                            std::string(R"({"contract_id":")") + contract + "\"}");
    EXPECT_EQ(state["id"], want_id) << contract;
    EXPECT_EQ(state["products"], json::parse(R"([
        {"product_id": "prd_Web_Delivery", "product_name": "Web Delivery"},
        {"product_id": "prd_Download_Delivery", "product_name": "Download <Delivery>"}])"));
  }
  auto sent = api.RequestsTo("GET", "/vobo/v1/products");
  ASSERT_EQ(sent.size(), 2u);
  // Here no ctr_ prefix is added, unlike in korvel_properties, where 1-AB is sent as ctr_1-AB.
  EXPECT_EQ(sent[0].RawQuery, "contractId=1-AB") << "the contract goes as configured";
  EXPECT_EQ(sent[1].RawQuery, "contractId=ctr_1-AB");

  // The same products in another order are another list.
  api.Reply("GET", "/vobo/v1/products", R"({"products":{"items":[
      {"productName":"Download <Delivery>","productId":"prd_Download_Delivery"},
      {"productName":"Web Delivery","productId":"prd_Web_Delivery"}]}})");
  // The products are hashed in the order the API lists them, without sorting.
  EXPECT_NE(ReadOrFail("korvel_property_products", R"({"contract_id":"1-AB"})")["id"], want_id);

  api.Reply("GET", "/vobo/v1/products", R"({"products":{"items":[]}})");
  json none = ReadOrFail("korvel_property_products", R"({"contract_id":"1-AB"})");
  EXPECT_EQ(none["products"], json::array());
  EXPECT_EQ(none["id"], tools::GetSHAString("[]"));
}

TEST_P(DataSources, RuleFormats) {
  api.Reply("GET", "/vobo/v1/rule-formats", testing::Fixture("rule_formats.json"));
  ConfigureOrFail();
  json state = ReadOrFail("korvel_property_rule_formats", "{}");
  // A fixed identifier, independent of the formats listed.
  EXPECT_EQ(state["id"], "rule_format");
  EXPECT_EQ(state["rule_format"], json::parse(R"(["latest", "v2023-01-05", "v2022-10-18"])"));

  api.Reply("GET", "/vobo/v1/rule-formats", R"({"ruleFormats":{"items":[]}})");
  // An empty list is an error here, not an empty result.
  EXPECT_EQ(ReadError("korvel_property_rule_formats", "{}"), "no rule formats found");
}

TEST_P(DataSourcesSettings, LegacyInlineBlockCarriesTheCredentials) {
  api.Reply("GET", "/vobo/v1/rule-formats", testing::Fixture("rule_formats.json"));
  // The credentials go in the legacy property block instead of config. The read that follows shows
  // that they work, as it has to reach the fake API.
  auto diags = Configure(R"({"property":)" + credentials() + "}");
  ASSERT_FALSE(tfp::HasError(diags)) << diagText(diags) << plugin->Stderr();
  EXPECT_EQ(ReadOrFail("korvel_property_rule_formats", "{}")["id"], "rule_format");
  EXPECT_EQ(api.RequestsTo("GET", "/vobo/v1/rule-formats").size(), 1u);
}

TEST_P(DataSourcesSettings, BothInlineBlocksRefused) {
  // The two blocks are identical, so the refusal is about having both and not about conflicting
  // values.
  auto diags = Configure(R"({"property":)" + credentials() + R"(,"config":)" + credentials() + "}");
  EXPECT_EQ(Summaries(diags),
            std::vector<std::string>{"only one inline config section can be defined"});
}

TEST_P(DataSourcesSettings, LegacySectionPicksTheCredentialsFileSection) {
  api.Reply("GET", "/vobo/v1/rule-formats", testing::Fixture("rule_formats.json"));
  char path[] = "/tmp/korvel_property_tavrixrc_XXXXXX";
  // mkstemp writes the final name over the X characters, so path has to be a writable array. The
  // descriptor is closed because the file is written through a stream opened by name.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  {
    // The inner scope closes the stream, and so flushes the file, before Configure has the plugin
    // read it.
    std::ofstream out(path);
    // Only the prod section leads to the fake API. The default section has another address and
    // dummy credentials, so falling back to it would make the read below fail.
    out << "[default]\nhost = 127.0.0.1:1\nclient_token = x\nclient_secret = x\n"
           "access_token = x\n\n[prod]\nhost = "
        << api.Host() << "\nclient_token = " << session::testing::kClientToken
        << "\nclient_secret = " << session::testing::kClientSecret
        << "\naccess_token = " << session::testing::kAccessToken << "\n";
  }
  // The section named other is not in the file, so success means that property_section wins over
  // config_section.
  auto diags = Configure(std::string(R"({"tavrixrc":")") + path +
                         R"(","property_section":"prod","config_section":"other"})");
  // Removed before the assertion, which would leave the test on failure. The read below works
  // without the file, so its contents are needed only while configuring.
  std::remove(path);
  ASSERT_FALSE(tfp::HasError(diags)) << diagText(diags) << plugin->Stderr();
  EXPECT_EQ(ReadOrFail("korvel_property_rule_formats", "{}")["id"], "rule_format");
  EXPECT_EQ(api.RequestsTo("GET", "/vobo/v1/rule-formats").size(), 1u);
}

// Each DataSources test runs once per serving, so its expectations must hold for both unless it
// checks GetParam.
INSTANTIATE_TEST_SUITE_P(Serving, DataSources, korvel::testing::BothServings(),
                         korvel::testing::ServingName);
// A fixture class of its own allows a different parameter list. With the test host as the only
// value, SetUp has started the provider and set plugin before these tests call Configure directly.
INSTANTIATE_TEST_SUITE_P(Serving, DataSourcesSettings, ::testing::Values(Serving::TestHost),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
