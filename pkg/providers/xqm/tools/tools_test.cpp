// The conversions that need no resource data, and the identifiers of locations.
#include "pkg/providers/xqm/tools/tools.h"

#include <gtest/gtest.h>

namespace providers::xqm::tools {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;

TEST(Identifiers, FirstPendingChangeOnly) {
  EXPECT_EQ(GetChangeIDFromPendingChanges({}).err, ErrNoPendingChanges);
  auto [id, err] = GetChangeIDFromPendingChanges(
      {{.Location = "/xqm/v2/enrollments/1/changes/10000"}, {.Location = "x"}});
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(id, 10000);
  auto bad = GetChangeIDFromPendingChanges({{.Location = "/xqm/v2/enrollments/1/changes/"}});
  ASSERT_NE(bad.err, nullptr);
  EXPECT_EQ(bad.err->Text(), "strconv.Atoi: parsing \"\": invalid syntax");
  EXPECT_EQ(GetEnrollmentID("/xqm/v2/enrollments/10002").value, 10002);
}

TEST(Challenges, HashedByDomain) {
  Any a(AnyMap{{"domain", "a.example.com"}, {"full_path", "x"}});
  Any b(AnyMap{{"domain", "a.example.com"}, {"full_path", "y"}});
  EXPECT_EQ(HashFromChallengesMap(a), HashFromChallengesMap(b));
  EXPECT_NE(HashFromChallengesMap(a), 0);
  EXPECT_EQ(HashFromChallengesMap(Any(AnyMap{{"full_path", "x"}})), 0);
  EXPECT_EQ(HashFromChallengesMap(Any("a.example.com")), 0);
}

TEST(NetworkConfiguration, BackToItsBlock) {
  api::NetworkConfiguration nc{.Geography = "core", .QuicEnabled = true};
  AnyMap m = NetworkConfigToMap(nc);
  EXPECT_EQ(m.count("client_mutual_authentication"), 0u);
  EXPECT_EQ(m.count("clone_dns_names"), 0u);
  EXPECT_EQ(m.at("geography"), Any("core"));
  EXPECT_EQ(m.at("quic_enabled"), Any(true));

  nc.ClientMutualAuthentication = api::ClientMutualAuthentication{
      .AuthenticationOptions = api::AuthenticationOptions{.SendCAListToClient = true},
      .SetID = "s"};
  nc.DNSNameSettings = api::DNSNameSettings{.CloneDNSNames = true, .DNSNames = {"a"}};
  m = NetworkConfigToMap(nc);
  EXPECT_EQ(m.at("clone_dns_names"), Any(true));
  EXPECT_EQ(m.at("client_mutual_authentication"),
            Any(AnyList{Any(AnyMap{{"set_id", "s"}, {"send_ca_list_to_client", true}})}))
      << "no OCSP flag without its record";
}

TEST(Contacts, FromTheBlock) {
  sdk::schema::Set set(
      sdk::schema::HashAny,
      {Any(AnyMap{{"first_name", "Ada"}, {"country_code", "US"}, {"organization", "Ex"}})});
  auto [c, err] = GetContactInfo(set);
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(c.FirstName, "Ada");
  EXPECT_EQ(c.Country, "US");
  EXPECT_EQ(c.OrganizationName, "Ex");
  EXPECT_EQ(GetContactInfo(sdk::schema::Set()).err->Text(), "contact is of invalid type");
  EXPECT_EQ(GetContactInfo(sdk::schema::Set(sdk::schema::HashString, {Any("x")})).err->Text(),
            "contact is of invalid type");
}

}  // namespace
}  // namespace providers::xqm::tools
