// An import keeps the false and 0 the platform holds, and null what the platform does not
// report: the first plan after it is empty both for a configuration that writes those values
// (or the empty text) and for one that leaves them out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/zdr/suite_test.h"

namespace providers::zdr::testing {
namespace {

struct ImportZerosCase {
  std::string type;
  std::string id;
  // Writes every optional switch and number as false or 0 (and texts as "").
  std::string zeros;
  // Leaves them out.
  std::string bare;
  // What the import stores, as JSON members of the state (nested ones by JSON pointer).
  std::vector<std::pair<std::string, nlohmann::json>> imported;
  // The attributes the bare configuration leaves out while the state holds the platform's
  // false or 0.
  std::vector<std::string> kept;
  // The configuration the platform's object is made from, where the zeros cannot make it.
  std::string made = "";
  // The attributes the zeros configuration writes as "" while the import, which does not read
  // them, left them null.
  std::vector<std::string> keptNull = {};
};

const std::vector<ImportZerosCase>& importZerosCases() {
  static const std::vector<ImportZerosCase> cases = {
      {.type = "korvel_zdr_datacenter",
       .id = "ex.zdr.net:3131",
       .zeros = R"({"domain":"ex.zdr.net","nickname":"east","cloud_server_host_header_override":)"
                R"(false,"cloud_server_targeting":false,"clone_of":0,"latitude":0,"longitude":0})",
       .bare = R"({"domain":"ex.zdr.net","nickname":"east"})",
       .imported = {{"/cloud_server_host_header_override", false},
                    {"/cloud_server_targeting", false},
                    {"/clone_of", 0},
                    {"/virtual", false},
                    {"/ping_interval", 0},
                    {"/latitude", 0}},
       .kept = {"cloud_server_host_header_override", "cloud_server_targeting", "clone_of",
                "latitude", "longitude"}},
      {.type = "korvel_zdr_resource",
       .id = "ex.zdr.net:load",
       .zeros = R"({"domain":"ex.zdr.net","name":"load","type":"XML load object via HTTP",)"
                R"("aggregation_type":"latest","least_squares_decay":0,"upper_bound":0,)"
                R"("load_imbalance_percentage":0,"max_u_multiplicative_increment":0,)"
                R"("decay_rate":0,"resource_instance":[)"
                R"({"datacenter_id":3131,"use_default_load_object":false,"load_object_port":0},)"
                R"({"datacenter_id":3132,"use_default_load_object":false,"load_object_port":0}]})",
       .bare = R"({"domain":"ex.zdr.net","name":"load","type":"XML load object via HTTP",)"
               R"("aggregation_type":"latest","resource_instance":[)"
               R"({"datacenter_id":3131},{"datacenter_id":3132}]})",
       .imported = {{"/resource_instance/0/use_default_load_object", false},
                    {"/resource_instance/1/use_default_load_object", false},
                    {"/resource_instance/1/load_object_port", 0},
                    {"/upper_bound", 0}},
       .kept = {"least_squares_decay", "upper_bound", "load_imbalance_percentage",
                "max_u_multiplicative_increment", "decay_rate",
                "resource_instance[0].use_default_load_object",
                "resource_instance[0].load_object_port",
                "resource_instance[1].use_default_load_object",
                "resource_instance[1].load_object_port"}},
      // The platform reports neither the contract nor the group of a domain: the import leaves
      // them null, and a plan keeps that null whether the configuration leaves them out or
      // writes their default "" (as -generate-config-out writes `contract = null`), instead of
      // an update that fails for want of a contract.
      {.type = "korvel_zdr_domain",
       .id = "ex.zdr.net",
       .zeros = R"({"name":"ex.zdr.net","type":"weighted","contract":"","group":"",)"
                R"("cname_coalescing_enabled":false,"end_user_mapping_enabled":false,)"
                R"("load_feedback":false,"load_imbalance_percentage":0})",
       .bare = R"({"name":"ex.zdr.net","type":"weighted"})",
       .imported = {{"/contract", nullptr}, {"/group", nullptr}, {"/load_feedback", false}},
       .kept = {"cname_coalescing_enabled", "end_user_mapping_enabled", "load_feedback",
                "load_imbalance_percentage"},
       .made = R"({"name":"ex.zdr.net","type":"weighted","contract":"ctr_1-ABC",)"
               R"("group":"grp_12345"})",
       .keptNull = {"contract", "group"}},
  };
  return cases;
}

class ImportZeros : public Suite {
 protected:
  void SetUp() override {
    Suite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fake().SeedDomain("ex.zdr.net");
  }
};

TEST_P(ImportZeros, TheFirstPlanAfterAnImportIsEmptyForEitherShape) {
  for (const auto& c : importZerosCases()) {
    SCOPED_TRACE(c.type);
    ResourceHarness& r = res(c.type);
    // The platform holds the object with its switches off and its numbers at 0.
    r.Run({{.name = "made elsewhere", .config = c.made.empty() ? c.zeros : c.made}});
    Value imported = r.Run({{.name = "import", .import_id = c.id}});
    auto state = nlohmann::json::parse(korvel::testing::JSONOf(imported));
    for (const auto& [pointer, want] : c.imported) {
      EXPECT_EQ(state.value(nlohmann::json::json_pointer(pointer), nlohmann::json()), want)
          << pointer;
    }
    // Written as "", a null the import left is kept likewise.
    ResourceHarness written(*shared_->provider, c.type, c.keptNull);
    written.ExpectNoChange(imported, written.Config(c.zeros), "zeros written");
    // Left out, the stored false and 0 are kept, as a provider on the legacy type system plans
    // them (the host only warns): those attributes depart, and nothing else.
    ResourceHarness bare(*shared_->provider, c.type, c.kept);
    bare.ExpectNoChange(imported, bare.Config(c.bare), "zeros left out");
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, ImportZeros, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zdr::testing
