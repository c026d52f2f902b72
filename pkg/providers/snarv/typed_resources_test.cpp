// The typed resources end to end: the order of the custom bot categories and the
// recategorization of a defined bot.
#include "pkg/providers/snarv/suite_test.h"

namespace providers::snarv {
namespace {

using korvel::testing::Texts;

constexpr char kSequence[] = "korvel_snarv_custom_bot_category_sequence";
constexpr char kRecategorized[] = "korvel_snarv_recategorized_korvel_defined_bot";

class TypedResources : public SnarvSuite<TypedResources> {
 public:
  static Shared* start(korvel::testing::Serving serving) {
    return StartSuite(serving, {kSequence, kRecategorized}, {kSequence});
  }

 protected:
  Value sequence(const std::vector<std::string>& ids) const {
    std::string list;
    for (const auto& id : ids) {
      if (!list.empty()) list += ',';
      list += base::Sprintf("%q", id);
    }
    return resource(kSequence).Config(
        base::Sprintf(R"({"config_id":%d,"category_ids":[%s]})", configID_, list));
  }
  Value recategorized(const std::string& bot, const std::string& category) const {
    return resource(kRecategorized)
        .Config(base::Sprintf(R"({"config_id":%d,"bot_id":%q,"category_id":%q})", configID_, bot,
                              category));
  }
};

TEST_P(TypedResources, CategoryOrderSetReorderedReadBackAndImported) {
  ResourceHarness& r = resource(kSequence);
  const std::string path = versionPath(1, "custom-bot-category-sequence");
  auto created = r.Change(r.Null(), sequence({"cat-a", "cat-b", "cat-c"}), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  EXPECT_EQ(bodyOf("PUT", path), R"({"sequence":["cat-a","cat-b","cat-c"]})");
  EXPECT_EQ(Str(created.state, "id"), std::to_string(configID_));
  EXPECT_EQ(Texts(created.state, "category_ids"),
            (std::vector<std::string>{"cat-a", "cat-b", "cat-c"}));

  // The same categories in another order are a change, sent in the configured order.
  auto reordered = r.Change(created.state, sequence({"cat-c", "cat-a", "cat-b"}), "reorder");
  ASSERT_EQ(Errors(reordered.diags), std::vector<std::string>{});
  EXPECT_EQ(bodyOf("PUT", path), R"({"sequence":["cat-c","cat-a","cat-b"]})");
  EXPECT_EQ(Str(reordered.state, "id"), std::to_string(configID_));

  // Read back by the data source, in the platform's order.
  auto read = dataSource(kSequence).ReadOK(base::Sprintf(R"({"config_id":%d})", configID_));
  EXPECT_EQ(Texts(read, "category_ids"), (std::vector<std::string>{"cat-c", "cat-a", "cat-b"}));
  EXPECT_EQ(Str(read, "id"), std::to_string(configID_));

  // A change made on the platform shows on refresh, and the configuration puts it back.
  fake().Put(configID_, 1, "custom-bot-category-sequence",
             nlohmann::json{{"sequence", {"cat-b", "cat-c", "cat-a"}}});
  auto refreshed = r.Refresh(reordered.state);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  EXPECT_EQ(Texts(refreshed.state, "category_ids"),
            (std::vector<std::string>{"cat-b", "cat-c", "cat-a"}));
  api().Reset();
  auto restored = r.Change(refreshed.state, sequence({"cat-c", "cat-a", "cat-b"}), "restore");
  ASSERT_EQ(Errors(restored.diags), std::vector<std::string>{});
  EXPECT_EQ(bodyOf("PUT", path), R"({"sequence":["cat-c","cat-a","cat-b"]})");

  // Import by the configuration reads the current order.
  auto imported = r.ImportAndRead(std::to_string(configID_));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "config_id"), std::to_string(configID_));
  EXPECT_EQ(Texts(imported.state, "category_ids"),
            (std::vector<std::string>{"cat-c", "cat-a", "cat-b"}));
  auto bad = r.ImportAndRead("12x");
  ASSERT_EQ(Errors(bad.diags).size(), 1u);
  EXPECT_NE(Errors(bad.diags)[0].find("12x"), std::string::npos) << Errors(bad.diags)[0];

  // Destroy sends nothing and leaves the order as it was.
  api().Reset();
  auto removed = r.Remove(restored.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_EQ(api().Count(), 0u) << korvel::testing::JoinLines(api().Sent());
  EXPECT_EQ(fake().Get(configID_, 1, "custom-bot-category-sequence")["sequence"],
            nlohmann::json({"cat-c", "cat-a", "cat-b"}));
  // Only the test host's plugin writes a log.
  if (GetParam() == korvel::testing::Serving::TestHost) {
    EXPECT_NE(shared_->provider
                  ->StderrWith("Snarv API does not support custom bot category "
                               "sequence deletion - resource will only be removed "
                               "from state")
                  .find("custom bot category sequence deletion"),
              std::string::npos);
  }
}

TEST_P(TypedResources, CategoryOrderRefusals) {
  ResourceHarness& r = resource(kSequence);
  // An empty list counts as missing: nothing is sent.
  auto empty = r.Change(r.Null(), sequence({}), "empty");
  EXPECT_EQ(Errors(empty.diags), std::vector<std::string>{"value not found: category_ids"});
  EXPECT_TRUE(api().RequestsTo("PUT", versionPath(1, "custom-bot-category-sequence")).empty());

  // A version without an order reads as an empty list.
  auto read = dataSource(kSequence).ReadOK(base::Sprintf(R"({"config_id":%d})", configID_));
  EXPECT_EQ(Texts(read, "category_ids"), std::vector<std::string>{});
  auto [summary, detail] = dataSource(kSequence).ReadError(R"({"config_id":0})");
  EXPECT_EQ(summary, "value not found: config_id");
}

TEST_P(TypedResources, RecategorizedBotLife) {
  ResourceHarness& r = resource(kRecategorized);
  const std::string collection = versionPath(1, "recategorized-korvel-defined-bots");
  auto created = r.Change(r.Null(), recategorized("bot-1", "cat-a"), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  EXPECT_EQ(bodyOf("POST", collection), R"({"botId":"bot-1","customBotCategoryId":"cat-a"})");
  EXPECT_EQ(Str(created.state, "id"), base::Sprintf("%d:bot-1", configID_));
  EXPECT_EQ(Str(created.state, "category_id"), "cat-a");

  // A new category is an update in place that names the bot of the identifier.
  auto changed = r.Change(created.state, recategorized("bot-1", "cat-b"), "change category");
  ASSERT_EQ(Errors(changed.diags), std::vector<std::string>{});
  EXPECT_TRUE(changed.replace.empty());
  EXPECT_EQ(bodyOf("PUT", collection + "/bot-1"),
            R"({"botId":"bot-1","customBotCategoryId":"cat-b"})");
  EXPECT_EQ(Str(changed.state, "category_id"), "cat-b");

  // Another bot or configuration is refused at plan time.
  auto moved = r.Change(changed.state, recategorized("bot-2", "cat-b"), "another bot");
  EXPECT_EQ(Errors(moved.diags),
            std::vector<std::string>{"bot_id value bot-2 specified in configuration differs from "
                                     "resource ID's value bot-1"});

  // Import by the joined identifier; malformed identifiers fail before any request.
  auto imported = r.ImportAndRead(base::Sprintf("%d:bot-1", configID_));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "bot_id"), "bot-1");
  EXPECT_EQ(Str(imported.state, "category_id"), "cat-b");
  api().Reset();
  for (const std::string& id : {std::to_string(configID_), base::Sprintf("%d:a:b", configID_)}) {
    auto bad = r.ImportAndRead(id);
    EXPECT_EQ(Errors(bad.diags),
              std::vector<std::string>{base::Sprintf(
                  "ID '%s' incorrectly formatted: should be of form 'configID:botID'", id)});
  }
  auto notNumber = r.ImportAndRead("x:bot-1");
  ASSERT_EQ(Errors(notNumber.diags).size(), 1u);
  EXPECT_EQ(api().Count(), 0u) << korvel::testing::JoinLines(api().Sent());

  // Destroy removes it; a refresh of what is gone fails and keeps the resource.
  auto removed = r.Remove(changed.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_EQ(api().RequestsTo("DELETE", collection + "/bot-1").size(), 1u);
  EXPECT_TRUE(fake().Get(configID_, 1, "recategorized-korvel-defined-bots/bot-1").is_null());
  auto gone = r.Refresh(changed.state);
  ASSERT_EQ(Errors(gone.diags).size(), 1u);
  EXPECT_EQ(Str(gone.state, "id"), base::Sprintf("%d:bot-1", configID_));

  // An answer that names no bot leaves nothing in the state to read back.
  api().Fail("POST", collection, 201, R"({"customBotCategoryId":"cat-a"})", 1);
  auto unnamed = r.Change(r.Null(), recategorized("bot-3", "cat-a"), "create unnamed");
  EXPECT_EQ(
      Errors(unnamed.diags),
      std::vector<std::string>{"the create answer holds no usable identifier under \"botId\""});
  EXPECT_TRUE(unnamed.state.IsNull()) << korvel::testing::JSONOf(unnamed.state);
}

INSTANTIATE_TEST_SUITE_P(Serving, TypedResources, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::snarv
