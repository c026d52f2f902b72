// Configuration objects end to end: create, read, update, import and destroy, with the
// identifiers the platform assigns.
#include "pkg/providers/snarv/suite_test.h"

namespace providers::snarv {
namespace {

constexpr char kCategory[] = "korvel_snarv_custom_bot_category";
constexpr char kChallenge[] = "korvel_snarv_challenge_action";
constexpr char kClient[] = "korvel_snarv_custom_client";

// Each test below runs once per serving mode, with the three resource types named here available
// to it.
class ConfigurationObjects : public SnarvSuite<ConfigurationObjects> {
 public:
  static Shared* start(korvel::testing::Serving serving) {
    return StartSuite(serving, {kCategory, kChallenge, kClient});
  }
};

TEST_P(ConfigurationObjects, LifeOfACustomBotCategory) {
  ResourceHarness& r = resource(kCategory);
  auto config = [&](const std::string& doc) {
    // %q quotes the document, since the attribute holds JSON as a string inside the JSON
    // configuration.
    return r.Config(base::Sprintf(R"({"config_id":%d,"custom_bot_category":%q})", configID_, doc));
  };
  const std::string doc = R"({"categoryName":"partners","notes":"first"})";
  auto created = r.Change(r.Null(), config(doc), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // Sent as written, without an identifier.
  EXPECT_EQ(bodyOf("POST", versionPath(1, "custom-bot-categories")), doc);
  const std::string id = Str(created.state, "category_id");
  // The resource identifier joins the configuration and the object with a colon, which is the form
  // the import further down takes.
  EXPECT_EQ(Str(created.state, "id"), base::Sprintf("%d:%s", configID_, id));
  EXPECT_EQ(Str(created.state, "custom_bot_category"), doc);
  // Same members in another order and with other white space: the comparison is by content, so no
  // change is planned.
  r.ExpectNoChange(created.state, config(R"({ "notes": "first", "categoryName": "partners" })"),
                   "reformatted");

  api().Reset();
  // The document carries a made-up categoryId on purpose, to show that the request names the real
  // object while the state keeps the user's text.
  auto updated = r.Change(
      created.state, config(R"({"categoryName":"partners","notes":"second","categoryId":"other"})"),
      "update");
  ASSERT_EQ(Errors(updated.diags), std::vector<std::string>{});
  // The identifier goes back in, replacing what the user wrote under its key.
  EXPECT_EQ(bodyOf("PUT", versionPath(1, "custom-bot-categories/" + id)),
            base::Sprintf(R"({"categoryId":%q,"categoryName":"partners","notes":"second"})", id));
  // The apply answers the text as written, the identifier's member included, and a refresh
  // keeps it while the platform holds the same object.
  EXPECT_EQ(Str(updated.state, "custom_bot_category"),
            R"({"categoryName":"partners","notes":"second","categoryId":"other"})");
  auto refreshed = r.Refresh(updated.state);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  EXPECT_TRUE(refreshed.state == updated.state) << refreshed.state.String();

  // An import stores the platform's object without its identifier, metadata and rule.
  auto imported = r.ImportAndRead(base::Sprintf("%d:%s", configID_, id));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "category_id"), id);
  EXPECT_EQ(Str(imported.state, "custom_bot_category"),
            R"({"categoryName":"partners","notes":"second"})");

  auto removed = r.Remove(updated.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  // The update and the removal both worked on version 1, which was not active and so needed no
  // clone.
  EXPECT_TRUE(fake().List(configID_, 1, "custom-bot-categories").empty());

  // Three parts where the form has two: the import must fail with the expected form in the
  // message, not drop the extra part.
  auto wrongForm = r.ImportAndRead(base::Sprintf("%d:%s:x", configID_, id));
  EXPECT_EQ(Errors(wrongForm.diags),
            std::vector<std::string>{base::Sprintf(
                "ID '%d:%s:x' incorrectly formatted: should be of form 'configID:categoryID'",
                configID_, id)});
}

// Guards against numbers passing through a double. 1000000 could come out as 1e+06, and 2^53 + 1 =
// 9007199254740993 would be rounded to 9007199254740992.
TEST_P(ConfigurationObjects, NumericIdentifiersAndNumbersKeepTheirDigits) {
  ResourceHarness& r = resource(kChallenge);
  auto config = [&](const std::string& doc) {
    return r.Config(base::Sprintf(R"({"config_id":%d,"challenge_action":%q})", configID_, doc));
  };
  auto created = r.Change(r.Null(), config(R"({"actionName":"gate","limit":1})"), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // The platform's number 1000000 as plain digits.
  EXPECT_EQ(Str(created.state, "action_id"), "1000000");
  EXPECT_EQ(Str(created.state, "id"), base::Sprintf("%d:1000000", configID_));

  // An integer above 2^53 reaches the platform as written.
  api().Reset();
  auto updated = r.Change(created.state,
                          config(R"({"actionName":"gate","limit":9007199254740993})"), "update");
  ASSERT_EQ(Errors(updated.diags), std::vector<std::string>{});
  // The identifier is put back as a JSON string, although the platform answered it as a number.
  EXPECT_EQ(bodyOf("PUT", versionPath(1, "response-actions/challenge-actions/1000000")),
            R"({"actionId":"1000000","actionName":"gate","limit":9007199254740993})");

  // Written with white space and nesting: sent compact, in key order, the members' values as
  // written.
  api().Reset();
  auto spaced = r.Change(
      updated.state,
      config(
          "{ \"limit\": 2,\n  \"steps\": [ { \"at\": 1.50 } ],\n  \"actionName\": \"gate <&>\" }"),
      "update written with white space");
  ASSERT_EQ(Errors(spaced.diags), std::vector<std::string>{});
  EXPECT_EQ(
      bodyOf("PUT", versionPath(1, "response-actions/challenge-actions/1000000")),
      R"({"actionId":"1000000","actionName":"gate \u003c\u0026\u003e","limit":2,"steps":[{"at":1.50}]})");
}

// The fake now answers a create without the identifier. createStep must then stop before it sets a
// resource identifier, since "configID:" plus nothing usable could not be read back.
TEST_P(ConfigurationObjects, CreateWithoutAnIdentifierFails) {
  fake().DropCreatedIDs(true);
  for (const char* type : {kChallenge, kClient}) {
    ResourceHarness& r = resource(type);
    // Cuts the common prefix off the type name to get the attribute: "korvel_snarv_custom_client"
    // becomes "custom_client".
    std::string attr = std::string(type).substr(std::string("korvel_snarv_").size());
    // The member that holds the identifier differs by kind, and the error message has to name the
    // right one.
    const char* key = std::string(type) == kClient ? "customClientId" : "actionId";
    auto out = r.Change(
        r.Null(),
        r.Config(base::Sprintf(R"({"config_id":%d,%q:"{\"name\":\"n\"}"})", configID_, attr)),
        type);
    EXPECT_EQ(Errors(out.diags),
              std::vector<std::string>{
                  base::Sprintf("the create answer holds no usable identifier under \"%s\"", key)})
        << type;
    // Either no state is kept, or its identifier must not contain the text of a formatted null
    // value.
    EXPECT_TRUE(out.state.IsNull() || Str(out.state, "id").find("<nil>") == std::string::npos);
  }
}

// With version 1 active on staging, the lookup before the write makes version 2, and the create
// goes there.
TEST_P(ConfigurationObjects, ActiveVersionIsClonedBeforeAWrite) {
  fake().appsec().Activate(configID_, 1, "STAGING");
  ResourceHarness& r = resource(kClient);
  auto created = r.Change(
      r.Null(),
      r.Config(base::Sprintf(R"({"config_id":%d,"custom_client":"{\"customClientName\":\"c\"}"})",
                             configID_)),
      "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // The object must be in the clone alone; finding it in version 1 would mean that an active
  // version was changed.
  EXPECT_EQ(fake().List(configID_, 2, "custom-clients").size(), 1u);
  EXPECT_TRUE(fake().List(configID_, 1, "custom-clients").empty());
  // The read after the create uses the latest version, now 2, and so finds the new object.
  EXPECT_EQ(Str(created.state, "custom_client"), R"({"customClientName":"c"})");
}

// Without this line the TEST_P bodies above would not run at all; it supplies the serving modes
// and their names.
INSTANTIATE_TEST_SUITE_P(Serving, ConfigurationObjects, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::snarv
