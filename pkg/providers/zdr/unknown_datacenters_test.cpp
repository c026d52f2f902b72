// The canonical traffic configuration builds its datacenters in the same apply as the objects
// that name them, so each `datacenter_id` is unknown at plan. The lists that name datacenters
// (a property's targets, a map's assignments, a resource's instances) are judged in any order by
// their suppressors, and still show every block with only its datacenter unknown: on a create,
// when a block with a new datacenter is added, and when datacenters already stored are made
// again. Each final plan agrees with the first, and after each apply the next plan is empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/providers/zdr/suite_test.h"

namespace providers::zdr::testing {
namespace {

using korvel::testing::DiagText;
using korvel::testing::Errors;
using korvel::testing::JSONOf;
using korvel::testing::WithUnknown;

struct ListCase {
  const char* type;
  const char* list;
  std::string head;  // the configuration up to its list
  // One block at a datacenter; blocks with the same tag differ by their datacenter alone.
  std::string (*block)(int datacenter, char tag);
};

void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.type;
}

const std::vector<ListCase>& listCases() {
  static const std::vector<ListCase> all = {
      {"korvel_zdr_property", "traffic_target",
       R"({"domain":"ex.zdr.net","name":"www","type":"weighted-round-robin",)"
       R"("score_aggregation_type":"median","handout_limit":8,"handout_mode":"normal",)",
       [](int dc, char tag) {
         return R"({"datacenter_id":)" + std::to_string(dc) +
                R"(,"enabled":true,"weight":1,"servers":["10.0.0.)" + std::to_string(tag) +
                R"("]})";
       }},
      {"korvel_zdr_geomap", "assignment",
       R"({"domain":"ex.zdr.net","name":"geo1","default_datacenter":[{"datacenter_id":5400,)"
       R"("nickname":"Default Datacenter"}],)",
       [](int dc, char tag) {
         return R"({"datacenter_id":)" + std::to_string(dc) + R"(,"nickname":"dc)" +
                std::string(1, tag) + R"(","countries":["U)" + std::string(1, tag) + R"("]})";
       }},
      {"korvel_zdr_resource", "resource_instance",
       R"({"domain":"ex.zdr.net","name":"load","type":"XML load object via HTTP",)"
       R"("aggregation_type":"latest",)",
       [](int dc, char tag) {
         return R"({"datacenter_id":)" + std::to_string(dc) + R"(,"load_object":"/)" +
                std::string(1, tag) + R"(","load_servers":["10.1.0.)" + std::to_string(tag) +
                R"("]})";
       }},
  };
  return all;
}

Value withoutDatacenter(const Value& block) {
  return block.WithAttr("datacenter_id", Value::Null(sdk::values::Type::Number()));
}

class UnknownDatacenters : public ServedCases<ListCase> {
 protected:
  void SetUp() override {
    ServedCases<ListCase>::SetUp();
    fake().SeedDomain("ex.zdr.net");
    for (int dc = 3131; dc <= 3134; ++dc) fake().SeedDatacenter("ex.zdr.net", dc, "dc");
  }
  ResourceHarness& r() { return res(testCase().type); }
  // The configuration whose list holds a block per (datacenter, tag).
  Value config(const std::vector<std::pair<int, char>>& blocks) {
    std::string list;
    for (const auto& [dc, tag] : blocks) {
      if (!list.empty()) list += ',';
      list += testCase().block(dc, tag);
    }
    return r().Config(testCase().head + "\"" + testCase().list + "\":[" + list + "]}");
  }
  std::vector<std::string> unknownDatacenters(std::vector<int> at) {
    std::vector<std::string> out;
    for (int i : at)
      out.push_back(std::string(testCase().list) + "." + std::to_string(i) + ".datacenter_id");
    return out;
  }
  // The apply of `known` planned first with the datacenters at `at` unknown; the read after it
  // plans nothing. The first plan's list.
  Value applyWithUnknowns(Value& state, const Value& known, const std::vector<int>& at,
                          const std::string& name) {
    auto out =
        r().ChangeWithUnknowns(state, WithUnknown(known, unknownDatacenters(at)), known, name);
    EXPECT_EQ(Errors(out.diags), std::vector<std::string>{}) << name << ": " << DiagText(out.diags);
    if (!Errors(out.diags).empty()) return Value();
    // Nothing to read where the final plan changed nothing.
    if (!(out.state == state)) state = r().Read(out.state, name + ": read");
    r().ExpectNoChange(state, known, name + ": after the apply");
    return out.planned.GetAttr(testCase().list);
  }
};

TEST_P(UnknownDatacenters, EachBlockShowsWithOnlyItsDatacenterUnknown) {
  const char* list = testCase().list;
  Value state = r().Null();
  {
    SCOPED_TRACE("a create");
    const Value known = config({{3131, 'a'}, {3132, 'a'}});
    Value planned = applyWithUnknowns(state, known, {0, 1}, "create");
    EXPECT_EQ(planned, WithUnknown(known, unknownDatacenters({0, 1})).GetAttr(list))
        << JSONOf(planned);
  }
  {
    SCOPED_TRACE("a block added with a new datacenter");
    const Value stored = state.GetAttr(list);
    const Value known = config({{3131, 'a'}, {3132, 'a'}, {3133, 'b'}});
    Value planned = applyWithUnknowns(state, known, {2}, "added");
    ASSERT_EQ(planned.Length(), 3u) << JSONOf(planned);
    EXPECT_EQ(planned.Elements()[0], stored.Elements()[0]);
    EXPECT_EQ(planned.Elements()[1], stored.Elements()[1]);
    EXPECT_EQ(planned.Elements()[2],
              WithUnknown(known, unknownDatacenters({2})).GetAttr(list).Elements()[2]);
  }
  {
    // The two datacenters of the create made again: the same, the same in another order (which
    // the suppressor judges the stored list) or another one.
    const Value stored = state.GetAttr(list);
    for (const auto& dcs :
         std::vector<std::pair<int, int>>{{3131, 3132}, {3132, 3131}, {3134, 3132}}) {
      SCOPED_TRACE("the stored length, datacenters " + std::to_string(dcs.first) + " and " +
                   std::to_string(dcs.second));
      Value from = state;
      const Value known = config({{dcs.first, 'a'}, {dcs.second, 'a'}, {3133, 'b'}});
      Value planned = applyWithUnknowns(from, known, {0, 1}, "made again");
      ASSERT_EQ(planned.Length(), 3u) << JSONOf(planned);
      EXPECT_EQ(planned.Elements()[2], stored.Elements()[2]);
      for (int i : {0, 1}) {
        EXPECT_TRUE(planned.Elements()[i].GetAttr("datacenter_id").IsUnknown());
        EXPECT_EQ(withoutDatacenter(planned.Elements()[i]),
                  withoutDatacenter(stored.Elements()[i]));
      }
      if (dcs.first == 3132) {
        EXPECT_EQ(from, state) << "in another order: nothing changes";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, UnknownDatacenters,
                         ::testing::Combine(korvel::testing::BothServings(),
                                            ::testing::ValuesIn(listCases())),
                         [](const auto& info) {
                           return servedCaseName(info, std::get<1>(info.param).list);
                         });

}  // namespace
}  // namespace providers::zdr::testing
