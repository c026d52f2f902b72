/*
 * Checks the shared property helpers against a fake API that records requests and plays back
 * prepared replies, or against values built in place where no request is involved. The lookup
 * tests share a fixture that registers the list replies and then builds the meta from the same
 * fake API. A later Reply for the same method and path takes over from the earlier one, which is
 * how failures and empty results are staged. Several tests also count requests or compare their
 * queries, so an extra call fails them even when the returned value is right.
 */
#include "pkg/providers/property/helpers.h"

#include <gtest/gtest.h>

#include "base/context/context.h"
#include "pkg/korvel/errors.h"
#include "pkg/providers/property/fixtures_test.h"
#include "pkg/providers/property/vobo_errors.h"
#include "sdk/schema/resource_data.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using session::testing::FakeAPI;
using testing::NewMeta;

// GoogleTest builds a new fixture object for each test, so a reply replaced in one test does not
// carry over into the next.
class Lookups : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no lookup is tried against a
    // fake API that did not come up.
    ASSERT_TRUE(api.ok());
    api.Reply("GET", "/vobo/v1/groups", testing::Fixture("groups.json"));
    api.Reply("GET", "/vobo/v1/contracts", testing::Fixture("contracts.json"));
    api.Reply("GET", "/vobo/v1/products", testing::Fixture("products.json"));
    meta = NewMeta(api);
  }
  // Declared before meta, which is built from it: members are destroyed in reverse order, so the
  // fake API outlives the meta.
  FakeAPI api;
  korvel::MetaPtr meta;
  base::Context ctx = base::Background();
};

// The prefix is added unless the identifier already starts with it, and that check respects case:
// "123" becomes "grp_123", "grp_123" stays as it is, and "GRP_123" becomes "grp_GRP_123", which
// matches no group.
TEST_F(Lookups, GetGroupAddsThePrefix) {
  struct Case {
    const char* id;
    const char* found;  // empty: not found
    const char* err;
  } cases[] = {
      {"123", "grp_123", ""},
      {"grp_123", "grp_123", ""},
      {"GRP_123", "", "group not found: grp_GRP_123"},
      {"999", "", "group not found: grp_999"},
  };
  for (const auto& c : cases) {
    auto [group, err] = getGroup(ctx, *meta, c.id);
    // A null error prints as "<nil>", so an empty err in the table stands for success and one
    // comparison serves both outcomes.
    EXPECT_EQ(base::Text(err), *c.err ? c.err : "<nil>") << c.id;
    // A failed lookup has to hand back a group with an empty identifier, because found is empty in
    // those rows.
    EXPECT_EQ(group.GroupID, c.found) << c.id;
    if (err) {
      EXPECT_TRUE(base::Is(err, ErrGroupNotFound)) << c.id;
    }
  }
  // Every lookup lists anew, with prefixed identifiers asked for.
  auto sent = api.RequestsTo("GET", "/vobo/v1/groups");
  // Four cases make four list requests, the two unsuccessful ones included, so getGroup does not
  // share the list that getGroups keeps in the cache.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].Header.Get("VOBO-Use-Prefixes"), "true");
}

// Unlike a group identifier, a contract identifier gets no prefix added: "1-AB" is looked up as
// given, and the error repeats it in that form.
TEST_F(Lookups, GetContractComparesExactly) {
  auto [found, err] = getContract(ctx, *meta, "ctr_2-CD");
  EXPECT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(found.ContractTypeName, "INDIRECT_CUSTOMER");

  auto [none, none_err] = getContract(ctx, *meta, "1-AB");
  EXPECT_EQ(base::Text(none_err), "contract not found: 1-AB");
  EXPECT_TRUE(base::Is(none_err, ErrContractNotFound));
}

TEST_F(Lookups, GetProduct) {
  auto [found, err] = getProduct(ctx, *meta, "prd_Web_Delivery", "ctr_1-AB");
  EXPECT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(found.ProductName, "Web Delivery");
  auto sent = api.RequestsTo("GET", "/vobo/v1/products");
  // Counted before the second lookup below, which would add another request to the same path.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].RawQuery, "contractId=ctr_1-AB");

  auto [none, none_err] = getProduct(ctx, *meta, "Web_Delivery", "ctr_1-AB");
  EXPECT_EQ(base::Text(none_err), "product not found: Web_Delivery");

  // The lookups above are already recorded, so the record is cleared first; otherwise the check
  // for no requests could not speak for this call alone.
  api.Reset();
  auto [_, required] = getProduct(ctx, *meta, "prd_Web_Delivery", "");
  EXPECT_EQ(required, ErrContractIDRequired);
  EXPECT_TRUE(api.Requests().empty()) << "no request without a contract";
}

// Each listing error must satisfy base::Is for its own sentinel and still carry the client's
// details in its text.
TEST_F(Lookups, ListingFailuresWrapTheClientError) {
  // These replies replace the ones registered in SetUp, so the three lookups get status 403
  // instead of a list.
  api.Reply("GET", "/vobo/v1/groups", R"({"type":"t","title":"Forbidden","statusCode":403})", 403);
  api.Reply("GET", "/vobo/v1/contracts", R"({"type":"t","title":"Forbidden","statusCode":403})",
            403);
  api.Reply("GET", "/vobo/v1/products", R"({"type":"t","title":"Forbidden","statusCode":403})",
            403);
  // The lookups run while this table is being initialised, so the replies above must be in place
  // before it.
  struct Case {
    const char* name;
    base::error err;
    base::error want;
  } cases[] = {
      {"groups", getGroup(ctx, *meta, "123").err, ErrFetchingGroups},
      {"contracts", getContract(ctx, *meta, "ctr_1-AB").err, ErrFetchingContracts},
      {"products", getProduct(ctx, *meta, "prd_1", "ctr_1-AB").err, ErrFetchingProduct},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.err, nullptr) << c.name;
    EXPECT_TRUE(base::Is(c.err, c.want)) << c.name;
    // With a start position of 0, rfind can match only at the beginning, so this requires the text
    // to start with the sentinel's text followed by a colon and a space.
    EXPECT_EQ(c.err->Text().rfind(c.want->Text() + ": ", 0), 0u) << c.name << ": " << c.err->Text();
    // The reply has no space after the colon but the expected text does, so the match comes from
    // the client's own rendering of the error and not from the raw body.
    EXPECT_NE(c.err->Text().find("\"statusCode\": 403"), std::string::npos) << c.err->Text();
  }
}

// The lookup takes two requests: a search by name, then a read of the property that the search
// found.
TEST_F(Lookups, FindProperty) {
  api.Reply("POST", "/vobo/v1/search/find-by-value", testing::Fixture("search.json"));
  api.Reply("GET", "/vobo/v1/properties/prp_175780", testing::Fixture("property.json"));
  auto [property, err] = findProperty(ctx, "www.example.com", *meta);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(property.PropertyID, "prp_175780");
  EXPECT_EQ(property.LatestVersion, 4);

  auto search = api.RequestsTo("POST", "/vobo/v1/search/find-by-value");
  ASSERT_EQ(search.size(), 1u);
  EXPECT_EQ(search[0].Body, R"({"propertyName":"www.example.com"})");
  auto get = api.RequestsTo("GET", "/vobo/v1/properties/prp_175780");
  ASSERT_EQ(get.size(), 1u);
  // The caller passes just a name, so the contract and group in this query can come only from the
  // search result.
  EXPECT_EQ(get[0].RawQuery, "contractId=ctr_1-AB&groupId=grp_123");

  // A search that succeeds with no items must become ErrPropertyNotFound carrying the requested
  // name, not an empty property.
  api.Reply("POST", "/vobo/v1/search/find-by-value", R"({"versions":{"items":[]}})");
  auto [_, none] = findProperty(ctx, "missing.example.com", *meta);
  EXPECT_EQ(base::Text(none), "property not found: missing.example.com");
  EXPECT_TRUE(base::Is(none, ErrPropertyNotFound));
}

// Names are matched whole after ignoring case. "production-1" is refused although it starts with a
// known name, and "stg" is refused because it is not one of the listed short forms.
TEST(NetworkAlias, Names) {
  struct Case {
    const char* in;
    const char* want;  // empty: refused
  } cases[] = {
      {"staging", "STAGING"},
      {"Staging", "STAGING"},
      {"STAGE", "STAGING"},
      {"stag", "STAGING"},
      {"s", "STAGING"},
      {"production", "PRODUCTION"},
      {"prod", "PRODUCTION"},
      {"P", "PRODUCTION"},
      {"", ""},
      {"production-1", ""},
      {"stg", ""},
  };
  for (const auto& c : cases) {
    auto [network, err] = NetworkAlias(c.in);
    if (*c.want) {
      EXPECT_EQ(err, nullptr) << c.in;
      EXPECT_EQ(network.value, c.want) << c.in;
    } else {
      EXPECT_EQ(base::Text(err), "network not recognized") << c.in;
    }
  }
}

TEST(FlattenHostnames, CertificateStatusBlock) {
  EXPECT_TRUE(flattenHostnames({}).empty());

  // The three records cover a full certificate status, one with a validation CNAME but no status
  // items, and one where CertStatus is never set.
  std::vector<vobo::Hostname> hostnames(3);
  // Staging has two items here and the expected block holds "PENDING", the first; "OTHER" is
  // dropped, since staging_status is a single text.
  hostnames[0] = {.CnameType = "EDGE_HOSTNAME",
                  .EdgeHostnameID = "ehn_1",
                  .CnameFrom = "www.example.com",
                  .CnameTo = "www.example.com.edgesuite.net",
                  .CertProvisioningType = "DEFAULT",
                  .CertStatus = vobo::CertStatusItem{
                      .ValidationCname = {.Hostname = "_acme.www", .Target = "t.www"},
                      .Staging = {{.Status = "PENDING"}, {.Status = "OTHER"}},
                      .Production = {{.Status = "DEPLOYED"}}}};
  hostnames[1] = {.CnameFrom = "a.example.com",
                  .CertStatus = vobo::CertStatusItem{
                      .ValidationCname = {.Hostname = "_acme.a", .Target = "t.a"}}};
  hostnames[2] = {.CnameFrom = "b.example.com"};

  AnyList got = flattenHostnames(hostnames);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], Any(AnyMap{
                        {"cname_from", "www.example.com"},
                        {"cname_to", "www.example.com.edgesuite.net"},
                        {"cert_provisioning_type", "DEFAULT"},
                        {"edge_hostname_id", "ehn_1"},
                        {"cname_type", "EDGE_HOSTNAME"},
                        {"cert_status", AnyList{Any(AnyMap{{"hostname", "_acme.www"},
                                                           {"target", "t.www"},
                                                           {"staging_status", "PENDING"},
                                                           {"production_status", "DEPLOYED"}})}},
                    }))
      << got[0].String();
  // Without status items the block holds the validation CNAME only.
  EXPECT_EQ(got[1].MapValue().at("cert_status"),
            Any(AnyList{Any(AnyMap{{"hostname", "_acme.a"}, {"target", "t.a"}})}));
  // A hostname without certificate status still gets a block of one element with empty texts, so
  // the key is present for each record.
  EXPECT_EQ(got[2].MapValue().at("cert_status"),
            Any(AnyList{Any(AnyMap{{"hostname", ""}, {"target", ""}})}));
}

// An empty value stays empty instead of turning into a bare prefix, an existing prefix is not
// doubled, and the comparison respects case. The number 5 comes back as "5", without the prefix.
TEST(AddPrefixToState, Texts) {
  auto f = addPrefixToState("prp_");
  EXPECT_EQ(f(Any("")), "");
  EXPECT_EQ(f(Any("123")), "prp_123");
  EXPECT_EQ(f(Any("prp_123")), "prp_123");
  EXPECT_EQ(f(Any("PRP_123")), "prp_PRP_123");
  EXPECT_EQ(f(Any(5)), "5") << "a value of another type does not crash";
}

TEST(RdSetAttrs, StoresAllAndLogsTheFirstFailure) {
  sdk::schema::Resource r;
  r.Schema["name"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Optional = true};
  r.Schema["count"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Optional = true};
  auto d = r.Data();
  auto capture = base::log::NewCapture();
  // rdSetAttrs takes its logger from the context, so the capture has to be placed there to see the
  // entry.
  base::Context ctx = ContextWithLogger(base::Background(), capture.logger);

  EXPECT_EQ(rdSetAttrs(ctx, d.get(), {{"name", Any("x")}, {"count", Any(3)}}), nullptr);
  EXPECT_EQ(d->Get("name"), Any("x"));
  EXPECT_EQ(d->Get("count"), Any(3));
  EXPECT_TRUE(capture.capture->Entries().empty());

  // An attribute missing from the schema is a simple way to make a store fail.
  auto err = rdSetAttrs(ctx, d.get(), {{"undeclared", Any("y")}});
  ASSERT_NE(err, nullptr);
  auto entries = capture.capture->Entries();
  // The size is asserted before entries[0] is read, because an index into an empty list is
  // undefined behaviour.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, base::log::Level::Error);
  EXPECT_EQ(entries[0].message, "could not set \"undeclared\"");
  ASSERT_NE(entries[0].Find("error"), nullptr);
  EXPECT_EQ(entries[0].Find("error")->str(), err->Text());
}

TEST(FindGroupByName, Rules) {
  vobo::GetGroupsResponse groups;
  // The account name is part of the default group's identifier: "acct", a dash and the contract
  // without its prefix, so "ctr_1-AB" leads to "acct-1-AB".
  groups.AccountName = "acct";
  // "shared" appears twice under different contracts, so the name alone does not settle the match.
  // For "3-EF" the first "shared" group is passed over, as its contracts lack "ctr_3-EF", and
  // grp_3 is found.
  groups.Groups.Items = {
      {.GroupID = "grp_1", .GroupName = "shared", .ContractIDs = {"ctr_2-CD", "ctr_1-AB"}},
      {.GroupID = "acct-1-AB", .GroupName = "default group", .ContractIDs = {"ctr_1-AB"}},
      {.GroupID = "grp_3", .GroupName = "shared", .ContractIDs = {"ctr_3-EF"}},
  };
  struct Case {
    const char* name;
    const char* group;
    const char* contract;
    bool is_default;
    const char* found;
    const char* err;
  } cases[] = {
      {"by name and contract with prefix", "shared", "ctr_1-AB", false, "grp_1", ""},
      {"by name and contract without prefix", "shared", "1-AB", false, "grp_1", ""},
      {"second group of the name", "shared", "3-EF", false, "grp_3", ""},
      {"name under another contract only", "default group", "ctr_3-EF", false, "",
       "group does not belong to contract: ctr_3-EF"},
      {"unknown name", "nothing", "ctr_1-AB", false, "",
       "group does not belong to contract: ctr_1-AB"},
      {"no contract", "shared", "", false, "",
       "'contractId' is required for non-default name: shared"},
      {"default without contract", "default", "", true, "grp_1", ""},
      {"default of a contract", "default", "ctr_1-AB", true, "acct-1-AB", ""},
      {"default of another contract", "default", "9-ZZ", true, "",
       "group with id \"acct-9-ZZ\" not found: looking up group with name"},
  };
  for (const auto& c : cases) {
    auto [group, err] = findGroupByName(c.group, c.contract, groups, c.is_default);
    EXPECT_EQ(base::Text(err), *c.err ? c.err : "<nil>") << c.name;
    EXPECT_EQ(group.GroupID, c.found) << c.name;
  }
  // With no groups at all there is no first group to fall back on, so the default lookup reports
  // ErrNoGroupsFound.
  auto [_, none] = findGroupByName("default", "", vobo::GetGroupsResponse{}, true);
  EXPECT_EQ(none, ErrNoGroupsFound);
}

TEST(CachedLists, OneRequestWhileTheEntryLives) {
  FakeAPI api;
  ASSERT_TRUE(api.ok());
  api.Reply("GET", "/vobo/v1/groups", testing::Fixture("groups.json"));
  api.Reply("GET", "/vobo/v1/contracts", testing::Fixture("contracts.json"));
  auto meta = NewMeta(api);
  // Three rounds make six calls, but just the first round may reach the API; the other two are
  // answered from the meta's cache.
  for (int i = 0; i < 3; ++i) {
    auto [groups, err] = getGroups(base::Background(), *meta);
    ASSERT_EQ(err, nullptr) << base::Text(err);
    EXPECT_EQ(groups.Groups.Items.size(), 4u);
    EXPECT_EQ(groups.AccountName, "Example Co");
    auto [contracts, cerr] = getContracts(base::Background(), *meta);
    ASSERT_EQ(cerr, nullptr) << base::Text(cerr);
    EXPECT_EQ(contracts.Contracts.Items.size(), 2u);
  }
  EXPECT_EQ(api.RequestsTo("GET", "/vobo/v1/groups").size(), 1u);
  EXPECT_EQ(api.RequestsTo("GET", "/vobo/v1/contracts").size(), 1u);

  // Switched off, every lookup asks the API.
  auto off = NewMeta(api, base::log::Discard(), /*cache_enabled=*/false);
  for (int i = 0; i < 2; ++i) {
    auto [groups, err] = getGroups(base::Background(), *off);
    ASSERT_EQ(err, nullptr) << base::Text(err);
  }
  // The fake API counts across metas: one request from the cached rounds plus two with the cache
  // off makes three.
  EXPECT_EQ(api.RequestsTo("GET", "/vobo/v1/groups").size(), 3u);

  // API errors come back unchanged and nothing is cached.
  auto fresh = NewMeta(api);
  api.Reply("GET", "/vobo/v1/groups", R"({"type":"t","statusCode":500})", 500);
  // The first meta already holds the groups, yet this call sees the 500 reply, so a cached entry
  // is not shared between these metas.
  auto [_, err] = getGroups(base::Background(), *fresh);
  ASSERT_NE(err, nullptr);
  auto problem = base::As<vobo::Error>(err);
  ASSERT_NE(problem, nullptr) << err->Text();
  EXPECT_EQ(problem->StatusCode, 500);
  api.Reply("GET", "/vobo/v1/groups", testing::Fixture("groups.json"));
  EXPECT_EQ(getGroups(base::Background(), *fresh).err, nullptr);
}

}  // namespace
}  // namespace providers::property
