// The harness on a small product of its own: a resource whose objects live in the fake API's
// store, driven through steps, and the checker's verdict on a resource that departs from its
// plan.
#include "pkg/korvel/testing/harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "apiclient/pkg/session/testing/json.h"
#include "apiclient/pkg/tavrix/http.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"

namespace korvel::testing {
namespace {

using json = nlohmann::json;
using sdk::schema::Any;
using sdk::schema::Schema;
using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;
using session::testing::ObjectStore;

// Serves both as the key in the testkit's resource map and as the type name each ResourceHarness
// is opened with, so the two cannot drift apart.
constexpr char kType[] = "korvel_testkit_item";

// One call of the session; the answer's JSON, or the error as a diagnostic.
sdk::diag::Diagnostics call(const base::Context& ctx, const std::any& m, const std::string& method,
                            const std::string& path, const json& body, json* answer) {
  auto [req, err] = tavrix::NewRequest(ctx, method, path);
  if (err) return sdk::diag::FromErr(err);
  // A null body means a request without one, which is how the GET and DELETE callers pass json().
  if (!body.is_null()) req.Body = body.dump();
  auto [resp, exec_err] = Meta(m)->Session()->Exec(req);
  if (exec_err) return sdk::diag::FromErr(exec_err);
  // A 404 is no error here: the answer becomes null and the diagnostics stay empty. ReadContext
  // turns that into a dropped object, and a delete of something already gone succeeds.
  if (resp->StatusCode == 404) {
    *answer = json();
    return {};
  }
  // The text carries the status into the diagnostic, so a canned 500 surfaces as "status 500",
  // which the refused create step matches.
  if (resp->StatusCode >= 300) {
    return {sdk::diag::NewError("status " + std::to_string(resp->StatusCode))};
  }
  *answer = json::parse(resp->Body, nullptr, false);
  return {};
}

// Writes the platform's answer, not the configured values, into the resource data. A name the
// platform altered therefore reaches the state altered, which is what lets the checker see a
// departure from the plan.
sdk::diag::Diagnostics store(sdk::schema::ResourceData* d, const json& item) {
  d->SetId(item.value("id", ""));
  if (auto e = ::tf::SetAttrs(
          d, {{"name", Any(item.value("name", ""))}, {"label", Any(item.value("label", ""))}})) {
    return sdk::diag::FromErr(e);
  }
  return {};
}

// Names starting "loud:" are stored in capitals: an apply that departs from its plan.
std::string stored(const std::string& name) {
  if (!name.starts_with("loud:")) return name;
  std::string out = name;
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF, which a plain char can hold. The prefix is raised too, so "loud:x" becomes
  // "LOUD:X".
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Builds the resource from four callbacks that all go through call(). Create, read and update
// finish in store(), so the state after each comes from the platform's answer.
std::shared_ptr<sdk::schema::Resource> item() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  // Computed, since the platform makes the label and the configuration never sets it.
  r->Schema["label"] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  r->CreateContext = [](const base::Context& ctx, sdk::schema::ResourceData* d,
                        const std::any& m) -> sdk::diag::Diagnostics {
    json answer;
    auto name = ::tf::GetStringValue("name", d).value;
    if (auto diags = call(ctx, m, "POST", "/testkit/v1/items", json{{"name", name}}, &answer);
        !diags.empty()) {
      return diags;
    }
    return store(d, answer);
  };
  r->ReadContext = [](const base::Context& ctx, sdk::schema::ResourceData* d,
                      const std::any& m) -> sdk::diag::Diagnostics {
    json answer;
    if (auto diags = call(ctx, m, "GET", "/testkit/v1/items/" + d->Id(), json(), &answer);
        !diags.empty()) {
      return diags;
    }
    // Null is how call() reports a 404. Clearing the ID tells the SDK that the object no longer
    // exists, so it leaves the state instead of failing the read.
    if (answer.is_null()) {
      d->SetId("");
      return {};
    }
    return store(d, answer);
  };
  r->UpdateContext = [](const base::Context& ctx, sdk::schema::ResourceData* d,
                        const std::any& m) -> sdk::diag::Diagnostics {
    json answer;
    auto name = ::tf::GetStringValue("name", d).value;
    if (auto diags =
            call(ctx, m, "PUT", "/testkit/v1/items/" + d->Id(), json{{"name", name}}, &answer);
        !diags.empty()) {
      return diags;
    }
    return store(d, answer);
  };
  r->DeleteContext = [](const base::Context& ctx, sdk::schema::ResourceData* d,
                        const std::any& m) -> sdk::diag::Diagnostics {
    json answer;
    return call(ctx, m, "DELETE", "/testkit/v1/items/" + d->Id(), json(), &answer);
  };
  // The passthrough takes the import ID as the resource ID and leaves the other attributes to
  // ReadContext. For an ID the platform does not know, that read clears the ID and the import has
  // nothing to return.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

// The smallest subprovider that can serve the item: no settings, no data sources and a Configure
// that accepts anything.
class testkit final : public Subprovider {
 public:
  sdk::diag::Diagnostics Configure(const Logger&, sdk::schema::ResourceData*) override {
    return {};
  }
  ResourceMap DataSources() override { return {}; }
  std::string Name() const override { return "testkit"; }
  ResourceMap Resources() override { return {{kType, item()}}; }
  SchemaMap Schema() override { return {}; }
  std::string Version() const override { return "0.0.1"; }
};

// The platform side: items in the store, with a label the platform makes.
class FakeItems {
 public:
  // The handlers capture this, so the object must outlive every request the API may still serve.
  void Install(FakeAPI& api) {
    api.Handle("POST", "/testkit/v1/items", [this](const Call& c, FakeResponse& out) {
      json body = c.JSON();
      std::string name = stored(body.value("name", ""));
      // The label is fixed at creation from the stored name. PUT below changes the name alone, so
      // an item created as "a" and renamed to "b" keeps the label "L-a".
      std::string id = items.Create({{"name", name}, {"label", "L-" + name}});
      out.JSON(withID(id).dump(), 201);
    });
    api.Handle("*", "/testkit/v1/items/{id}", [this](const Call& c, FakeResponse& out) {
      const std::string id = c.Param("id");
      const std::string& method = c.Request.Method;
      if (method == "DELETE") {
        // Whether the store held the item decides the answer: a second delete of the same ID gets
        // a 404.
        if (!items.Delete(id)) return out.JSON(R"({"title":"gone"})", 404);
        return out.JSON("{}");
      }
      if (method == "PUT") {
        std::string name = stored(c.JSON().value("name", ""));
        // An unknown ID needs no check here, because the lookup below answers it with a 404.
        items.Update(id, [&](json& o) { o["name"] = name; });
      }
      // Shared end of GET and PUT: both answer with the item as it now stands in the store.
      if (!items.Get(id)) return out.JSON(R"({"title":"gone"})", 404);
      out.JSON(withID(id).dump());
    });
  }
  // Adds the ID to a copy, leaving the stored object untouched. A missing item would give an
  // object with just the ID, so the handlers make sure it exists first.
  json withID(const std::string& id) const {
    json o = items.Get(id).value_or(json::object());
    o["id"] = id;
    return o;
  }
  ObjectStore items{"itm_"};
};

class Harness : public ::testing::Test {
 protected:
  // The routes are installed before the provider starts, so its first request already finds them.
  // A failed assertion leaves SetUp early, and GoogleTest then skips the test body.
  void SetUp() override {
    ASSERT_TRUE(api_.ok());
    fake_.Install(api_);
    auto [provider, err] = ProviderHarness::Start({.serving = Serving::InProcess,
                                                   .api = &api_,
                                                   .subproviders = {std::make_shared<testkit>()}});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider_ = std::move(provider);
  }

  // Members are destroyed in reverse order: the provider goes first, then the API it calls, and
  // last the items that the API's handlers point to.
  FakeItems fake_;
  FakeAPI api_;
  std::unique_ptr<ProviderHarness> provider_;
};

// Walks one item through its whole life, each step building on the one before: "itm_1" from the
// create is the ID that the rename, import and destroy use. The expected label after the rename is
// still "L-a", since a PUT does not remake it. The final import finds a 404 and must fail.
TEST_F(Harness, StepsReadAsConfigurationStateAndRequests) {
  ResourceHarness item(*provider_, kType);
  using Steps = std::vector<ResourceHarness::Step>;
  Value end = item.Run(Steps{
      {.name = "create",
       .config = R"({"name":"a"})",
       .state = {{"id", "itm_1"}, {"name", "a"}, {"label", "L-a"}},
       .requests = std::vector<std::string>{"POST /testkit/v1/items"}},
      {.name = "rename",
       .config = R"({"name":"b"})",
       .state = {{"name", "b"}, {"label", "L-a"}},
       .requests = std::vector<std::string>{"PUT /testkit/v1/items/itm_1"}},
      {.name = "import", .import_id = "itm_1", .state = {{"id", "itm_1"}, {"name", "b"}}},
      {.name = "destroy",
       .destroy = true,
       .requests = std::vector<std::string>{"DELETE /testkit/v1/items/itm_1"}},
      {.name = "import of what is gone",
       .import_id = "itm_1",
       .error = "Cannot import non-existent remote object"},
  });
  // The destroy leaves nothing behind in the state or in the store, and no request went to a path
  // without a handler.
  EXPECT_TRUE(end.IsNull());
  EXPECT_EQ(fake_.items.Size(), 0u);
  EXPECT_TRUE(api_.Unrouted().empty());
}

TEST_F(Harness, TheCheckerFlagsAnApplyThatDepartsFromItsPlan) {
  ResourceHarness strict(*provider_, kType);
  // The macro passes when the statement raises exactly one nonfatal failure containing the text,
  // so the checker's complaint is the expected result here. The plan says "loud:x", while the
  // answer to the POST says "LOUD:X".
  EXPECT_NONFATAL_FAILURE(
      strict.PlanAndApply(strict.Null(), strict.Config(R"({"name":"loud:x"})"), "create"),
      "create: inconsistent apply:\nname: was \"loud:x\", but now \"LOUD:X\"");
  // A departure covers the plan alone: whatever reads the planned value in the same apply
  // would get another.
  ResourceHarness lenient(*provider_, kType, {"name"});
  // Listing "name" as a permitted departure changes nothing about the verdict: the failure reads
  // the same as for the strict harness.
  EXPECT_NONFATAL_FAILURE(
      lenient.PlanAndApply(lenient.Null(), lenient.Config(R"({"name":"loud:y"})"), "create"),
      "create: inconsistent apply:\nname: was \"loud:y\", but now \"LOUD:Y\"");
}

TEST_F(Harness, CannedErrorsReachTheResourceAndStepsExpectThem) {
  ResourceHarness item(*provider_, kType);
  // The last argument limits the canned answer to one request, so the first create is refused and
  // the second reaches the real handler. The refused one stored nothing, hence the second still
  // gets "itm_1".
  api_.Fail("POST", "/testkit/v1/items", 500, R"({"title":"down"})", 1);
  item.Run({{.name = "refused create",
             .config = R"({"name":"a"})",
             .error = "status 500",
             .requests = std::vector<std::string>{"POST /testkit/v1/items"}},
            {.name = "then created", .config = R"({"name":"a"})", .state = {{"id", "itm_1"}}}});
  // A read of an item the platform no longer has drops it from the state.
  fake_.items.Delete("itm_1");
  // The item is deleted behind the provider's back, so the GET meets a 404, the ID is cleared and
  // the state comes back null.
  EXPECT_TRUE(item.Read(item.State(R"({"id":"itm_1","name":"a"})"), "read").IsNull());
}

}  // namespace
}  // namespace korvel::testing
