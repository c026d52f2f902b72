// The lookup data sources over the protocol, in process and through the test host, against a
// loopback fake of the lookup lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/iam/suite_test.h"

namespace providers::iam {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::Errors;
using korvel::testing::JSONOf;
using korvel::testing::Serving;
using korvel::testing::Str;
using korvel::testing::Texts;

// The prefix of the common lookup lists; the grantable roles lie under the roles path, so the test
// writes that path out in full.
const std::string kCommon = "/identity-management/v2/user-admin/common";

// One fixture serves all the lookups: the constructor names a single type, and each read in the
// tests passes the type it wants.
class Lookups : public testing::IAMSuite {
 protected:
  Lookups() : IAMSuite("korvel_iam_countries", Kind::DataSource) {}
};

TEST_P(Lookups, EachListInItsAttributeAndTheTypeAsIdentifier) {
  // The repeated "Billing" shows whether the attribute drops duplicates: three texts go in and two
  // must come out.
  api_->Reply("GET", kCommon + "/contact-types", R"(["Billing","Technical","Billing"])");
  api_->Reply("GET", kCommon + "/countries", R"(["Canada","USA","USA"])");
  api_->Reply("GET", kCommon + "/countries/USA/states", R"(["CA","NY"])");
  // An empty list is a success, so the read must still yield an empty attribute and an identifier.
  api_->Reply("GET", kCommon + "/supported-languages", "[]");
  // 3000000000 is above 2147483647, the largest signed 32-bit number, so a value narrowed on its
  // way to the state would show. The two entries named "x" differ in value to tell which one
  // stays.
  api_->Reply("GET", kCommon + "/timeout-policies",
              R"([{"name":"after 15 minutes","value":900},{"name":"x","value":1},)"
              R"({"name":"x","value":3000000000}])");
  api_->Reply("GET", kCommon + "/timezones",
              R"([{"timezone":"GMT","description":"GMT 0","offset":"0","posix":"GMT"}])");
  // The identifiers arrive as 2 then 1, so any sorting on the way would be visible, and only the
  // second role carries a description.
  api_->Reply("GET", "/identity-management/v2/user-admin/roles/grantable-roles",
              R"([{"grantedRoleId":2,"grantedRoleName":"b"},)"
              R"({"grantedRoleId":1,"grantedRoleName":"a","grantedRoleDescription":"d"}])");

  auto contact = read("korvel_iam_contact_types");
  // Comparing with an empty vector instead of checking a count makes a failure print the error
  // texts, and ASSERT stops the test before the state of a failed read is used.
  ASSERT_EQ(contact.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(contact.state, "id"), "korvel_iam_contact_types");
  EXPECT_EQ(Texts(contact.state, "contact_types"),
            (std::vector<std::string>{"Billing", "Technical"}))
      << "a set holds each text once";

  auto countries = read("korvel_iam_countries");
  ASSERT_EQ(countries.errors(), std::vector<std::string>{});
  EXPECT_EQ(Texts(countries.state, "countries").size(), 2u);

  // The configured country becomes part of the request path, so only "USA" reaches the reply
  // registered above.
  auto states = read("korvel_iam_states", R"({"country":"USA"})");
  ASSERT_EQ(states.errors(), std::vector<std::string>{});
  EXPECT_EQ(Texts(states.state, "states").size(), 2u);
  EXPECT_EQ(Str(states.state, "id"), "korvel_iam_states");

  auto langs = read("korvel_iam_supported_langs");
  ASSERT_EQ(langs.errors(), std::vector<std::string>{});
  EXPECT_EQ(Texts(langs.state, "languages"), std::vector<std::string>{});
  EXPECT_EQ(Str(langs.state, "id"), "korvel_iam_supported_langs");

  auto policies = read("korvel_iam_timeout_policies");
  ASSERT_EQ(policies.errors(), std::vector<std::string>{});
  EXPECT_EQ(JSONOf(policies.state.GetAttr("policies")),
            R"({"after 15 minutes":900,"x":3000000000})")
      << "the later of two policies of one name stays";

  auto zones = read("korvel_iam_timezones");
  ASSERT_EQ(zones.errors(), std::vector<std::string>{});
  EXPECT_EQ(JSONOf(zones.state.GetAttr("timezones")),
            R"([{"description":"GMT 0","offset":"0","posix":"GMT","timezone":"GMT"}])");

  auto roles = read("korvel_iam_grantable_roles");
  ASSERT_EQ(roles.errors(), std::vector<std::string>{});
  // The description missing from role 2 is stored as an empty text, not left out.
  EXPECT_EQ(JSONOf(roles.state.GetAttr("grantable_roles")),
            R"([{"description":"","granted_role_id":2,"name":"b"},)"
            R"({"description":"d","granted_role_id":1,"name":"a"}])")
      << "in the order received";
}

TEST_P(Lookups, FailuresAreOneErrorAndNoIdentifier) {
  api_->Reply("GET", kCommon + "/countries", R"({"title":"Forbidden","detail":"no"})", 403);
  auto refused = read("korvel_iam_countries");
  ASSERT_EQ(refused.errors().size(), 1u);
  // A search with rfind at position 0 is a prefix test: the text must begin with the entry and the
  // opening brace, while the body that follows is left open.
  EXPECT_EQ(refused.errors()[0].rfind("supported countries: API error: \n{", 0), 0u)
      << refused.errors()[0];

  // An empty country is the client's check: nothing is sent.
  api_->Reset();
  auto empty = read("korvel_iam_states", R"({"country":""})");
  EXPECT_EQ(empty.errors(),
            std::vector<std::string>{"list states: struct validation:\ncountry: cannot be blank."});
  // The count covers the states read alone, as the reset comes after the refused countries read,
  // which did send a request.
  EXPECT_EQ(api_->Requests().size(), 0u);
}

// Every TEST_P above runs once for each way of serving that BothServings lists, with ServingName
// supplying the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Serving, Lookups, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::iam
