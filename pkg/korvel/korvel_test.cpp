/*
 * Tests the error record, the log fields, the operation meta with its cache, and the assembly of
 * sub-providers into one provider. The cache tests run on a fixture whose clock is set by hand and
 * whose logger is captured, so expiry and messages can be checked exactly. The assembly tests fill
 * fake sub-providers with maps, hand them to NewProvider or NewPluginProvider, and look at the
 * merged maps or the error. Where a failure ends the process, a death test runs the call in a
 * child.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "base/json/json.h"
#include "pkg/korvel/errors.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/subprovider.h"

namespace korvel {
namespace {

using sdk::schema::Schema;

// Stands in for a real sub-provider. Tests fill the public maps before assembly, because the
// methods return them by value and a later change would not reach a map already handed out.
class fakeSubprovider final : public Subprovider {
 public:
  explicit fakeSubprovider(std::string name) : name_(std::move(name)) {}

  sdk::diag::Diagnostics Configure(const Logger&, sdk::schema::ResourceData*) override {
    return {};
  }
  ResourceMap DataSources() override { return data_sources; }
  std::string Name() const override { return name_; }
  ResourceMap Resources() override { return resources; }
  SchemaMap Schema() override { return settings; }
  std::string Version() const override { return "v1"; }

  ResourceMap data_sources;
  ResourceMap resources;
  SchemaMap settings;

 private:
  std::string name_;
};

std::shared_ptr<sdk::schema::Resource> resource() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
  return r;
}

TEST(Error, RecordAndFixedValues) {
  EXPECT_EQ(ErrSchemaKeyTaken->Text(), "duplicate schema key");
  EXPECT_EQ(ErrCacheMiss->Text(), "cache entry not found");
  EXPECT_EQ(ErrCacheOff->Text(), "cache is disabled");

  EXPECT_TRUE(IsNotFoundError(ErrCacheMiss));
  EXPECT_FALSE(IsNotFoundError(ErrCacheOff));
  EXPECT_FALSE(IsNotFoundError(ErrSchemaKeyTaken));
  EXPECT_FALSE(IsNotFoundError(nullptr));
  // The text equals that of ErrCacheMiss but the type is different: not-found is recognized by
  // type and flag, not by wording.
  EXPECT_FALSE(IsNotFoundError(base::New("cache entry not found")));
  // Only the error itself counts, not what it wraps.
  auto wrapped = base::Errorf("lookup: %w", ErrCacheMiss);
  EXPECT_FALSE(IsNotFoundError(wrapped));
  EXPECT_TRUE(base::Is(wrapped, ErrCacheMiss));

  Error e("group not found", true);
  EXPECT_TRUE(e.NotFound());
  auto diags = e.Diagnostics();
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_EQ(diags[0].Severity, sdk::diag::Error);
  EXPECT_EQ(diags[0].Summary, "group not found");
  EXPECT_EQ(e.Diagnostic(), diags[0]);
}

TEST(DeprecatedSettingNotice, Text) {
  EXPECT_EQ(DeprecatedSettingNotice("appsec_section"),
            "The setting \"appsec_section\" has been deprecated. See:\n\t"
            "https://developer.hashicorp.com/terraform/language/providers/"
            "configuration#alias-multiple-provider-configurations");
}

TEST(Log, PairsAndFields) {
  // The host logger's fields are observable through the logger value.
  auto log = Log("VOBO", "dataSourceGroupsRead", "Count", 2);
  // Collected into a sorted map so that the comparison does not depend on the order of the fields.
  std::map<std::string, std::string> got;
  for (const auto& f : log.FieldList()) got[f.key] = f.value.Text();
  // The arguments are read in pairs of key and value, and the number 2 is compared by its text.
  EXPECT_EQ(got,
            (std::map<std::string, std::string>{{"Count", "2"}, {"VOBO", "dataSourceGroupsRead"}}));
  EXPECT_TRUE(Log().FieldList().empty());
}

struct Group {
  std::string GroupID;
  int Count = 0;
};
// Binds the members to their JSON names. The names and their order show up in the encoded text
// checked below, so changing them also changes the expected byte count.
KORVEL_JSON_RECORD(Group, (GroupID, "groupId"), (Count, "count"))

struct unencodable {
  // Encoding always fails, which lets the tests reach the error path of CacheSet and show whether
  // encoding was tried at all.
  base::Result<std::string> MarshalJSON() const { return {"", base::New("no encoding")}; }
  base::error UnmarshalJSON(std::string_view) { return nullptr; }
};

// The cache takes its time from now_ns through a captured this pointer, so the fixture must stay
// alive and in place while the cache is in use. Metas made from one fixture share its cache and
// its logger.
struct metaFixture {
  base::log::CaptureLogger capture = base::log::NewCapture();
  std::atomic<int64_t> now_ns{0};
  std::shared_ptr<base::cache::Cache> cache = std::make_shared<base::cache::Cache>(
      [this] { return base::Clock::time_point(std::chrono::nanoseconds(now_ns.load())); });
  MetaPtr meta(bool enabled) {
    return NewOperationMeta(MetaOptions{.operation_id = "op-1",
                                        .log = capture.logger.WithField("OperationID", "op-1"),
                                        .cache_enabled = enabled,
                                        .cache = cache});
  }
};

TEST(Cache, KeysTextsAndExpiry) {
  metaFixture f;
  auto meta = f.meta(true);
  fakeSubprovider property("property");
  fakeSubprovider appsec("appsec");

  Group out;
  EXPECT_EQ(meta->CacheGet(property, "groups", out), ErrCacheMiss);  // the fixed value itself
  EXPECT_EQ(meta->CacheSet(property, "groups", Group{"grp_1", 3}), nullptr);
  EXPECT_EQ(meta->CacheGet(property, "groups", out), nullptr);
  EXPECT_EQ(out.GroupID, "grp_1");
  EXPECT_EQ(out.Count, 3);
  // Keys are per sub-provider.
  EXPECT_EQ(meta->CacheGet(appsec, "groups", out), ErrCacheMiss);
  // The stored key is the caller's key, a colon and the sub-provider's name. That is why the
  // appsec lookup above misses although it uses the same key.
  EXPECT_TRUE(f.cache->Get("groups:property").found);
  EXPECT_EQ(f.cache->Get("groups:property").bytes, R"({"groupId":"grp_1","count":3})");

  // A stored entry that does not decode.
  f.cache->Set("bad:property", "{", std::chrono::minutes(1));
  // The broken entry was put straight into the cache, past CacheSet and its encoding. The bytes
  // are found, but decoding the single brace fails, and that error is not ErrCacheMiss.
  EXPECT_NE(meta->CacheGet(property, "bad", out), nullptr);

  // The encoded group is 29 characters long, hence the 29 bytes for both store and read. The
  // undecodable entry still logs a read of 1 byte, so the message comes whether or not decoding
  // works. Direct calls on the cache log nothing here.
  EXPECT_EQ(f.capture.capture->Messages(), (std::vector<std::string>{
                                               "cache miss for for key groups:property",
                                               "cache set for for key groups:property [29 bytes]",
                                               "cache get for for key groups:property: [29 bytes]",
                                               "cache miss for for key groups:appsec",
                                               "cache get for for key bad:property: [1 bytes]",
                                           }));
  for (const auto& e : f.capture.capture->Entries()) {
    EXPECT_EQ(e.level, base::log::Level::Debug) << e.message;
    ASSERT_NE(e.Find("OperationID"), nullptr) << e.message;
  }

  // Ten minutes after the store the entry is gone.
  f.now_ns = std::chrono::nanoseconds(std::chrono::minutes(10) - std::chrono::seconds(1)).count();
  // The store happened at clock time 0, so 9 min 59 s is still a hit and 10 min 1 s is a miss. The
  // hit in between does not extend the lifetime.
  EXPECT_EQ(meta->CacheGet(property, "groups", out), nullptr);
  f.now_ns = std::chrono::nanoseconds(std::chrono::minutes(10) + std::chrono::seconds(1)).count();
  EXPECT_EQ(meta->CacheGet(property, "groups", out), ErrCacheMiss);

  // The encoder's error is returned behind a fixed prefix, and nothing has to be registered for
  // the type to get this far.
  auto err = meta->CacheSet(property, "x", unencodable{});
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(err->Text().starts_with("failed to marshal object to cache: json: error calling "))
      << err->Text();
}

TEST(Cache, SwitchedOff) {
  metaFixture f;
  auto meta = f.meta(false);
  fakeSubprovider property("property");
  Group out;
  EXPECT_EQ(meta->CacheSet(property, "groups", Group{"grp_1", 3}), ErrCacheOff);
  // Off comes before encoding.
  EXPECT_EQ(meta->CacheSet(property, "x", unencodable{}), ErrCacheOff);
  EXPECT_EQ(meta->CacheGet(property, "groups", out), ErrCacheOff);
  EXPECT_EQ(f.cache->Size(), 0u);
  // Two stores and one read were refused, yet there is a single message, so the notice is not
  // repeated for each call.
  EXPECT_EQ(f.capture.capture->Messages(), (std::vector<std::string>{"cache disabled"}));
}

TEST(Meta, OpaqueValueAndLogger) {
  metaFixture f;
  // The meta travels as an untyped value, as a provider hands it to its resources; Meta must get
  // the same pointer type back out.
  std::any opaque = f.meta(true);
  MetaPtr meta = Meta(opaque);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->OperationID(), "op-1");
  meta->Log("APPSEC", "resourceConfigurationRead").Info("hello");
  auto entries = f.capture.capture->Entries();
  ASSERT_EQ(entries.size(), 1u);
  // One field comes from the fixture's logger and the other from the pair given to Log, so Log
  // adds to the existing fields instead of replacing them.
  EXPECT_EQ(entries[0].Find("OperationID")->Text(), "op-1");
  EXPECT_EQ(entries[0].Find("APPSEC")->Text(), "resourceConfigurationRead");
  EXPECT_EQ(meta->Session(), nullptr);
}

TEST(MetaDeathTest, OtherValueStopsTheProgram) {
  // Meta ends the process with status 1 on a foreign type, unlike the Operation constructor, which
  // keeps the failure as an error. The call therefore has to run in a child process.
  EXPECT_EXIT(Meta(std::any(42)), ::testing::ExitedWithCode(1), "provider meta");
}

TEST(Assembly, MergesSettingsResourcesAndDataSources) {
  auto a = std::make_shared<fakeSubprovider>("a");
  a->settings["a_section"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
  a->resources["korvel_a_thing"] = resource();
  a->data_sources["korvel_a_thing"] = resource();  // data sources are a separate namespace
  auto b = std::make_shared<fakeSubprovider>("b");
  b->resources["korvel_b_thing"] = resource();
  b->data_sources["korvel_b_list"] = resource();

  auto [provider, err] = NewProvider({a, b});
  ASSERT_EQ(err, nullptr);
  std::vector<std::string> settings;
  for (const auto& [k, v] : provider->Schema) settings.push_back(k);
  // Five of the six names come from the provider itself and a_section from the first fake. The
  // list is in alphabetical order, so the test relies on the schema map iterating sorted.
  EXPECT_EQ(settings, (std::vector<std::string>{"a_section", "cache_enabled", "config",
                                                "config_section", "request_limit", "tavrixrc"}));
  EXPECT_EQ(provider->ResourcesMap.size(), 2u);
  EXPECT_EQ(provider->DataSourcesMap.size(), 2u);
  EXPECT_TRUE(provider->ConfigureContextFunc != nullptr);

  const auto& s = provider->Schema;
  EXPECT_EQ(s.at("tavrixrc").Type, sdk::schema::TypeString);
  EXPECT_EQ(s.at("config_section").Default, sdk::schema::Any("default"));
  EXPECT_EQ(s.at("cache_enabled").Default, sdk::schema::Any(true));
  EXPECT_EQ(s.at("request_limit").Type, sdk::schema::TypeInt);
  EXPECT_EQ(s.at("config").Type, sdk::schema::TypeSet);
  EXPECT_EQ(s.at("config").MaxItems, 1);
  // Stops the test on null, because the next line dereferences the nested resource.
  ASSERT_NE(s.at("config").Elem.resource(), nullptr);
  EXPECT_EQ(s.at("config").Elem.resource()->Schema.size(), 6u);
}

TEST(Assembly, DuplicateNames) {
  struct Case {
    std::string name;
    // Adds one clashing name to the second sub-provider. The first three clash with the first
    // sub-provider, while config_section clashes with a setting the provider brings itself.
    std::function<void(fakeSubprovider&)> second;
    std::string err;
  } cases[] = {
      {"resource", [](fakeSubprovider& s) { s.resources["korvel_thing"] = resource(); },
       "duplicate schema key: korvel_thing"},
      {"data source", [](fakeSubprovider& s) { s.data_sources["korvel_list"] = resource(); },
       "duplicate schema key: korvel_list"},
      {"setting", [](fakeSubprovider& s) { s.settings["legacy_section"] = Schema{}; },
       "duplicate schema key: legacy_section"},
      {"frame setting", [](fakeSubprovider& s) { s.settings["config_section"] = Schema{}; },
       "duplicate schema key: config_section"},
  };
  for (const auto& c : cases) {
    // Both are built anew for each case so that a name added by one case cannot cause the error of
    // the next.
    auto first = std::make_shared<fakeSubprovider>("first");
    first->resources["korvel_thing"] = resource();
    first->data_sources["korvel_list"] = resource();
    first->settings["legacy_section"] = Schema{};
    auto second = std::make_shared<fakeSubprovider>("second");
    c.second(*second);
    auto [provider, err] = NewProvider({first, second});
    ASSERT_NE(err, nullptr) << c.name;
    EXPECT_EQ(err->Text(), c.err) << c.name;
    // The message is the fixed text plus the clashing name, and the fixed error stays in the
    // chain. No partly merged provider is returned with it.
    EXPECT_TRUE(base::Is(err, ErrSchemaKeyTaken)) << c.name;
    EXPECT_EQ(provider, nullptr) << c.name;
  }
}

TEST(AssemblyDeathTest, DuplicateResourceStopsTheProgram) {
  auto a = std::make_shared<fakeSubprovider>("a");
  a->resources["korvel_same"] = resource();
  auto b = std::make_shared<fakeSubprovider>("b");
  b->resources["korvel_same"] = resource();
  auto get = NewPluginProvider({a, b});
  // NewPluginProvider has already returned in the parent without exiting, so the clash is found
  // when the returned function is called, and that happens in the child.
  EXPECT_EXIT(get(), ::testing::ExitedWithCode(1), "duplicate schema key: korvel_same");
}

TEST(Assembly, OncePerProcess) {
  std::atomic<int> calls{0};
  class counting final : public Subprovider {
   public:
    // Holds a pointer to the test's local counter, which is declared first and so outlives the
    // sub-provider and the function that owns it.
    explicit counting(std::atomic<int>* calls) : calls_(calls) {}
    sdk::diag::Diagnostics Configure(const Logger&, sdk::schema::ResourceData*) override {
      return {};
    }
    ResourceMap DataSources() override { return {}; }
    std::string Name() const override { return "counting"; }
    ResourceMap Resources() override {
      // Assembly asks for the resources, so this count stands for the number of assemblies.
      ++*calls_;
      return {};
    }
    SchemaMap Schema() override { return {}; }
    std::string Version() const override { return ""; }

   private:
    std::atomic<int>* calls_;
  };
  auto get = NewPluginProvider({std::make_shared<counting>(&calls)});
  std::vector<std::thread> threads;
  // Sized up front so that each thread writes to its own slot; the vector does not grow while they
  // run, and no lock is needed.
  std::vector<std::shared_ptr<sdk::schema::Provider>> got(8);
  // The index is captured by value because the loop goes on changing it; the rest is captured by
  // reference, which is valid since the threads are joined before the test ends.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { got[i] = get(); });
  for (auto& t : threads) t.join();
  // Checked after the joins, when the writes of all threads are visible. Eight concurrent calls
  // must cause one assembly and receive the same provider.
  EXPECT_EQ(calls.load(), 1);
  for (const auto& p : got) EXPECT_EQ(p, got[0]);
}

}  // namespace
}  // namespace korvel
