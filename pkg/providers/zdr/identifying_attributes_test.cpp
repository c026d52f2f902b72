// The attributes an object is addressed by (its domain, its name): changed, they replace the
// object, since the platform writes another name or domain as another object beside the old one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/providers/zdr/suite_test.h"

namespace providers::zdr::testing {
namespace {

using korvel::testing::Errors;
using korvel::testing::JoinLines;

std::string property(const std::string& domain, const std::string& name) {
  return R"({"domain":")" + domain + R"(","name":")" + name +
         R"(","type":"weighted-round-robin","score_aggregation_type":"median",)"
         R"("handout_limit":8,"handout_mode":"normal","traffic_target":[{"datacenter_id":11,)"
         R"("enabled":true,"weight":1,"servers":["1.2.3.4"]}]})";
}

std::string map(const std::string& member, const std::string& members, const std::string& domain,
                const std::string& name) {
  return R"({"domain":")" + domain + R"(","name":")" + name +
         R"(","default_datacenter":[{"datacenter_id":5400,"nickname":"Default Datacenter"}],)"
         R"("assignment":[{"datacenter_id":3131,"nickname":"east",")" +
         member + "\":" + members + "}]}";
}

std::string datacenter(const std::string& domain) {
  return R"({"domain":")" + domain + R"(","nickname":"east","city":"Boston"})";
}

std::string resource(const std::string& domain, const std::string& name) {
  return R"({"domain":")" + domain + R"(","name":")" + name +
         R"(","type":"XML load object via HTTP","aggregation_type":"latest",)"
         R"("resource_instance":[{"datacenter_id":3131,"load_object":"/a",)"
         R"("load_servers":["1.1.1.1"]}]})";
}

struct MoveCase {
  std::string name;
  std::string type;
  std::string kind;  // the API's collection; "" for a datacenter
  std::string before, after;
  std::string forced;    // the attribute whose change replaces
  std::string from, to;  // the object's identifier before and after
};

const std::vector<MoveCase>& moveCases() {
  static const std::string other = "other.zdr.net";
  static const std::string ex = "ex.zdr.net";
  static const std::vector<MoveCase> cases = {
      {"property renamed", "korvel_zdr_property", "properties", property(ex, "p1"),
       property(ex, "p2"), "name", "ex.zdr.net:p1", "ex.zdr.net:p2"},
      {"property moved", "korvel_zdr_property", "properties", property(ex, "p1"),
       property(other, "p1"), "domain", "ex.zdr.net:p1", "other.zdr.net:p1"},
      {"cidr map renamed", "korvel_zdr_cidrmap", "cidr-maps",
       map("blocks", R"(["10.0.0.0/8"])", ex, "m1"), map("blocks", R"(["10.0.0.0/8"])", ex, "m2"),
       "name", "ex.zdr.net:m1", "ex.zdr.net:m2"},
      {"cidr map moved", "korvel_zdr_cidrmap", "cidr-maps",
       map("blocks", R"(["10.0.0.0/8"])", ex, "m1"),
       map("blocks", R"(["10.0.0.0/8"])", other, "m1"), "domain", "ex.zdr.net:m1",
       "other.zdr.net:m1"},
      {"as map renamed", "korvel_zdr_asmap", "as-maps", map("as_numbers", "[12222]", ex, "m1"),
       map("as_numbers", "[12222]", ex, "m2"), "name", "ex.zdr.net:m1", "ex.zdr.net:m2"},
      {"as map moved", "korvel_zdr_asmap", "as-maps", map("as_numbers", "[12222]", ex, "m1"),
       map("as_numbers", "[12222]", other, "m1"), "domain", "ex.zdr.net:m1", "other.zdr.net:m1"},
      {"geographic map renamed", "korvel_zdr_geomap", "geographic-maps",
       map("countries", R"(["US"])", ex, "m1"), map("countries", R"(["US"])", ex, "m2"), "name",
       "ex.zdr.net:m1", "ex.zdr.net:m2"},
      {"geographic map moved", "korvel_zdr_geomap", "geographic-maps",
       map("countries", R"(["US"])", ex, "m1"), map("countries", R"(["US"])", other, "m1"),
       "domain", "ex.zdr.net:m1", "other.zdr.net:m1"},
      {"datacenter moved", "korvel_zdr_datacenter", "", datacenter(ex), datacenter(other), "domain",
       "ex.zdr.net:3131", "other.zdr.net:3132"},
      {"resource renamed", "korvel_zdr_resource", "resources", resource(ex, "load"),
       resource(ex, "load2"), "name", "ex.zdr.net:load", "ex.zdr.net:load2"},
      {"resource moved", "korvel_zdr_resource", "resources", resource(ex, "load"),
       resource(other, "load"), "domain", "ex.zdr.net:load", "other.zdr.net:load"},
  };
  return cases;
}

class IdentifyingAttributes : public ServedSuite {
 protected:
  void SetUp() override {
    ServedSuite::SetUp();
    fake().SeedDomain("ex.zdr.net");
    fake().SeedDomain("other.zdr.net");
  }
  // What the fake holds of the case's kind.
  static std::vector<std::string> held(const MoveCase& c) {
    return c.kind.empty() ? fake().Datacenters() : fake().Names(c.kind);
  }
};

// Terraform's apply of a replacement: the old object destroyed, then the new one created; the
// platform ends with the object once, where the configuration now puts it.
TEST_P(IdentifyingAttributes, ChangedReplacesTheObject) {
  for (const MoveCase& c : moveCases()) {
    SCOPED_TRACE(c.name);
    fake().Reset();
    fake().SeedDomain("ex.zdr.net");
    fake().SeedDomain("other.zdr.net");
    ResourceHarness& r = res(c.type);
    auto created = r.Change(r.Null(), r.Config(c.before), c.name + ": create");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
    ASSERT_EQ(Str(created.state, "id"), c.from);
    ASSERT_EQ(held(c), std::vector<std::string>{c.from});

    api().Reset();
    auto planned = r.Change(created.state, r.Config(c.after), c.name + ": plan");
    EXPECT_EQ(Errors(planned.diags), std::vector<std::string>{});
    EXPECT_EQ(planned.replace, std::vector<std::string>{c.forced});
    EXPECT_EQ(api().Sent(), std::vector<std::string>{}) << "a plan writes nothing";

    auto removed = r.Remove(created.state, c.name + ": destroy the old one");
    ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
    auto replaced = r.Change(r.Null(), r.Config(c.after), c.name + ": create the new one");
    ASSERT_EQ(Errors(replaced.diags), std::vector<std::string>{}) << JoinLines(api().Sent());
    EXPECT_EQ(Str(replaced.state, "id"), c.to);
    EXPECT_EQ(held(c), std::vector<std::string>{c.to});
    r.ExpectNoChange(replaced.state, r.Config(c.after), c.name + ": the next plan");

    // Imported where it now is, it plans nothing either. The import also keeps the platform's
    // false and 0 where the configuration leaves attributes out (ImportZeros judges those):
    // here only the identifying attributes are judged.
    std::vector<std::string> others;
    for (const auto& a : r.block().attributes) {
      if (a.name != "id" && a.name != "domain" && a.name != "name") others.push_back(a.name);
    }
    for (const auto& b : r.block().block_types) others.push_back(b.type_name);
    ResourceHarness judged(r.provider(), c.type, others);
    Value imported = judged.Import(c.to, c.name + ": import");
    EXPECT_EQ(Str(imported, "domain"), Str(replaced.state, "domain"));
    judged.ExpectNoChange(imported, judged.Config(c.after), c.name + ": the plan after the import");
  }
}

// A domain that another resource of the same apply makes is unknown at plan: the plan replaces
// already then, so the final plan with the domain known replaces nothing it did not.
TEST_P(IdentifyingAttributes, DomainUnknownAtPlanReplaces) {
  for (const MoveCase& c : moveCases()) {
    if (c.forced != "domain") continue;
    SCOPED_TRACE(c.name);
    ResourceHarness& r = res(c.type);
    auto created = r.Change(r.Null(), r.Config(c.before), c.name + ": create");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
    const Value after = r.Config(c.after);
    auto out = r.ChangeWithUnknowns(created.state, korvel::testing::WithUnknown(after, {"domain"}),
                                    after, c.name + ": domain unknown at plan");
    EXPECT_EQ(Errors(out.diags), std::vector<std::string>{});
    EXPECT_EQ(out.replace, std::vector<std::string>{"domain"});
    auto removed = r.Remove(created.state, c.name + ": destroy");
    ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Servings, IdentifyingAttributes, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zdr::testing
