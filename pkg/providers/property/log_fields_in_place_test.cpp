// Log field sources read a named record where it is (a rule tree is never copied to be logged)
// and keep a record handed over as a temporary.
#include <gtest/gtest.h>

#include "pkg/providers/property/log_fields.h"

namespace providers::property {
namespace {

TEST(LogFieldsInPlace, NamedRecordsAreReadWhereTheyAre) {
  vobo::UpdateRulesRequest req{.PropertyID = "prp_1", .PropertyVersion = 1};
  auto source = logFields(req);
  req.PropertyID = "prp_2";  // a copy would still say prp_1
  EXPECT_EQ(source->Fields()["property_id"].JSON(), "\"prp_2\"");

  vobo::GetRuleTreeResponse res;
  res.PropertyID = "prp_3";
  auto merged = logFields(req, res);
  res.PropertyVersion = 9;
  auto fields = merged->Fields();
  EXPECT_EQ(fields["property_id"].JSON(), "\"prp_3\"") << "the later source wins";
  EXPECT_EQ(fields["property_version"].JSON(), "9");
}

TEST(LogFieldsInPlace, TemporariesAreKept) {
  auto created = [] {
    vobo::CreatePropertyResponse r;
    r.PropertyID = "prp_10";
    return r;
  };
  auto source = logFields(vobo::GetPropertyRequest{.PropertyID = "prp_9"}, created());
  EXPECT_EQ(source->Fields()["property_id"].JSON(), "\"prp_10\"");
}

}  // namespace
}  // namespace providers::property
