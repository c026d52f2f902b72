// The create of the switch types when the identifying attributes do not reach it (a caller that
// bypasses the schema): the reputation switch goes on and leaves the refusal to the client's
// check; the others stop with the getter's failure before anything is written.
#include <gtest/gtest.h>

#include <string>

#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/testing/fake_waf_tuning.h"
#include "sdk/schema/test_helpers.h"

namespace providers::appsec {
namespace {

using korvel::testing::ProviderHarness;
using korvel::testing::Serving;
using sdk::schema::Any;

TEST(ProtectionSwitches, CreateWithoutThePolicy) {
  // Before the API, so that a call the API still serves after the test never finds it gone.
  testing::FakeSecurityPolicies fake;
  auto api = session::testing::FakeAPI::Start();
  ASSERT_TRUE(api);
  fake.Install(*api);
  testing::FakeAppsec::Config c{.name = "switches"};
  c.versions[1] = {.number = 1};
  const int config = fake.configs.Add(c);
  auto [provider, err] = ProviderHarness::Start(
      {.serving = Serving::InProcess, .api = api.get(), .subproviders = {Subprovider()}});
  ASSERT_EQ(err, nullptr) << base::Text(err);

  struct Case {
    const char* name;
    std::shared_ptr<sdk::schema::Resource> (*make)();
    const char* error;  // the beginning of the one diagnostic
  } cases[] = {
      {"reputation", resourceReputationProtection, "struct validation"},
      {"waf", resourceWAFProtection, "value not found: security_policy_id"},
      {"rate", resourceRateProtection, "value not found: security_policy_id"},
  };
  for (const auto& tc : cases) {
    auto r = tc.make();
    auto [d, d_err] = sdk::schema::TestResourceDataRaw(
        *r, {{"config_id", Any(static_cast<int64_t>(config))}, {"enabled", Any(true)}});
    ASSERT_EQ(d_err, nullptr) << tc.name << ": " << base::Text(d_err);
    api->Reset();
    auto diags = r->CreateContext(base::Background(), d.get(), provider->Meta());
    ASSERT_EQ(diags.size(), 1u) << tc.name;
    EXPECT_TRUE(diags[0].Summary.starts_with(tc.error)) << tc.name << ": " << diags[0].Summary;
    EXPECT_TRUE(api->RequestsMatching("PUT", "/appsec/v1/{rest...}").empty()) << tc.name;
    EXPECT_EQ(d->Id(), "") << tc.name;
  }
}

}  // namespace
}  // namespace providers::appsec
