// The provider says that Terraform may skip asking for its schema: a fresh plugin that was never
// asked serves validation, plans and data-source reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "pkg/korvel/testing/harness.h"

namespace providers::property {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::Errors;
using korvel::testing::ProviderHarness;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;

TEST(SchemaOptional, AFreshPluginServesEveryCallWithoutTheSchemaAsked) {
  auto api = session::testing::FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  api->Reply("GET", "/vobo/v1/contracts",
             R"({"accountId":"act_1","contracts":{"items":[)"
             R"({"contractId":"ctr_1-AB","contractTypeName":"DIRECT_CUSTOMER"}]}})");
  auto [provider, err] = ProviderHarness::Start(
      {.serving = Serving::TestHost, .api = api.get(), .schema_from_plugin = false});
  ASSERT_EQ(err, nullptr) << base::Text(err);

  ResourceHarness cp(*provider, "korvel_cp_code");
  const auto config =
      cp.Config(R"({"name":"n","contract_id":"ctr_1-AB","group_id":"grp_2","product_id":"prd_3"})");
  EXPECT_EQ(Errors(cp.Validate(config).diagnostics), std::vector<std::string>{});
  auto planned = cp.Plan(cp.Null(), config, "plan create");
  EXPECT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_FALSE(planned.value.IsNull());

  DataSourceHarness contracts(*provider, "korvel_contracts");
  auto read = contracts.Read("{}");
  EXPECT_EQ(read.errors(), std::vector<std::string>{});
  EXPECT_EQ(korvel::testing::Str(read.state, "id"), "act_1");

  // Asked at last, the schema says the call is optional.
  auto [schema, serr] = provider->plugin()->GetProviderSchema();
  ASSERT_EQ(serr, nullptr) << base::Text(serr);
  EXPECT_TRUE(schema.server_capabilities.get_provider_schema_optional);
}

}  // namespace
}  // namespace providers::property
