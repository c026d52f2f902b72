// The version lookups against the loopback fake, in process, with a meta of the test's own (and
// a cache of its own, so that cases do not share entries).
#include "pkg/providers/appsec/config_versions.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "base/cache/cache.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"

namespace providers::appsec {
namespace {

using testing::FakeAppsec;

// A test takes its configuration from `add`, passes one `std::any` from `meta` to the lookups and
// compares the returned version with the requests the server recorded. GoogleTest builds the
// fixture anew for each test, so neither configurations nor requests carry over. Member order
// matters on the way out: `server_` is declared last and therefore destroyed first, while the
// `fake_` installed on it still exists.
class VersionLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = session::testing::FakeAPI::Start();
    ASSERT_NE(server_, nullptr);
    fake_.Install(*server_);
  }

  // Each call makes a new cache, so lookups share entries only when they are handed the same
  // returned value; calling `meta()` again in the middle of a test starts with an empty cache.
  std::any meta(bool cache_enabled = true) {
    return korvel::NewOperationMeta({.operation_id = "test-operation",
                                     .log = korvel::Log("test", "VersionLookups"),
                                     .session = session::testing::NewSession(server_->server()),
                                     .cache_enabled = cache_enabled,
                                     .cache = std::make_shared<base::cache::Cache>()});
  }

  // A configuration with versions 1..latest and the given active ones.
  int add(int latest, int staging, int production) {
    FakeAppsec::Config c;
    for (int v = 1; v <= latest; ++v) c.versions[v] = {.number = v};
    c.stagingVersion = staging;
    c.productionVersion = production;
    // Zero stands for a network without an active version. Without the guard, `versions[0]` would
    // be created as an extra entry.
    if (staging) c.versions[staging].staging = "Active";
    if (production) c.versions[production].production = "Active";
    return fake_.Add(c);
  }

  std::vector<std::string> sent() const { return server_->Sent(); }

  FakeAppsec fake_;
  std::unique_ptr<session::testing::FakeAPI> server_;
};

TEST_F(VersionLookups, ModifiableVersionClonesOnlyAnActiveLatest) {
  // With `clones` set, `want` is one above `latest`: 5 active on staging gives 6. Otherwise it is
  // `latest` itself, even when older versions such as 3 and 4 are active.
  struct Case {
    std::string name;
    int latest, staging, production, want;
    bool clones;
  } cases[] = {
      {"latest inactive", 5, 3, 4, 5, false},     {"latest on staging", 5, 5, 4, 6, true},
      {"latest on production", 5, 3, 5, 6, true}, {"latest on both", 5, 5, 5, 6, true},
      {"never activated", 1, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    int id = add(c.latest, c.staging, c.production);
    std::any m = meta();
    // The check below compares the whole list of requests, so those of the previous case have to
    // go first. The configuration just added lives in `fake_` and survives this reset.
    server_->Reset();
    auto [v, err] = getModifiableConfigVersion(base::Background(), id, "configuration", m);
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    EXPECT_EQ(v, c.want) << c.name;
    // The configuration is fetched before the clone is made. Comparing the complete list also
    // rules out extra calls.
    std::vector<std::string> want = {"GET /appsec/v1/configs/" + std::to_string(id)};
    if (c.clones) want.push_back("POST /appsec/v1/configs/" + std::to_string(id) + "/versions");
    EXPECT_EQ(sent(), want) << c.name;
    if (c.clones) {
      auto posts =
          server_->RequestsTo("POST", "/appsec/v1/configs/" + std::to_string(id) + "/versions");
      ASSERT_EQ(posts.size(), 1u);
      // The literal 5 fits because each cloning case above has `latest` 5; a case with another
      // latest version needs its own expected body.
      EXPECT_EQ(posts[0].Body, R"({"createFromVersion":5,"ruleUpdate":false})") << c.name;
    }

    // Within the entry's lifetime: from the cache, no platform call.
    server_->Reset();
    // For a cloned case this must give 6 again: the cached record has to describe the clone, or
    // the second write would fetch or clone once more.
    auto [again, again_err] =
        getModifiableConfigVersion(base::Background(), id, "configuration", m);
    EXPECT_EQ(again_err, nullptr);
    EXPECT_EQ(again, c.want) << c.name;
    EXPECT_TRUE(sent().empty()) << c.name;
  }
}

TEST_F(VersionLookups, TheReadAfterACloneReadsTheClone) {
  int id = add(2, 2, 0);
  std::any m = meta();
  // This read puts version 2 into the latest-version entry. Without it the read at the end would
  // simply miss the cache and prove nothing about the refresh.
  auto [before, before_err] = getLatestConfigVersion(base::Background(), id, m);
  ASSERT_EQ(before_err, nullptr) << base::Text(before_err);
  EXPECT_EQ(before, 2);

  auto [modifiable, err] = getModifiableConfigVersion(base::Background(), id, "configuration", m);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(modifiable, 3);

  server_->Reset();
  auto [after, after_err] = getLatestConfigVersion(base::Background(), id, m);
  ASSERT_EQ(after_err, nullptr) << base::Text(after_err);
  EXPECT_EQ(after, 3) << "the latest-version entry names the version before the clone";
  EXPECT_TRUE(sent().empty());
}

TEST_F(VersionLookups, ConcurrentWritersMakeOneFetchAndOneClone) {
  int id = add(4, 4, 0);
  std::any m = meta();
  server_->Reset();
  std::vector<int> got(8);
  std::vector<std::thread> writers;
  for (size_t i = 0; i < got.size(); ++i) {
    writers.emplace_back([&, i] {
      // Each thread writes only its own element, so `got` needs no lock. The error is dropped
      // here; the value check after the joins has to expose a failed call.
      got[i] = getModifiableConfigVersion(base::Background(), id, "configuration", m).value;
    });
  }
  // Joining comes before `got` and the request list are read, so all eight writes are finished and
  // visible.
  for (auto& t : writers) t.join();
  for (int v : got) EXPECT_EQ(v, 5);
  EXPECT_EQ(sent(), (std::vector<std::string>{
                        "GET /appsec/v1/configs/" + std::to_string(id),
                        "POST /appsec/v1/configs/" + std::to_string(id) + "/versions"}));
}

// With caching off, the second call fetches again and finds version 3, which is inactive, so it
// returns 3 without cloning. That makes two GETs but one POST.
TEST_F(VersionLookups, WithoutTheCacheTheCloneBecomesTheLatest) {
  int id = add(2, 2, 0);
  std::any m = meta(/*cache_enabled=*/false);
  auto [first, err] = getModifiableConfigVersion(base::Background(), id, "configuration", m);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  auto [second, err2] = getModifiableConfigVersion(base::Background(), id, "configuration", m);
  ASSERT_EQ(err2, nullptr) << base::Text(err2);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 3);
  EXPECT_EQ(
      server_->RequestsTo("POST", "/appsec/v1/configs/" + std::to_string(id) + "/versions").size(),
      1u);
  EXPECT_EQ(server_->RequestsTo("GET", "/appsec/v1/configs/" + std::to_string(id)).size(), 2u);
}

TEST_F(VersionLookups, AFailedFetchLeavesNoEntry) {
  int id = add(3, 0, 0);
  std::any m = meta();
  const std::string path = "/appsec/v1/configs/" + std::to_string(id);
  // The unary plus turns each captureless lambda into a plain function pointer; the braced list
  // needs elements of one type.
  for (auto lookup : {+[](int i, const std::any&mm) {
                        return getModifiableConfigVersion(base::Background(), i, "x", mm);
                      },
                      +[](int i, const std::any&mm) {
                        return getLatestConfigVersion(base::Background(), i, mm);
                      }}) {
    // The final 1 limits the failure to one request, so the first lookup fails and the retry
    // reaches the fake.
    server_->Fail("GET", path, 500,
                  R"({"type":"internal","title":"Internal Server Error","detail":"down"})", 1);
    auto [v, err] = lookup(id, m);
    EXPECT_EQ(base::Text(err), "Title: Internal Server Error; Type: internal; Detail: down");
    auto [retried, retry_err] = lookup(id, m);
    EXPECT_EQ(retry_err, nullptr) << base::Text(retry_err);
    EXPECT_EQ(retried, 3);
  }
  // Two lookups with one failed and one successful fetch each make 4. The count also shows that
  // the modifiable lookup's entry does not serve the latest-version lookup, although both use the
  // same meta.
  EXPECT_EQ(server_->RequestsTo("GET", path).size(), 4u);
}

TEST_F(VersionLookups, ActiveVersions) {
  struct Case {
    int staging, production;
  } cases[] = {{0, 0}, {2, 3}};
  for (const auto& c : cases) {
    int id = add(4, c.staging, c.production);
    auto [v, err] = getActiveConfigVersions(base::Background(), id, meta());
    ASSERT_EQ(err, nullptr) << base::Text(err);
    EXPECT_EQ(v.staging, c.staging);
    EXPECT_EQ(v.production, c.production);
  }
}

TEST_F(VersionLookups, AMissingMetaIsAnError) {
  auto [v, err] = getLatestConfigVersion(base::Background(), 1, std::any());
  EXPECT_NE(err, nullptr);
  EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace providers::appsec
