// The IP/geo firewall operations on the wire, and controls that are absent rather than empty.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

// Checks the firewall read and update through the shared operation table, then tests directly how
// absent and empty controls are encoded and which statuses an update accepts. The canned firewall
// uses "blockedIPNetworkLists" twice, with G1 under the geographic controls and B1 under the IP
// controls, so the nesting tells them apart.
constexpr char kFirewall[] = R"({"block":"blockSpecificIPGeo",)"
                             R"("geoControls":{"blockedIPNetworkLists":{"networkList":["G1"]}},)"
                             R"("ipControls":{"allowedIPNetworkLists":{"networkList":["A1","A2"]},)"
                             R"("blockedIPNetworkLists":{"networkList":["B1"]}}})";

std::vector<OpCase> ipGeoCases() {
  std::vector<OpCase> c;
  // The expected path is only the tail; OnPolicyCase supplies the request's policy identifiers,
  // which is why the request itself is passed as {}.
  c.push_back(OnPolicyCase<GetIPGeoRequest, GetIPGeoResponse>(
      {.name = "GetIPGeo",
       .want = {"GET", "/ip-geo-firewall"},
       .answer = kFirewall,
       .words = "get IPGeo"},
      &APPSEC::GetIPGeo, {}, [](const GetIPGeoResponse& out) {
        EXPECT_EQ(out.Block, "blockSpecificIPGeo");
        // Both optional levels are asserted before the list is read, since either may be absent.
        ASSERT_TRUE(out.GeoControls && out.GeoControls->BlockedIPNetworkLists);
        EXPECT_EQ(out.GeoControls->BlockedIPNetworkLists->NetworkList,
                  std::vector<std::string>{"G1"});
        ASSERT_TRUE(out.IPControls && out.IPControls->AllowedIPNetworkLists);
        EXPECT_EQ(out.IPControls->AllowedIPNetworkLists->NetworkList.size(), 2u);
      }));
  UpdateIPGeoRequest update;
  update.Block = "blockAllTrafficExceptAllowedIPs";
  // Only the allowed list is set. The expected body has neither "geoControls" nor a blocked list,
  // so unset members leave no key behind.
  update.IPControls = IPGeoIPControls{.AllowedIPNetworkLists = IPGeoNetworkLists{{"A1"}}};
  c.push_back(OnPolicyCase<UpdateIPGeoRequest, UpdateIPGeoResponse>(
      {.name = "UpdateIPGeo",
       .want = {"PUT",
                "/ip-geo-firewall",
                {},
                R"({"block":"blockAllTrafficExceptAllowedIPs",)"
                R"("ipControls":{"allowedIPNetworkLists":{"networkList":["A1"]}}})"},
       .statuses = {200, 201},
       .answer = kFirewall,
       .words = "update IPGeo"},
      &APPSEC::UpdateIPGeo, update,
      [](const UpdateIPGeoResponse& out) { EXPECT_TRUE(out.IPControls.has_value()); }));
  return c;
}

INSTANTIATE_TEST_SUITE_P(IPGeo, OperationTest, ::testing::ValuesIn(ipGeoCases()), CaseName);

TEST(IPGeo, AbsentControlsStayAbsent) {
  GetIPGeoResponse out;
  ASSERT_EQ(base::json::Unmarshal(R"({"block":"blockSpecificIPGeo"})", out), nullptr);
  EXPECT_FALSE(out.GeoControls.has_value());
  EXPECT_FALSE(out.IPControls.has_value());
  // Encoding the decoded record again must give the same text, without null or {} in place of the
  // missing controls.
  EXPECT_EQ(base::json::Marshal(out).value, R"({"block":"blockSpecificIPGeo"})");

  // An empty list leaves its key out; the list record itself is still written.
  IPGeoFirewall firewall;
  firewall.GeoControls = IPGeoGeoControls{.BlockedIPNetworkLists = IPGeoNetworkLists{}};
  EXPECT_EQ(base::json::Marshal(firewall).value,
            R"({"block":"","geoControls":{"blockedIPNetworkLists":{}}})");
}

// Block has no omitempty, so even an empty mode is written, while unset controls and the path
// identifiers stay out of the body.
TEST(IPGeo, UpdateSendsTheModeAloneAndRefusesNoContent) {
  Fake l(R"({"block":""})");
  ASSERT_TRUE(l.ok());
  ASSERT_EQ(l.Client().UpdateIPGeo(base::Background(), OnPolicy(UpdateIPGeoRequest{})).err,
            nullptr);
  ASSERT_EQ(l.Sent().size(), 1u);
  EXPECT_EQ(l.Sent()[0].Body, R"({"block":""})");

  // The update accepts 200 and 201 only, so a 204 comes back as a refusal although it is a success
  // code in HTTP.
  l.Answer(204, "");
  auto [out, err] = l.Client().UpdateIPGeo(base::Background(), OnPolicy(UpdateIPGeoRequest{}));
  EXPECT_TRUE(IsRefusal(err, 204));
}

}  // namespace
}  // namespace appsec::testing
