// Every operation against a loopback fake API: what goes on the wire, how the answer is read,
// an unexpected status, and a refused request.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "apiclient/pkg/vobo/vobo.h"
#include "base/fmt/fmt.h"
#include "base/log/log.h"

namespace vobo {
namespace {

using session::testing::FakeResponse;
using session::testing::FakeServer;
using session::testing::RecordedRequest;

using Call = std::function<base::error(VOBO&, const base::Context&)>;

// What the recorded request must look like. Cases fill it by position, so the order of the fields
// matters, and trailing fields left out stay empty. An empty query or body is still compared and
// therefore demands that none was sent, while empty headers demand nothing here.
struct Want {
  std::string method;
  std::string path;  // as sent, escapes included
  // Decoded values, compared as a whole map: a parameter missing here fails the case, and one sent
  // without a value has to be listed with an empty string.
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> headers;  // a subset of the request's
  std::string body;                            // the exact bytes; empty: no body
};

// What the fake API answers. Cases fill it by position as status, body and headers, and creating
// operations override the default status with 201.
struct Reply {
  // This default is also what the refusal test runs with, since it sets no reply.
  int status = 200;
  std::string body;
  std::map<std::string, std::string> headers;
};

// One operation with its good call, the request expected on the wire, the canned answer and a bad
// call. The same entry drives all three tests below. Entries are positional, so a new field
// belongs at the end unless every entry is changed, and operations without a check simply stop
// after the reply.
struct OpCase {
  std::string name;
  // Points at the operation's error value, whose text must open the message when the API answers
  // with an unexpected status.
  const base::error* opErr;
  Call call;  // checks what it reads with EXPECTs and returns the operation's error
  Want want;
  Reply reply;
  Call invalid;  // a request the check refuses (none for operations without a check)
  // The whole error text, compared exactly, including the order of the messages and their line
  // breaks.
  std::string invalidText;
};

// Gives each test its own fake server, session and client. A test stores a reply with answer,
// calls the client, then reads what arrived through last or the server's request count.
class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler looks up reply_ for each request instead of capturing a copy, so one server can
    // serve all the cases in turn. It takes the same lock as answer and so sees a reply either
    // before or after a change, not halfway.
    server_ = FakeServer::Start([this](const RecordedRequest&, FakeResponse& out) {
      std::lock_guard<std::mutex> lock(mu_);
      // Set before the body is looked at, so a reply without a body still carries its status.
      out.Status = reply_.status;
      if (!reply_.body.empty()) out.JSON(reply_.body, reply_.status);
      // Applied after the body, so that the reply's own headers have the last word.
      for (const auto& [k, v] : reply_.headers) out.Header.Set(k, v);
    });
    // A fatal failure here leaves SetUp before the server is dereferenced, and GoogleTest then
    // skips the test body.
    ASSERT_NE(server_, nullptr);
    sess_ = session::testing::NewSession(*server_);
    // Prefixes are switched on explicitly because the wire test expects the VOBO-Use-Prefixes
    // header to be "true" on every request.
    client_ = Client(sess_, {WithUsePrefixes(true)});
  }

  // The reply stays in force for all later requests until the next call, so it has to be set
  // before the operation runs.
  void answer(Reply r) {
    std::lock_guard<std::mutex> lock(mu_);
    reply_ = std::move(r);
  }
  // Returns a copy of the newest request, or a blank record when nothing has arrived. A blank
  // record would fail the comparison of method and path rather than crash the test.
  RecordedRequest last() const {
    auto all = server_->Requests();
    return all.empty() ? RecordedRequest{} : all.back();
  }

  std::unique_ptr<FakeServer> server_;
  std::shared_ptr<session::Session> sess_;
  std::shared_ptr<VOBO> client_;
  std::mutex mu_;
  Reply reply_;
};

// Flattens a raw query into one value per key, so that it can be compared with Want::query
// whatever the order of the parameters.
std::map<std::string, std::string> queryOf(const std::string& raw) {
  std::map<std::string, std::string> out;
  const tavrix::Values parsed = tavrix::ParseQuery(raw);
  for (const auto& [k, values] : parsed.All()) {
    // A key without values becomes an empty string, the same as a key sent with an empty value.
    out[k] = values.empty() ? "" : values.front();
    // Marks a repeated key so that it can't pass for a single one: "limit=5&limit=6" gives "5 (and
    // more)", which doesn't equal an expected "5".
    if (values.size() > 1) out[k] += " (and more)";
  }
  return out;
}

// The error answer in compact JSON. Its members and values have to stay in step with problemText,
// which spells out the same object indented.
const char kProblem[] =
    R"({"type":"https://problems.example/internal","title":"Internal Server Error",)"
    R"("detail":"try again","instance":"/i/1","statusCode":500})";

// The text expected for kProblem once it has been read into an Error and printed: the heading,
// then the members in the same order, one to a line and indented by a tab. The operation's own
// text isn't included, the test puts it in front.
std::string problemText() {
  return "API error: \n{\n\t\"type\": \"https://problems.example/internal\",\n\t\"title\": "
         "\"Internal Server Error\",\n\t\"detail\": \"try again\",\n\t\"instance\": "
         "\"/i/1\",\n\t\"statusCode\": 500\n}";
}

// The smallest rule tree that passes the checks, as a rule needs a name. It goes out as
// {"name":"default","options":{}}, so the options object is written even though nothing was set in
// it.
Rules defaultRule() {
  Rules r;
  r.Name = "default";
  return r;
}

// Builds the table anew for each test that asks for it. In an entry the first callable makes a
// good call and the second a refused one. The good call runs against two answers, its own reply
// and the 500 problem, so it has to cope with both.
std::vector<OpCase> cases() {
  std::vector<OpCase> c;
  // Takes no request, so there is nothing to check and the entry ends with the reply.
  c.push_back({
      "GetGroups",
      &ErrGetGroups,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetGroups(ctx);
        // The early return matters in each case: the status test runs this same callable against a
        // 500, where there are no items and the expectations below would fail or throw from at(0).
        if (err) return err;
        EXPECT_EQ(out.AccountName, "Example");
        EXPECT_EQ(out.Groups.Items.at(0).GroupID, "grp_1");
        EXPECT_EQ(out.Groups.Items.at(0).ContractIDs, std::vector<std::string>{"ctr_1"});
        return base::error();
      },
      {"GET", "/vobo/v1/groups"},
      {200, R"({"accountId":"act_1","accountName":"Example","groups":{"items":[)"
            R"({"groupId":"grp_1","groupName":"Top","contractIds":["ctr_1"]}]}})"},
  });
  // Like the groups, this takes no request and has no refused form. The expected query is empty,
  // so a stray parameter would fail the case.
  c.push_back({
      "GetContracts",
      &ErrGetContracts,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetContracts(ctx);
        if (err) return err;
        EXPECT_EQ(out.AccountID, "act_1");
        EXPECT_EQ(out.Contracts.Items.at(0).ContractTypeName, "DIRECT");
        return base::error();
      },
      {"GET", "/vobo/v1/contracts"},
      {200, R"({"accountId":"act_1","contracts":{"items":[{"contractId":"ctr_1",)"
            R"("contractTypeName":"DIRECT"}]}})"},
  });
  // The contract travels as a query parameter, and the refused call leaves it blank. The message
  // is built from the operation's text, "struct validation" and the name of the field as it is in
  // the C++ struct, not as in the query.
  c.push_back({
      "GetProducts",
      &ErrGetProducts,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetProducts(ctx, {.ContractID = "ctr_1"});
        if (err) return err;
        EXPECT_EQ(out.Products.Items.at(0).ProductName, "Web");
        return base::error();
      },
      {"GET", "/vobo/v1/products", {{"contractId", "ctr_1"}}},
      {200, R"({"accountId":"act_1","contractId":"ctr_1","products":{"items":[)"
            R"({"productName":"Web","productId":"prd_Web"}]}})"},
      [](VOBO& v, const base::Context& ctx) { return v.GetProducts(ctx, {}).err; },
      "fetching products: struct validation: ContractID: cannot be blank",
  });
  // Another operation without a request. The formats come back as plain strings, and the test
  // expects them in the order of the answer.
  c.push_back({
      "GetRuleFormats",
      &ErrGetRuleFormats,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetRuleFormats(ctx);
        if (err) return err;
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(out.RuleFormats.Items, (std::vector<std::string>{"latest", "v2023-01-05"}));
        return base::error();
      },
      {"GET", "/vobo/v1/rule-formats"},
      {200, R"({"ruleFormats":{"items":["latest","v2023-01-05"]}})"},
  });
  c.push_back({
      "SearchProperties",
      &ErrSearchProperties,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] =
            v.SearchProperties(ctx, {.Key = SearchKeyPropertyName, .Value = "my <site>"});
        if (err) return err;
        EXPECT_EQ(out.Versions.Items.at(0).PropertyVersion, 3);
        EXPECT_EQ(out.Versions.Items.at(0).PropertyID, "prp_3");
        return base::error();
      },
      {"POST",
       "/vobo/v1/search/find-by-value",
       {},
       {{"Content-Type", "application/json"}},
       R"({"propertyName":"my \u003csite\u003e"})"},
      {200, R"({"versions":{"items":[{"propertyId":"prp_3","propertyVersion":3,)"
            R"("propertyName":"my <site>"}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        // Two problems are reported at once, one to a line: "name" isn't an accepted key, and the
        // value was left out.
        return v.SearchProperties(ctx, {.Key = "name"}).err;
      },
      "searching for properties: struct validation: Key: must be a valid value\n"
      "Value: cannot be blank",
  });
  // Both the contract and the group are required here. The refused call gives the contract alone,
  // so the message names just the group.
  c.push_back({
      "GetProperties",
      &ErrGetProperties,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetProperties(ctx, {.ContractID = "ctr_1", .GroupID = "grp_2"});
        if (err) return err;
        const auto& p = out.Properties.Items.at(0);
        EXPECT_EQ(p.PropertyName, "site");
        // Versions are optional integers: 2 in the answer reads as a value, while null reads as
        // empty and not as 0.
        EXPECT_EQ(p.StagingVersion, std::optional<int>(2));
        EXPECT_FALSE(p.ProductionVersion.has_value());
        return base::error();
      },
      {"GET", "/vobo/v1/properties", {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"properties":{"items":[{"propertyId":"prp_3","propertyName":"site",)"
            R"("latestVersion":4,"stagingVersion":2,"productionVersion":null}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        return v.GetProperties(ctx, {.ContractID = "ctr_1"}).err;
      },
      "fetching properties: struct validation: GroupID: cannot be blank",
  });
  // Contract and group are left blank and must then be missing from the query altogether. The
  // answer wraps the property in a list, and the result offers the entry directly as out.Property.
  c.push_back({
      "GetProperty",
      &ErrGetProperty,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetProperty(ctx, {.PropertyID = "prp_3"});
        if (err) return err;
        EXPECT_EQ(out.ContractID, "ctr_1");
        // Checks for a value first, so an empty optional fails the expectation without being
        // dereferenced.
        EXPECT_TRUE(out.Property.has_value() && out.Property->LatestVersion == 4);
        return base::error();
      },
      {"GET", "/vobo/v1/properties/prp_3"},
      {200, R"({"contractId":"ctr_1","groupId":"grp_2","properties":{"items":[)"
            R"({"propertyId":"prp_3","latestVersion":4}]}})"},
      [](VOBO& v, const base::Context& ctx) { return v.GetProperty(ctx, {}).err; },
      "fetching property: struct validation: PropertyID: cannot be blank",
  });
  // The ids go to the query and the nested Property alone makes up the body. A 201 counts as
  // success here.
  c.push_back({
      "CreateProperty",
      &ErrCreateProperty,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] =
            v.CreateProperty(ctx, {.ContractID = "ctr_1",
                                   .GroupID = "grp_2",
                                   .Property = {.ProductID = "prd_Web", .PropertyName = "site"}});
        if (err) return err;
        // The answer holds no id, just a link. The id is the last segment of its path with the
        // query cut off: "/vobo/v1/properties/prp_173136?contractId=..." gives "prp_173136".
        EXPECT_EQ(out.PropertyID, "prp_173136");
        return base::error();
      },
      {"POST",
       "/vobo/v1/properties",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}},
       {},
       R"({"productId":"prd_Web","propertyName":"site"})"},
      {201, R"({"propertyLink":"/vobo/v1/properties/prp_173136?contractId=ctr_1&groupId=grp_2"})"},
      [](VOBO& v, const base::Context& ctx) { return v.CreateProperty(ctx, {}).err; },
      "creating property: struct validation:\nContractID: cannot be blank\n"
      "GroupID: cannot be blank\nProductID: cannot be blank\nPropertyName: cannot be blank",
  });
  // The property is named in the path and the ids go to the query; no body is sent. The refused
  // call is wholly empty yet reports the property alone, so contract and group aren't required.
  c.push_back({
      "RemoveProperty",
      &ErrRemoveProperty,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.RemoveProperty(
            ctx, {.PropertyID = "prp_3", .ContractID = "ctr_1", .GroupID = "grp_2"});
        if (err) return err;
        EXPECT_EQ(out.Message, "Deletion Successful.");
        return base::error();
      },
      {"DELETE", "/vobo/v1/properties/prp_3", {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"message":"Deletion Successful."})"},
      [](VOBO& v, const base::Context& ctx) { return v.RemoveProperty(ctx, {}).err; },
      "removing property: struct validation: PropertyID: cannot be blank",
  });
  // Limit and offset are integers in the request and decimal text in the query, 5 and 10 becoming
  // "5" and "10".
  c.push_back({
      "GetPropertyVersions",
      &ErrGetPropertyVersions,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetPropertyVersions(ctx, {.PropertyID = "prp_3",
                                                      .ContractID = "ctr_1",
                                                      .GroupID = "grp_2",
                                                      .Limit = 5,
                                                      .Offset = 10});
        if (err) return err;
        EXPECT_EQ(out.Versions.Items.size(), 2u);
        // Looks at the second entry, because the first has no production status in the answer.
        EXPECT_EQ(out.Versions.Items.at(1).ProductionStatus, VersionStatusActive);
        return base::error();
      },
      {"GET",
       "/vobo/v1/properties/prp_3/versions",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}, {"limit", "5"}, {"offset", "10"}}},
      {200, R"({"propertyId":"prp_3","versions":{"items":[{"propertyVersion":2},)"
            R"({"propertyVersion":1,"productionStatus":"ACTIVE"}]}})"},
      [](VOBO& v, const base::Context& ctx) { return v.GetPropertyVersions(ctx, {}).err; },
      "fetching property versions: struct validation: PropertyID: cannot be blank",
  });
  // The group is left out of the call but still expected as an empty "groupId" parameter. That
  // differs from GetProperty, where blank ids are dropped from the query, so the two mustn't be
  // treated alike.
  c.push_back({
      "GetPropertyVersion",
      &ErrGetPropertyVersion,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetPropertyVersion(
            ctx, {.PropertyID = "prp_3", .PropertyVersion = 4, .ContractID = "ctr_1"});
        if (err) return err;
        // The answer carries a list of versions, and the result gives the single entry as
        // out.Version.
        EXPECT_EQ(out.Version.PropertyVersion, 4);
        EXPECT_EQ(out.Version.ProductID, "prd_Web");
        return base::error();
      },
      {"GET", "/vobo/v1/properties/prp_3/versions/4", {{"contractId", "ctr_1"}, {"groupId", ""}}},
      {200, R"({"versions":{"items":[{"propertyVersion":4,"productId":"prd_Web"}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        // An unset version is 0, which the check treats as blank.
        return v.GetPropertyVersion(ctx, {.PropertyID = "prp_3"}).err;
      },
      "fetching property version: struct validation: PropertyVersion: cannot be blank",
  });
  // "latest" stands in the path where a version number would be. Contract and group are blank and
  // are sent with empty values, as in GetPropertyVersion.
  c.push_back({
      "GetLatestVersion",
      &ErrGetLatestVersion,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetLatestVersion(
            ctx, {.PropertyID = "prp_3", .ActivatedOn = ActivationNetworkStaging});
        if (err) return err;
        EXPECT_EQ(out.Version.PropertyVersion, 7);
        return base::error();
      },
      {"GET",
       "/vobo/v1/properties/prp_3/versions/latest",
       {{"activatedOn", "STAGING"}, {"contractId", ""}, {"groupId", ""}}},
      {200, R"({"versions":{"items":[{"propertyVersion":7,"stagingStatus":"ACTIVE"}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        // A network is accepted from a fixed set. "QA" isn't in it, so the message says "must be a
        // valid value" rather than "cannot be blank".
        return v.GetLatestVersion(ctx, {.PropertyID = "prp_3", .ActivatedOn = "QA"}).err;
      },
      "fetching latest property version: struct validation: ActivatedOn: must be a valid value",
  });
  // The nested Version is the body, and with just CreateFromVersion set the body holds that one
  // member.
  c.push_back({
      "CreatePropertyVersion",
      &ErrCreatePropertyVersion,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.CreatePropertyVersion(ctx, {.PropertyID = "prp_3",
                                                        .ContractID = "ctr_1",
                                                        .GroupID = "grp_2",
                                                        .Version = {.CreateFromVersion = 4}});
        if (err) return err;
        // The new version number comes from the link and is turned into an integer:
        // ".../versions/5?contractId=ctr_1" gives 5.
        EXPECT_EQ(out.PropertyVersion, 5);
        return base::error();
      },
      {"POST",
       "/vobo/v1/properties/prp_3/versions",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}},
       {},
       R"({"createFromVersion":4})"},
      {201, R"({"versionLink":"/vobo/v1/properties/prp_3/versions/5?contractId=ctr_1"})"},
      [](VOBO& v, const base::Context& ctx) { return v.CreatePropertyVersion(ctx, {}).err; },
      "creating property version: struct validation:\nPropertyID: cannot be blank\n"
      "CreateFromVersion: cannot be blank",
  });
  // The validateHostnames flag isn't set in the call but must still be sent as "false", next to
  // includeCertStatus as "true". Leaving either out of the query would fail the comparison.
  c.push_back({
      "GetPropertyVersionHostnames",
      &ErrGetHostnames,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetPropertyVersionHostnames(ctx, {.PropertyID = "prp_3",
                                                              .PropertyVersion = 4,
                                                              .ContractID = "ctr_1",
                                                              .GroupID = "grp_2",
                                                              .IncludeCertStatus = true});
        if (err) return err;
        const auto& h = out.Hostnames.Items.at(0);
        EXPECT_EQ(h.CnameType, HostnameCnameTypeEdgeHostname);
        // The certificate status is optional, so its presence is tested before the staging list is
        // read.
        EXPECT_TRUE(h.CertStatus.has_value() && h.CertStatus->Staging.at(0).Status == "PENDING");
        EXPECT_EQ(h.CertStatus->ValidationCname.Target, "acme.example");
        return base::error();
      },
      {"GET",
       "/vobo/v1/properties/prp_3/versions/4/hostnames",
       {{"contractId", "ctr_1"},
        {"groupId", "grp_2"},
        {"validateHostnames", "false"},
        {"includeCertStatus", "true"}}},
      {200, R"({"propertyVersion":4,"hostnames":{"items":[{"cnameType":"EDGE_HOSTNAME",)"
            R"("cnameFrom":"www.example.com","cnameTo":"www.example.com.korveledge.net",)"
            R"("certProvisioningType":"DEFAULT","certStatus":{"validationCname":)"
            R"({"hostname":"_acme.www.example.com","target":"acme.example"},)"
            R"("staging":[{"status":"PENDING"}],"production":[{"status":"PENDING"}]}}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        // The property is given and the version isn't, which shows that the version is checked by
        // itself.
        return v.GetPropertyVersionHostnames(ctx, {.PropertyID = "prp_3"}).err;
      },
      "fetching hostnames: struct validation: PropertyVersion: cannot be blank",
  });
  // The body is a bare JSON array of hostnames, without an object around it. The PropertyID and
  // version go to the path, and the contract and group to the query.
  c.push_back({
      "UpdatePropertyVersionHostnames",
      &ErrUpdateHostnames,
      [](VOBO& v, const base::Context& ctx) {
        UpdatePropertyVersionHostnamesRequest req{
            .PropertyID = "prp_3", .PropertyVersion = 4, .ContractID = "ctr_1", .GroupID = "grp_2"};
        // EdgeHostnameID isn't set on the entry, and the expected body therefore has no such
        // member. The API's answer is what supplies it.
        req.Hostnames.push_back({.CnameType = HostnameCnameTypeEdgeHostname,
                                 .CnameFrom = "www.example.com",
                                 .CnameTo = "www.example.com.korveledge.net",
                                 .CertProvisioningType = "DEFAULT"});
        auto [out, err] = v.UpdatePropertyVersionHostnames(ctx, req);
        if (err) return err;
        EXPECT_EQ(out.Hostnames.Items.at(0).EdgeHostnameID, "ehn_1");
        return base::error();
      },
      {"PUT",
       "/vobo/v1/properties/prp_3/versions/4/hostnames",
       {{"contractId", "ctr_1"},
        {"groupId", "grp_2"},
        {"validateHostnames", "false"},
        {"includeCertStatus", "false"}},
       {},
       R"([{"cnameType":"EDGE_HOSTNAME","cnameFrom":"www.example.com",)"
       R"("cnameTo":"www.example.com.korveledge.net","certProvisioningType":"DEFAULT"}])"},
      {200, R"({"hostnames":{"items":[{"cnameType":"EDGE_HOSTNAME","edgeHostnameId":"ehn_1",)"
            R"("cnameFrom":"www.example.com"}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        // Here the version is present and the property missing, the reverse of the refused call
        // for reading hostnames.
        return v.UpdatePropertyVersionHostnames(ctx, {.PropertyVersion = 4}).err;
      },
      "updating hostnames: struct validation: PropertyID: cannot be blank",
  });
  // The rule format isn't a query parameter: it is built into the Accept header, so "v2023-01-05"
  // asks for "application/vnd.korvel.voborules.v2023-01-05+json". With ValidateRules left false,
  // the query must say validateRules=false.
  c.push_back({
      "GetRuleTree",
      &ErrGetRuleTree,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetRuleTree(ctx, {.PropertyID = "prp_3",
                                              .PropertyVersion = 4,
                                              .ContractID = "ctr_1",
                                              .GroupID = "grp_2",
                                              .ValidateMode = RuleValidateModeFull,
                                              .RuleFormat = "v2023-01-05"});
        if (err) return err;
        EXPECT_EQ(out.Rules.Name, "default");
        EXPECT_EQ(out.Etag, "e-tree");
        // Validation errors arrive with a 200 next to the rules. They are data for the caller to
        // inspect and don't make the call fail.
        EXPECT_EQ(out.Errors.size(), 1u);
        EXPECT_EQ(out.Errors.at(0)->BehaviorName, "origin");
        return base::error();
      },
      {"GET",
       "/vobo/v1/properties/prp_3/versions/4/rules",
       {{"contractId", "ctr_1"},
        {"groupId", "grp_2"},
        {"validateMode", "full"},
        {"validateRules", "false"}},
       {{"Accept", "application/vnd.korvel.voborules.v2023-01-05+json"}}},
      {200, R"({"accountId":"act_1","etag":"e-tree","ruleFormat":"v2023-01-05","rules":)"
            R"({"name":"default"},"errors":[{"type":"t","behaviorName":"origin"}]})"},
      [](VOBO& v, const base::Context& ctx) {
        // Both values are wrong in a different way: the format lacks its leading "v", and "slow"
        // isn't one of the modes. The messages come in the order RuleFormat, then ValidateMode,
        // and not in the order of the initialiser.
        return v
            .GetRuleTree(ctx, {.PropertyID = "prp_3",
                               .PropertyVersion = 4,
                               .ValidateMode = "slow",
                               .RuleFormat = "2023-01-05"})
            .err;
      },
      "fetching rule tree: struct validation: RuleFormat: must be in a valid format\n"
      "ValidateMode: must be a valid value",
  });
  // ValidateRules is true here and must not show up in the query, whereas the false of GetRuleTree
  // is sent. DryRun works the other way round: it is sent here because it is true.
  c.push_back({
      "UpdateRuleTree",
      &ErrUpdateRuleTree,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.UpdateRuleTree(ctx, {.PropertyID = "prp_3",
                                                 .PropertyVersion = 4,
                                                 .ContractID = "ctr_1",
                                                 .DryRun = true,
                                                 .GroupID = "grp_2",
                                                 .ValidateMode = RuleValidateModeFast,
                                                 .ValidateRules = true,
                                                 .Rules = {.Rules = defaultRule()}});
        if (err) return err;
        EXPECT_EQ(out.RuleFormat, "v2023-01-05");
        // Warnings come back with a successful answer, just as errors do when a tree is read.
        EXPECT_EQ(out.Warnings.size(), 1u);
        return base::error();
      },
      {"PUT",
       "/vobo/v1/properties/prp_3/versions/4/rules",
       {{"contractId", "ctr_1"},
        {"groupId", "grp_2"},
        {"validateMode", "fast"},
        {"dryRun", "true"}},
       {{"Content-Type", "application/json"}},
       R"({"rules":{"name":"default","options":{}}})"},
      {200, R"({"ruleFormat":"v2023-01-05","rules":{"name":"default"},"warnings":[{"type":"w"}]})"},
      [](VOBO& v, const base::Context& ctx) { return v.UpdateRuleTree(ctx, {}).err; },
      "updating rule tree: struct validation:\nPropertyID: cannot be blank\n"
      "PropertyVersion: cannot be blank\nName: cannot be blank",
  });
  // Blank contract and group are dropped from the query here, as in GetProperty.
  c.push_back({
      "GetActivations",
      &ErrGetActivations,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetActivations(ctx, {.PropertyID = "prp_3"});
        if (err) return err;
        // Taken from the Retry-After response header and not from the body. The text "30" becomes
        // the integer 30.
        EXPECT_EQ(out.RetryAfter, 30);
        EXPECT_EQ(out.Activations.Items.at(0).Status, ActivationStatusPending);
        return base::error();
      },
      {"GET", "/vobo/v1/properties/prp_3/activations"},
      {200,
       R"({"activations":{"items":[{"activationId":"atv_1","status":"PENDING"}]}})",
       {{"Retry-After", "30"}}},
      [](VOBO& v, const base::Context& ctx) { return v.GetActivations(ctx, {}).err; },
      "fetching activations: struct validation: PropertyID: cannot be blank",
  });
  // Reads one activation by its id, and the single entry of the answer's list becomes
  // out.Activation.
  c.push_back({
      "GetActivation",
      &ErrGetActivation,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetActivation(ctx, {.PropertyID = "prp_3",
                                                .ActivationID = "atv_1",
                                                .ContractID = "ctr_1",
                                                .GroupID = "grp_2"});
        if (err) return err;
        EXPECT_EQ(out.Activation.ActivationID, "atv_1");
        EXPECT_EQ(out.Activation.Network, ActivationNetworkProduction);
        // This reply has no Retry-After header, and the field then stays 0 instead of causing an
        // error.
        EXPECT_EQ(out.RetryAfter, 0);
        return base::error();
      },
      {"GET",
       "/vobo/v1/properties/prp_3/activations/atv_1",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"activations":{"items":[{"activationId":"atv_1","network":"PRODUCTION",)"
            R"("propertyVersion":4}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        // The activation id is what is missing. The blank contract and group of this call aren't
        // reported, so they are optional.
        return v.GetActivation(ctx, {.PropertyID = "prp_3"}).err;
      },
      "fetching activation: struct validation: ActivationID: cannot be blank",
  });
  // ActivationType isn't set by the call, yet the body says "ACTIVATE", so that is what a blank
  // type turns into. A false UseFastFallback is written out as well and isn't dropped. Members of
  // the expected body are in the order they are sent, as the bytes are compared.
  c.push_back({
      "CreateActivation",
      &ErrCreateActivation,
      [](VOBO& v, const base::Context& ctx) {
        CreateActivationRequest req{.PropertyID = "prp_3"};
        req.Activation.Network = ActivationNetworkStaging;
        req.Activation.PropertyVersion = 4;
        req.Activation.NotifyEmails = {"ops@example.com"};
        req.Activation.AcknowledgeAllWarnings = true;
        req.Activation.Note = "first";
        auto [out, err] = v.CreateActivation(ctx, req);
        if (err) return err;
        // The id is the last segment of the link, "atv_9", without the query after it.
        EXPECT_EQ(out.ActivationID, "atv_9");
        return base::error();
      },
      {"POST",
       "/vobo/v1/properties/prp_3/activations",
       {},
       {},
       R"({"activationType":"ACTIVATE","useFastFallback":false,"acknowledgeAllWarnings":true,)"
       R"("propertyVersion":4,"network":"STAGING","note":"first",)"
       R"("notifyEmails":["ops@example.com"]})"},
      {201, R"({"activationLink":"/vobo/v1/properties/prp_3/activations/atv_9?contractId=c"})"},
      [](VOBO& v, const base::Context& ctx) {
        // Gathers five problems in one request. Status is a field of the answer, so setting it is
        // refused with "must be blank". Messages for the nested Activation come first, and
        // PropertyID of the outer request comes last.
        CreateActivationRequest req;
        req.Activation.Network = "QA";
        req.Activation.ActivationType = "RESTART";
        req.Activation.Status = ActivationStatusActive;
        return v.CreateActivation(ctx, req).err;
      },
      "creating activation: struct validation: ActivationType: must be a valid value\n"
      "Network: must be a valid value\nNotifyEmails: cannot be blank\nStatus: must be blank\n"
      "PropertyID: cannot be blank",
  });
  // Both ids are needed in the query. The call refused below has a group and no contract.
  c.push_back({
      "GetCPCodes",
      &ErrGetCPCodes,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetCPCodes(ctx, {.ContractID = "ctr_1", .GroupID = "grp_2"});
        if (err) return err;
        // Reads the second entry, to show that the list is kept in order. The JSON member
        // "cpcodeName" ends up in Name.
        EXPECT_EQ(out.CPCodes.Items.at(1).Name, "images");
        return base::error();
      },
      {"GET", "/vobo/v1/cpcodes", {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"cpcodes":{"items":[{"cpcodeId":"cpc_1","cpcodeName":"site"},)"
            R"({"cpcodeId":"cpc_2","cpcodeName":"images","productIds":["prd_Web"]}]}})"},
      [](VOBO& v, const base::Context& ctx) { return v.GetCPCodes(ctx, {.GroupID = "grp_2"}).err; },
      "fetching CP Codes: struct validation: ContractID: cannot be blank",
  });
  // The single entry of the "cpcodes" list is returned as out.CPCode. The answer has the same
  // shape as the one for the whole list.
  c.push_back({
      "GetCPCode",
      &ErrGetCPCode,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] =
            v.GetCPCode(ctx, {.CPCodeID = "cpc_2", .ContractID = "ctr_1", .GroupID = "grp_2"});
        if (err) return err;
        EXPECT_EQ(out.CPCode.ID, "cpc_2");
        EXPECT_EQ(out.CPCode.ProductIDs, std::vector<std::string>{"prd_Web"});
        return base::error();
      },
      {"GET", "/vobo/v1/cpcodes/cpc_2", {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"cpcodes":{"items":[{"cpcodeId":"cpc_2","cpcodeName":"images",)"
            R"("productIds":["prd_Web"]}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        // Contract and group are filled in, so that the missing CPCodeID is the one thing left to
        // report.
        return v.GetCPCode(ctx, {.ContractID = "ctr_1", .GroupID = "grp_2"}).err;
      },
      "fetching CP Code: struct validation: CPCodeID: cannot be blank",
  });
  // The same split as for a property: ids in the query, the nested CPCode as the body.
  c.push_back({
      "CreateCPCode",
      &ErrCreateCPCode,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] =
            v.CreateCPCode(ctx, {.ContractID = "ctr_1",
                                 .GroupID = "grp_2",
                                 .CPCode = {.ProductID = "prd_Web", .CPCodeName = "images"}});
        if (err) return err;
        // Cut from the link like the other new ids, "/vobo/v1/cpcodes/cpc_77?contractId=..."
        // giving "cpc_77".
        EXPECT_EQ(out.CPCodeID, "cpc_77");
        return base::error();
      },
      {"POST",
       "/vobo/v1/cpcodes",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}},
       {},
       R"({"productId":"prd_Web","cpcodeName":"images"})"},
      {201, R"({"cpcodeLink":"/vobo/v1/cpcodes/cpc_77?contractId=ctr_1&groupId=grp_2"})"},
      [](VOBO& v, const base::Context& ctx) { return v.CreateCPCode(ctx, {}).err; },
      "creating CP Code: struct validation: CPCodeName: cannot be blank\n"
      "ProductID: cannot be blank\nContractID: cannot be blank\nGroupID: cannot be blank",
  });
  // Takes a bare integer instead of a request struct, so there is no check and no refused call.
  // The path begins with "/bryl/v1" and not "/vobo/v1", and the id is a plain number, without the
  // "cpc_" prefix.
  c.push_back({
      "GetCPCodeDetail",
      &ErrGetCPCodeDetail,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetCPCodeDetail(ctx, 123);
        if (err) return err;
        EXPECT_EQ(out.ID, 123);
        EXPECT_TRUE(out.Purgeable);
        // The override is optional, so its presence is tested before the value is read.
        EXPECT_TRUE(out.OverrideTimeZone.has_value() &&
                    out.OverrideTimeZone->TimeZoneValue == "GMT");
        EXPECT_EQ(out.Contracts.at(0).Status, "ongoing");
        return base::error();
      },
      {"GET", "/bryl/v1/cpcodes/123"},
      {200, R"({"cpcodeId":123,"cpcodeName":"images","purgeable":true,"accountId":"act_1",)"
            R"("defaultTimezone":"GMT","overrideTimezone":{"timezoneId":"0",)"
            R"("timezoneValue":"GMT"},"type":"Regular","contracts":[{"contractId":"ctr_1",)"
            R"("status":"ongoing"}],"products":[{"productId":"prd_Web","productName":"Web"}]})"},
  });
  // The number 123 is sent twice, in the path and again in the body as "cpcodeId". Like
  // GetCPCodeDetail, this goes to the "/bryl/v1" path.
  c.push_back({
      "UpdateCPCode",
      &ErrUpdateCPCode,
      [](VOBO& v, const base::Context& ctx) {
        UpdateCPCodeRequest req{.ID = 123, .Name = "renamed", .Purgeable = true};
        req.OverrideTimeZone = CPCodeTimeZone{.TimeZoneID = "0", .TimeZoneValue = "GMT"};
        req.Contracts = {{.ContractID = "ctr_1", .Status = "ongoing"}};
        req.Products = {{.ProductID = "prd_Web", .ProductName = "Web"}};
        auto [out, err] = v.UpdateCPCode(ctx, req);
        if (err) return err;
        EXPECT_EQ(out.Name, "renamed");
        return base::error();
      },
      {"PUT",
       "/bryl/v1/cpcodes/123",
       {},
       {},
       R"({"cpcodeId":123,"cpcodeName":"renamed","purgeable":true,"overrideTimezone":)"
       R"({"timezoneId":"0","timezoneValue":"GMT"},"contracts":[{"contractId":"ctr_1",)"
       R"("status":"ongoing"}],"products":[{"productId":"prd_Web","productName":"Web"}]})"},
      {200, R"({"cpcodeId":123,"cpcodeName":"renamed"})"},
      [](VOBO& v, const base::Context& ctx) {
        // An override that is present but empty is checked for its own fields, which is where the
        // TimeZoneID message comes from. The one blank contract is reported by its index, as
        // Contracts[0], with its messages indented inside braces, while the missing products are
        // reported as a blank list.
        UpdateCPCodeRequest req{.OverrideTimeZone = CPCodeTimeZone{}};
        req.Contracts = {{}};
        return v.UpdateCPCode(ctx, req).err;
      },
      "updating CP Code: struct validation: Contracts[0]: {\n\tContractID: cannot be blank\n}\n"
      "ID: cannot be blank\nName: cannot be blank\nTimeZoneID: cannot be blank\n"
      "Products: cannot be blank",
  });
  // The options become one query parameter joined by commas, so "mapDetails" and "x y" are read
  // back as "mapDetails,x y". The space in the second one checks that the value is escaped on the
  // wire and survives decoding.
  c.push_back({
      "GetEdgeHostnames",
      &ErrGetEdgeHostnames,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetEdgeHostnames(
            ctx, {.ContractID = "ctr_1", .GroupID = "grp_2", .Options = {"mapDetails", "x y"}});
        if (err) return err;
        EXPECT_EQ(out.EdgeHostnames.Items.at(0).Domain, "www.example.com.korveledge.net");
        EXPECT_EQ(out.EdgeHostnames.Items.at(0).UseCases.at(0).UseCaseName, "Download_Mode");
        return base::error();
      },
      {"GET",
       "/vobo/v1/edgehostnames",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}, {"options", "mapDetails,x y"}}},
      {200, R"({"edgeHostnames":{"items":[{"edgeHostnameId":"ehn_1","edgeHostnameDomain":)"
            R"("www.example.com.korveledge.net","useCases":[{"option":"BACKGROUND",)"
            R"("type":"GLOBAL","useCase":"Download_Mode"}]}]}})"},
      [](VOBO& v, const base::Context& ctx) { return v.GetEdgeHostnames(ctx, {}).err; },
      "fetching edge hostnames: struct validation: ContractID: cannot be blank\n"
      "GroupID: cannot be blank",
  });
  // The answer holds a list with one entry, which is given to the caller as out.EdgeHostname.
  c.push_back({
      "GetEdgeHostname",
      &ErrGetEdgeHostname,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetEdgeHostname(
            ctx, {.EdgeHostnameID = "ehn_1", .ContractID = "ctr_1", .GroupID = "grp_2"});
        if (err) return err;
        EXPECT_EQ(out.EdgeHostname.IPVersionBehavior, "IPV6_COMPLIANCE");
        return base::error();
      },
      {"GET", "/vobo/v1/edgehostnames/ehn_1", {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"contractId":"ctr_1","edgeHostnames":{"items":[{"edgeHostnameId":"ehn_1",)"
            R"("ipVersionBehavior":"IPV6_COMPLIANCE"}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        // Contract and group are given, which leaves the blank EdgeHostnameID as the only
        // complaint.
        return v.GetEdgeHostname(ctx, {.ContractID = "ctr_1", .GroupID = "grp_2"}).err;
      },
      "fetching edge hostname: struct validation: EdgeHostnameID: cannot be blank",
  });
  // Contract and group go to the query and the nested EdgeHostname becomes the body. The constants
  // are checked through their wire form: StandardTLSSuffix is sent as "korveledge.net" and
  // IPVersionBehaviorIPv4 as "IPV4".
  c.push_back({
      "CreateEdgeHostname",
      &ErrCreateEdgeHostname,
      [](VOBO& v, const base::Context& ctx) {
        CreateEdgeHostnameRequest req{.ContractID = "ctr_1", .GroupID = "grp_2"};
        req.EdgeHostname = {.ProductID = "prd_Web",
                            .DomainPrefix = "www.example.com",
                            .DomainSuffix = StandardTLSSuffix,
                            .SecureNetwork = SecureNetworkStandardTLS,
                            .IPVersionBehavior = IPVersionBehaviorIPv4,
                            .UseCases = {{.Option = "BACKGROUND",
                                          .Type = UseCaseTypeGlobal,
                                          .UseCaseName = "Download_Mode"}}};
        auto [out, err] = v.CreateEdgeHostname(ctx, req);
        if (err) return err;
        // The id again comes from the end of the link's path, without the query.
        EXPECT_EQ(out.EdgeHostnameID, "ehn_9");
        return base::error();
      },
      {"POST",
       "/vobo/v1/edgehostnames",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}},
       {},
       R"({"productId":"prd_Web","domainPrefix":"www.example.com","domainSuffix":)"
       R"("korveledge.net","secureNetwork":"STANDARD_TLS","ipVersionBehavior":"IPV4",)"
       R"("useCases":[{"option":"BACKGROUND","type":"GLOBAL","useCase":"Download_Mode"}]})"},
      {201, R"({"edgeHostnameLink":"/vobo/v1/edgehostnames/ehn_9?contractId=ctr_1"})"},
      [](VOBO& v, const base::Context& ctx) {
        // SecureNetwork and the use cases are blank too but don't appear among the messages, so
        // they may be left out.
        return v.CreateEdgeHostname(ctx, {.GroupID = "grp_2"}).err;
      },
      "creating edge hostname: struct validation:\nContractID: cannot be blank\n"
      "DomainPrefix: cannot be blank\nDomainSuffix: cannot be blank\n"
      "IPVersionBehavior: cannot be blank\nProductID: cannot be blank",
  });
  // An empty request is refused for the contract alone, so the group is optional, although the
  // good call sends both.
  c.push_back({
      "ListIncludes",
      &ErrListIncludes,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.ListIncludes(ctx, {.ContractID = "ctr_1", .GroupID = "grp_2"});
        if (err) return err;
        const auto& inc = out.Includes.Items.at(0);
        EXPECT_EQ(inc.IncludeType, IncludeTypeMicroServices);
        // The production version is present and the staging version null, the opposite of the
        // GetProperties case, so that both fields are seen in both states.
        EXPECT_EQ(inc.ProductionVersion, std::optional<int>(1));
        EXPECT_FALSE(inc.StagingVersion.has_value());
        return base::error();
      },
      {"GET", "/vobo/v1/includes", {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"includes":{"items":[{"includeId":"inc_1","includeType":"MICROSERVICES",)"
            R"("latestVersion":2,"productionVersion":1,"stagingVersion":null}]}})"},
      [](VOBO& v, const base::Context& ctx) { return v.ListIncludes(ctx, {}).err; },
      "list Includes: struct validation: ContractID: cannot be blank",
  });
  // Unlike ListIncludes, this does require the group: the refused call has the contract and the
  // include and fails on the group alone.
  c.push_back({
      "GetInclude",
      &ErrGetInclude,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] =
            v.GetInclude(ctx, {.ContractID = "ctr_1", .GroupID = "grp_2", .IncludeID = "inc_1"});
        if (err) return err;
        EXPECT_EQ(out.Include.IncludeName, "shared");
        return base::error();
      },
      {"GET", "/vobo/v1/includes/inc_1", {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"includes":{"items":[{"includeId":"inc_1","includeName":"shared"}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        return v.GetInclude(ctx, {.ContractID = "ctr_1", .IncludeID = "inc_1"}).err;
      },
      "get an Include: struct validation: GroupID: cannot be blank",
  });
  // Contract and group are sent in the query and must not be repeated in the body, which holds the
  // remaining four fields.
  c.push_back({
      "CreateInclude",
      &ErrCreateInclude,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.CreateInclude(ctx, {.ContractID = "ctr_1",
                                                .GroupID = "grp_2",
                                                .IncludeName = "shared",
                                                .IncludeType = IncludeTypeCommonSettings,
                                                .ProductID = "prd_Web",
                                                .RuleFormat = "v2023-01-05"});
        if (err) return err;
        EXPECT_EQ(out.IncludeID, "inc_5");
        // The limits are copied from the response headers as text and aren't converted to numbers.
        // The header ending in "-limit" fills the total and the one ending in "-remaining" fills
        // the remainder.
        EXPECT_EQ(out.ResponseHeaders.IncludesLimitTotal, "100");
        EXPECT_EQ(out.ResponseHeaders.IncludesLimitRemaining, "99");
        return base::error();
      },
      {"POST",
       "/vobo/v1/includes",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}},
       {},
       R"({"includeName":"shared","includeType":"COMMON_SETTINGS","productId":"prd_Web",)"
       R"("ruleFormat":"v2023-01-05"})"},
      {201,
       R"({"includeLink":"/vobo/v1/includes/inc_5?contractId=ctr_1&groupId=grp_2"})",
       {{"x-limit-includes-per-contract-limit", "100"},
        {"x-limit-includes-per-contract-remaining", "99"}}},
      [](VOBO& v, const base::Context& ctx) {
        // "SHARED" isn't a known include type. The rule format is missing as well and isn't
        // reported, so it is optional.
        return v
            .CreateInclude(ctx, {.ContractID = "ctr_1",
                                 .GroupID = "grp_2",
                                 .IncludeName = "shared",
                                 .IncludeType = "SHARED",
                                 .ProductID = "prd_Web"})
            .err;
      },
      "create an Include: struct validation: IncludeType: must be a valid value",
  });
  // Works with the include's id alone. Contract and group are blank and so don't appear in the
  // query.
  c.push_back({
      "DeleteInclude",
      &ErrDeleteInclude,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.DeleteInclude(ctx, {.IncludeID = "inc_1"});
        if (err) return err;
        EXPECT_EQ(out.Message, "Deletion Successful.");
        return base::error();
      },
      {"DELETE", "/vobo/v1/includes/inc_1"},
      {200, R"({"message":"Deletion Successful."})"},
      [](VOBO& v, const base::Context& ctx) { return v.DeleteInclude(ctx, {}).err; },
      "delete an Include: struct validation: IncludeID: cannot be blank",
  });
  // Include and version go to the path. Contract and group are required, and the refused call,
  // which lacks both, gets a message for each.
  c.push_back({
      "GetIncludeVersion",
      &ErrGetIncludeVersion,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetIncludeVersion(
            ctx, {.IncludeID = "inc_1", .Version = 2, .ContractID = "ctr_1", .GroupID = "grp_2"});
        if (err) return err;
        EXPECT_EQ(out.IncludeVersion.Version, 2);
        // Both networks are inactive in the answer; the wire value "INACTIVE" has to match the
        // constant exactly.
        EXPECT_EQ(out.IncludeVersion.StagingStatus, VersionStatusInactive);
        return base::error();
      },
      {"GET",
       "/vobo/v1/includes/inc_1/versions/2",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"includeId":"inc_1","versions":{"items":[{"includeVersion":2,)"
            R"("stagingStatus":"INACTIVE","productionStatus":"INACTIVE"}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        return v.GetIncludeVersion(ctx, {.IncludeID = "inc_1", .Version = 2}).err;
      },
      "get an include version: struct validation: ContractID: cannot be blank\n"
      "GroupID: cannot be blank",
  });
  // CreateFromVersion sits directly in the request, not in a nested Version as for a property. It
  // is sent in the body, while IncludeID goes to the path and must not be repeated there.
  c.push_back({
      "CreateIncludeVersion",
      &ErrCreateIncludeVersion,
      [](VOBO& v, const base::Context& ctx) {
        CreateIncludeVersionRequest req;
        req.IncludeID = "inc_1";
        req.CreateFromVersion = 2;
        auto [out, err] = v.CreateIncludeVersion(ctx, req);
        if (err) return err;
        // This link has no query, so the id has to be cut correctly from a path that simply ends:
        // ".../versions/3" gives 3.
        EXPECT_EQ(out.Version, 3);
        return base::error();
      },
      {"POST", "/vobo/v1/includes/inc_1/versions", {}, {}, R"({"createFromVersion":2})"},
      {201, R"({"versionLink":"/vobo/v1/includes/inc_1/versions/3"})"},
      [](VOBO& v, const base::Context& ctx) {
        CreateIncludeVersionRequest req;
        req.IncludeID = "inc_1";
        return v.CreateIncludeVersion(ctx, req).err;
      },
      "create an include version: struct validation: CreateFromVersion: cannot be blank",
  });
  // ValidateRules is true and so absent from the query, as in UpdateRuleTree. "latest" is accepted
  // as a rule format and is placed in the Accept header in the same way as a dated one.
  c.push_back({
      "GetIncludeRuleTree",
      &ErrGetIncludeRuleTree,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.GetIncludeRuleTree(ctx, {.ContractID = "ctr_1",
                                                     .GroupID = "grp_2",
                                                     .IncludeID = "inc_1",
                                                     .IncludeVersion = 2,
                                                     .RuleFormat = "latest",
                                                     .ValidateRules = true});
        if (err) return err;
        EXPECT_EQ(out.IncludeName, "shared");
        EXPECT_EQ(out.Rules.Name, "default");
        return base::error();
      },
      {"GET",
       "/vobo/v1/includes/inc_1/versions/2/rules",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}},
       {{"Accept", "application/vnd.korvel.voborules.latest+json"}}},
      {200, R"({"includeId":"inc_1","includeName":"shared","includeVersion":2,)"
            R"("rules":{"name":"default"}})"},
      [](VOBO& v, const base::Context& ctx) {
        // The month and day are written with one digit each. "v2023-1-5" is refused, while
        // "v2023-01-05" passes for a property's tree.
        return v
            .GetIncludeRuleTree(ctx, {.ContractID = "ctr_1",
                                      .GroupID = "grp_2",
                                      .IncludeID = "inc_1",
                                      .IncludeVersion = 2,
                                      .RuleFormat = "v2023-1-5"})
            .err;
      },
      "fetching include rule tree: struct validation: RuleFormat: must be in a valid format",
  });
  // ValidateRules isn't set, so validateRules=false has to be in the query; the unset dry run and
  // validate mode are left out.
  c.push_back({
      "UpdateIncludeRuleTree",
      &ErrUpdateIncludeRuleTree,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.UpdateIncludeRuleTree(ctx, {.ContractID = "ctr_1",
                                                        .GroupID = "grp_2",
                                                        .IncludeID = "inc_1",
                                                        .IncludeVersion = 2,
                                                        .Rules = {.Rules = defaultRule()}});
        if (err) return err;
        // These four values come from response headers and not from the body. The numbers all
        // differ, so a header copied into the wrong field would be noticed.
        EXPECT_EQ(out.ResponseHeaders.ElementsPerPropertyRemaining, "10");
        EXPECT_EQ(out.ResponseHeaders.ElementsPerPropertyTotal, "20");
        EXPECT_EQ(out.ResponseHeaders.MaxNestedRulesPerIncludeRemaining, "3");
        EXPECT_EQ(out.ResponseHeaders.MaxNestedRulesPerIncludeTotal, "4");
        return base::error();
      },
      {"PUT",
       "/vobo/v1/includes/inc_1/versions/2/rules",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}, {"validateRules", "false"}},
       {{"Content-Type", "application/json"}},
       R"({"rules":{"name":"default","options":{}}})"},
      {200,
       R"({"includeId":"inc_1","rules":{"name":"default"}})",
       {{"x-limit-elements-per-property-remaining", "10"},
        {"x-limit-elements-per-property-limit", "20"},
        {"x-limit-max-nested-rules-per-include-remaining", "3"},
        {"x-limit-max-nested-rules-per-include-limit", "4"}}},
      [](VOBO& v, const base::Context& ctx) {
        // Assigned member by member: GCC 12 at -O3 takes the designated form's defaulted
        // rule tree for uninitialised (-Wmaybe-uninitialized).
        UpdateIncludeRuleTreeRequest req;
        req.ContractID = "ctr_1";
        req.GroupID = "grp_2";
        req.IncludeID = "inc_1";
        req.IncludeVersion = 2;
        req.ValidateMode = "thorough";
        req.Rules.Rules = defaultRule();
        // Adds a child without a name under a root that has one. The check goes down the tree and
        // reports the child by its position, Children[0], with its message indented inside braces.
        req.Rules.Rules.Children.push_back({});
        return v.UpdateIncludeRuleTree(ctx, req).err;
      },
      "updating include rule tree: struct validation: Children[0]: {\n\tName: cannot be "
      "blank\n}\nValidateMode: must be a valid value",
  });
  // Needs just the include's id; the refused call is empty and gets that one message.
  c.push_back({
      "ListIncludeParents",
      &ErrListIncludeParents,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.ListIncludeParents(
            ctx, {.ContractID = "ctr_1", .GroupID = "grp_2", .IncludeID = "inc_1"});
        if (err) return err;
        const auto& p = out.Properties.Items.at(0);
        EXPECT_EQ(p.PropertyName, "site");
        EXPECT_EQ(p.StagingVersion, std::optional<int>(3));
        // The production version is missing from this answer, not null as elsewhere, and has to
        // read as empty all the same.
        EXPECT_FALSE(p.ProductionVersion.has_value());
        return base::error();
      },
      {"GET", "/vobo/v1/includes/inc_1/parents", {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"properties":{"items":[{"propertyId":"prp_3","propertyName":"site",)"
            R"("stagingVersion":3}]}})"},
      [](VOBO& v, const base::Context& ctx) { return v.ListIncludeParents(ctx, {}).err; },
      "list Include Parents: struct validation: IncludeID: cannot be blank",
  });
  // The path is that of a property version, with "includes" after it. The refused call has both
  // path values and fails on the two ids for the query.
  c.push_back({
      "ListReferencedIncludes",
      &ErrListReferencedIncludes,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.ListReferencedIncludes(ctx, {.PropertyID = "prp_3",
                                                         .PropertyVersion = 4,
                                                         .ContractID = "ctr_1",
                                                         .GroupID = "grp_2"});
        if (err) return err;
        EXPECT_EQ(out.Includes.Items.at(0).IncludeID, "inc_1");
        return base::error();
      },
      {"GET",
       "/vobo/v1/properties/prp_3/versions/4/includes",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"includes":{"items":[{"includeId":"inc_1"}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        // Contract and group are both required here, unlike in ListAvailableIncludes below.
        return v.ListReferencedIncludes(ctx, {.PropertyID = "prp_3", .PropertyVersion = 4}).err;
      },
      "fetching referenced includes: struct validation: ContractID: cannot be blank\n"
      "GroupID: cannot be blank",
  });
  // The answer is an object keyed by include id, which the client turns into a list. The entry for
  // "inc_2" has no "id" member, so its IncludeID has to come from the key. The other member,
  // "cloudletSharedPolicy", must not disturb the reading.
  c.push_back({
      "ListAvailableIncludes",
      &ErrListAvailableIncludes,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.ListAvailableIncludes(ctx, {.PropertyID = "prp_3",
                                                        .PropertyVersion = 4,
                                                        .ContractID = "ctr_1",
                                                        .GroupID = "grp_2"});
        if (err) return err;
        std::map<std::string, std::string> names;
        // Collected into a map so that the expectation doesn't depend on the order of the list.
        for (const auto& i : out.AvailableIncludes) names[i.IncludeID] = i.IncludeName;
        EXPECT_EQ(names, (std::map<std::string, std::string>{{"inc_1", "a"}, {"inc_2", "b"}}));
        return base::error();
      },
      {"GET",
       "/vobo/v1/properties/prp_3/versions/4/external-resources",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"include":{"inc_2":{"name":"b"},"inc_1":{"id":"inc_1","name":"a",)"
            R"("includeType":"MICROSERVICES"}},"cloudletSharedPolicy":{}})"},
      [](VOBO& v, const base::Context& ctx) {
        // The group and contract are blank too, but the version is the one field reported.
        return v.ListAvailableIncludes(ctx, {.PropertyID = "prp_3"}).err;
      },
      "fetching available includes: struct validation: PropertyVersion: cannot be blank",
  });
  // The body has members the call didn't set: acknowledgeAllWarnings is sent as false,
  // ignoreHttpErrors as true, and activationType is "ACTIVATE" because of the operation called. A
  // changed default for ignoreHttpErrors would show up here.
  c.push_back({
      "ActivateInclude",
      &ErrActivateInclude,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.ActivateInclude(ctx, {.IncludeID = "inc_1",
                                                  .Version = 2,
                                                  .Network = ActivationNetworkStaging,
                                                  .Note = "go",
                                                  .NotifyEmails = {"ops@example.com"}});
        if (err) return err;
        EXPECT_EQ(out.ActivationID, "atv_2");
        return base::error();
      },
      {"POST",
       "/vobo/v1/includes/inc_1/activations",
       {},
       {},
       R"({"includeVersion":2,"network":"STAGING","note":"go","notifyEmails":)"
       R"(["ops@example.com"],"acknowledgeAllWarnings":false,"ignoreHttpErrors":true,)"
       R"("activationType":"ACTIVATE"})"},
      {201, R"({"activationLink":"/vobo/v1/includes/inc_1/activations/atv_2"})"},
      [](VOBO& v, const base::Context& ctx) { return v.ActivateInclude(ctx, {}).err; },
      "activate include: struct validation: IncludeID: cannot be blank\n"
      "Network: cannot be blank\nNotifyEmails: cannot be blank\nVersion: cannot be blank",
  });
  // Posts to the same path as ActivateInclude and is told apart by "DEACTIVATE" in the body. The
  // note isn't set and is still sent as an empty string.
  c.push_back({
      "DeactivateInclude",
      &ErrDeactivateInclude,
      [](VOBO& v, const base::Context& ctx) {
        DeactivateIncludeRequest req;
        req.IncludeID = "inc_1";
        req.Version = 2;
        req.Network = ActivationNetworkProduction;
        req.NotifyEmails = {"ops@example.com"};
        // Individual warnings can be acknowledged by id. The member appears in the body here but
        // not in the activation above, where the list is empty.
        req.AcknowledgeWarnings = {"msg_1"};
        // Overrides the default of true seen in the activation case, and the body must then carry
        // an explicit false.
        req.IgnoreHTTPErrors = false;
        auto [out, err] = v.DeactivateInclude(ctx, req);
        if (err) return err;
        EXPECT_EQ(out.ActivationID, "atv_3");
        return base::error();
      },
      {"POST",
       "/vobo/v1/includes/inc_1/activations",
       {},
       {},
       R"({"includeVersion":2,"network":"PRODUCTION","note":"","notifyEmails":)"
       R"(["ops@example.com"],"acknowledgeWarnings":["msg_1"],"acknowledgeAllWarnings":false,)"
       R"("ignoreHttpErrors":false,"activationType":"DEACTIVATE"})"},
      {201, R"({"activationLink":"/vobo/v1/includes/inc_1/activations/atv_3"})"},
      [](VOBO& v, const base::Context& ctx) {
        // The version and include are given, leaving an unknown network and the missing list of
        // addresses to be reported.
        DeactivateIncludeRequest req;
        req.IncludeID = "inc_1";
        req.Version = 2;
        req.Network = "QA";
        return v.DeactivateInclude(ctx, req).err;
      },
      "deactivate include: struct validation: Network: must be a valid value\n"
      "NotifyEmails: cannot be blank",
  });
  // Both ids are sent in the query. The call refused below has a group but no contract, so the
  // contract is what it fails on.
  c.push_back({
      "ListIncludeActivations",
      &ErrListIncludeActivations,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] = v.ListIncludeActivations(
            ctx, {.IncludeID = "inc_1", .ContractID = "ctr_1", .GroupID = "grp_2"});
        if (err) return err;
        EXPECT_EQ(out.Activations.Items.at(0).ActivationType, ActivationTypeDeactivate);
        return base::error();
      },
      {"GET",
       "/vobo/v1/includes/inc_1/activations",
       {{"contractId", "ctr_1"}, {"groupId", "grp_2"}}},
      {200, R"({"activations":{"items":[{"activationId":"atv_3","activationType":"DEACTIVATE",)"
            R"("includeVersion":2,"updateDate":"2023-05-30T08:15:00Z"}]}})"},
      [](VOBO& v, const base::Context& ctx) {
        return v.ListIncludeActivations(ctx, {.IncludeID = "inc_1", .GroupID = "grp_2"}).err;
      },
      "list include activations: struct validation: ContractID: cannot be blank",
  });
  // Contract and group aren't given and don't appear in the query. The answer names them at the
  // top level, next to the list whose single entry becomes out.Activation.
  c.push_back({
      "GetIncludeActivation",
      &ErrGetIncludeActivation,
      [](VOBO& v, const base::Context& ctx) {
        auto [out, err] =
            v.GetIncludeActivation(ctx, {.IncludeID = "inc_1", .ActivationID = "atv_2"});
        if (err) return err;
        EXPECT_EQ(out.Activation.Status, ActivationStatusActive);
        EXPECT_EQ(out.ContractID, "ctr_1");
        // The validations are optional and tested for presence first. The percentage arrives as
        // 100.0, and the list of progress items holds an arbitrary object that has to be read
        // without an error.
        EXPECT_TRUE(out.Validations.has_value() &&
                    out.Validations->ValidationSummary.CompletePercent == 100);
        return base::error();
      },
      {"GET", "/vobo/v1/includes/inc_1/activations/atv_2"},
      {200, R"({"contractId":"ctr_1","groupId":"grp_2","activations":{"items":[)"
            R"({"activationId":"atv_2","status":"ACTIVE"}]},"validations":{"validationSummary":)"
            R"({"completePercent":100.0},"validationProgressItemList":[{"a":1}],)"
            R"("network":"STAGING"}})"},
      [](VOBO& v, const base::Context& ctx) {
        return v.GetIncludeActivation(ctx, {.ActivationID = "atv_2"}).err;
      },
      "get include activation: struct validation: IncludeID: cannot be blank",
  });
  return c;
}

// Runs each good call against its own reply and compares the request that the server recorded with
// the expected one.
TEST_F(Fixture, EveryOperationOnTheWire) {
  auto all = cases();
  // Catches an entry dropped from or added to the table by accident. The number has to be changed
  // along with the table.
  EXPECT_EQ(all.size(), 43u);
  for (const auto& c : all) {
    SCOPED_TRACE(c.name);
    // Has to come before the call, as the server answers with whatever reply is stored at that
    // moment.
    answer(c.reply);
    size_t before = server_->Count();
    base::error err = c.call(*client_, base::Background());
    // A fatal check ends the whole test, so the cases after a failing one aren't run. The same
    // goes for the request count below, without which last could return the request of an earlier
    // case.
    ASSERT_EQ(err, nullptr) << base::Text(err);
    // Exactly one more request than before: neither a repeat nor a helper request is allowed.
    ASSERT_EQ(server_->Count(), before + 1);
    RecordedRequest r = last();
    EXPECT_EQ(r.Method, c.want.method);
    EXPECT_EQ(r.Path, c.want.path);
    EXPECT_EQ(queryOf(r.RawQuery), c.want.query);
    EXPECT_EQ(r.Header.Get("VOBO-Use-Prefixes"), "true");
    for (const auto& [name, value] : c.want.headers) EXPECT_EQ(r.Header.Get(name), value) << name;
    // Cases that don't expect a rule format in Accept must not send one, so a format can't leak
    // into operations that have none.
    if (c.want.headers.find("Accept") == c.want.headers.end()) {
      EXPECT_EQ(r.Header.Get("Accept").find("voborules"), std::string::npos);
    }
    EXPECT_EQ(r.Body, c.want.body);
  }
}

// Runs the same good calls against a 500 and checks the error text as well as the record that can
// be taken out of the error.
TEST_F(Fixture, EveryOperationReportsAnUnexpectedStatusWithTheRecord) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    answer({500, kProblem});
    base::error err = c.call(*client_, base::Background());
    ASSERT_NE(err, nullptr);
    // The message is the operation's own text, a colon and a space, then the printed problem.
    EXPECT_EQ(base::Text(err), (*c.opErr)->Text() + ": " + problemText());
    // Finds the Error record inside the wrapped error, so callers can read the status and instance
    // without parsing the text.
    auto record = base::As<Error>(err);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->StatusCode, 500);
    EXPECT_EQ(record->Instance, "/i/1");
    // An API failure must stay distinguishable from a request that was refused locally.
    EXPECT_FALSE(base::Is(err, ErrStructValidation));
  }
}

// Makes the bad calls and checks that they fail before anything is sent. No reply needs to be
// stored, since the server shouldn't be reached.
TEST_F(Fixture, EveryCheckRefusesBeforeSending) {
  for (const auto& c : cases()) {
    // Passes over the four entries without a check: GetGroups, GetContracts, GetRuleFormats and
    // GetCPCodeDetail.
    if (!c.invalid) continue;
    SCOPED_TRACE(c.name);
    size_t before = server_->Count();
    base::error err = c.invalid(*client_, base::Background());
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(base::Text(err), c.invalidText);
    // The text is meant for people; this makes sure that code can recognise a refused request by
    // its error value.
    EXPECT_TRUE(base::Is(err, ErrStructValidation));
    // An unchanged count proves that the check came before the request, and not merely that an
    // error was returned.
    EXPECT_EQ(server_->Count(), before);
  }
}

}  // namespace
}  // namespace vobo
