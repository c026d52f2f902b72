// A user imported with its switches off and its optional texts empty: the first plan is empty
// whether the configuration writes the switches as false or leaves them out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/iam/suite_test.h"

namespace providers::iam::testing {
namespace {

using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using korvel::testing::Value;

class ImportShapes : public IAMSuite {
 protected:
  ImportShapes() : IAMSuite("korvel_iam_user", Kind::Resource) {}
};

TEST_P(ImportShapes, TheFirstPlanAfterAnImportIsEmpty) {
  // The state functions plan normalised texts, and the read stores the platform's e-mail
  // letter case.
  ResourceHarness r(*provider_, "korvel_iam_user", {"email", "phone", "auth_grants_json"});
  const std::string bare =
      R"({"first_name":"Ada","last_name":"Lovelace","email":"ada@example.com","country":"UK",)"
      R"("phone":"6175551234","enable_tfa":false,"auth_grants_json":)"
      R"("[{\"groupId\":3,\"isBlocked\":false,\"roleId\":14}]"})";
  nlohmann::json zeros = nlohmann::json::parse(bare);
  zeros["lock"] = false;
  r.Run({{.name = "made elsewhere", .config = bare}});
  Value imported = r.Run({{.name = "import",
                           .import_id = "F-CO-1",
                           .state = {{"enable_tfa", "false"},
                                     {"lock", "false"},
                                     {"is_locked", "false"},
                                     {"job_title", "<null>"},
                                     {"city", "<null>"},
                                     {"mobile_phone", "<null>"}}}});
  r.ExpectNoChange(imported, r.Config(zeros.dump()), "switches written");
  r.ExpectNoChange(imported, r.Config(bare), "switches left out");
}

INSTANTIATE_TEST_SUITE_P(Serving, ImportShapes, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::iam::testing
