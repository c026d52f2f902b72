// The package's identifier, list and number helpers.
#include <gtest/gtest.h>

#include "pkg/providers/zdr/property_blocks.h"
#include "pkg/providers/zdr/provider.h"

namespace providers::zdr {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;

// Pins down the exact results and error texts of four small helpers, each called directly and
// without a server. The identifier cases show a split at the first colon, so a name may itself
// hold colons, while an identifier with a missing half gives an error and two empty strings.
TEST(ZDRConventions, ResourceIdentifiers) {
  struct Case {
    std::string id, domain, name, err;
  };
  for (const Case& c : std::vector<Case>{
           {"ex.zdr.net:www", "ex.zdr.net", "www", ""},
           {"ex.zdr.net:a:b", "ex.zdr.net", "a:b", ""},
           {"ex.zdr.net", "", "", "invalid resource ID: ex.zdr.net"},
           {":www", "", "", "invalid resource ID: :www"},
           {"ex.zdr.net:", "", "", "invalid resource ID: ex.zdr.net:"},
           {"", "", "", "invalid resource ID: "},
       }) {
    auto [ids, err] = parseResourceStringID(c.id);
    EXPECT_EQ(err ? err->Text() : "", c.err) << c.id;
    EXPECT_EQ(ids.first, c.domain) << c.id;
    EXPECT_EQ(ids.second, c.name) << c.id;
  }
}

TEST(ZDRConventions, AttributeNameOfAssignments) {
  auto [both, err] = resolveAttrName(AnyList{AnyMap{{"countries", Any()}, {"blocks", Any()}}});
  EXPECT_EQ(err, nullptr);
  // Both keys are in the map with empty values, and blocks still wins, so a key counts by being
  // there and not by what it holds.
  EXPECT_EQ(both, "blocks");
  EXPECT_EQ(resolveAttrName(AnyList{}).err->Text(), "there are no elements in the list");
  EXPECT_EQ(resolveAttrName(AnyList{AnyMap{{"nickname", Any("x")}}}).err->Text(),
            "there is no attribute matching one of: [blocks, countries, as_numbers]");
}

TEST(ZDRConventions, TimeOutsKeepTheirDigits) {
  // The comparison is exact: a plain cast of 0.1 to float and back gives about 0.100000001, which
  // would fail here.
  EXPECT_EQ(float32Decimal(0.1), 0.1);
  EXPECT_EQ(float32Decimal(0.5), 0.5);
  EXPECT_EQ(float32Decimal(2.5), 2.5);
  EXPECT_EQ(float32Decimal(0.123456789), 0.12345679);
}

TEST(ZDRConventions, DeniedOnlyWhenSaid) {
  EXPECT_FALSE(denied(std::nullopt)) << "an answer without a status is no refusal";
  gtm::ResponseStatus s;
  s.PropagationStatus = "denied";
  EXPECT_FALSE(denied(s));
  s.PropagationStatus = "DENIED";
  EXPECT_TRUE(denied(s));
}

}  // namespace
}  // namespace providers::zdr
