// The sub-provider: its one record and its declarations; a preset client serves every call.
#include "pkg/providers/quorvans/provider.h"

#include <gtest/gtest.h>

#include "pkg/korvel/meta.h"

namespace providers::quorvans {
namespace {

TEST(Subprovider, OneRecordWithItsDeclarations) {
  auto p = Subprovider();
  EXPECT_EQ(Subprovider({WithClient(nullptr)}), p) << "later options are ignored";
  EXPECT_EQ(p->Name(), "quorvans");
  EXPECT_EQ(p->Version(), "v0.0.1");
  EXPECT_TRUE(p->Schema().empty());
  std::vector<std::string> resources, dataSources;
  for (const auto& [name, r] : p->Resources()) resources.push_back(name);
  for (const auto& [name, r] : p->DataSources()) dataSources.push_back(name);
  EXPECT_EQ(resources, (std::vector<std::string>{"korvel_ostrakv", "korvel_ostrakv_group_items",
                                                 "korvel_quorvan", "korvel_quorvans_activation"}));
  EXPECT_EQ(dataSources, (std::vector<std::string>{
                             "korvel_ostrakv_group_items", "korvel_ostrakv_groups",
                             "korvel_quorvan", "korvel_quorvan_activation",
                             "korvel_quorvans_property_rules", "korvel_quorvans_resource_tier"}));
  auto activation = p->Resources().at("korvel_quorvans_activation");
  ASSERT_TRUE(activation->Timeouts.has_value());
  EXPECT_EQ(activation->Timeouts->Default, base::time::Minute * 30);
  EXPECT_EQ(activation->Timeouts->Delete, base::time::Minute * 60);
}

}  // namespace
}  // namespace providers::quorvans
