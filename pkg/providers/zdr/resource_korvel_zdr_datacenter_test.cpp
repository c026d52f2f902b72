// Datacenters and load-feedback resources.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "pkg/providers/zdr/suite_test.h"

namespace providers::zdr::testing {
namespace {

class Datacenter : public Suite {
 protected:
  void SetUp() override {
    Suite::SetUp();
    fake().SeedDomain("ex.zdr.net");
  }
  ResourceHarness& r() { return res("korvel_zdr_datacenter"); }
};

constexpr char kEast[] =
    R"({"domain":"ex.zdr.net","nickname":"east","city":"Boston","latitude":42.36,)"
    R"("default_load_object":[{"load_object":"/status","load_object_port":80,)"
    R"("load_servers":["b.example.com","a.example.com"]}]})";

TEST_P(Datacenter, LifeAndRefusedUpdate) {
  Value state = r().Run({{.name = "create",
                          .config = kEast,
                          .state = {{"id", "ex.zdr.net:3131"}, {"datacenter_id", "3131"}}}});
  auto stored = *fake().Datacenter("ex.zdr.net", 3131);
  EXPECT_EQ(stored["defaultLoadObject"]["loadServers"][0], "b.example.com");

  std::string changed = kEast;
  changed.replace(changed.find("Boston"), 6, "Cambridge");
  fake().DenyNext("Datacenter east: city refused");
  r().Run({{.name = "denied update", .config = changed, .error = "Datacenter east: city refused"}},
          state);
  EXPECT_EQ(fake().Datacenter("ex.zdr.net", 3131)->at("city"), "Boston");

  state = r().Run({{.name = "update", .config = changed}}, state);
  EXPECT_EQ(fake().Datacenter("ex.zdr.net", 3131)->at("city"), "Cambridge");
  r().Run({{.name = "import",
            .import_id = "ex.zdr.net:3131",
            .state = {{"id", "ex.zdr.net:3131"}, {"domain", "ex.zdr.net"}}}});
  r().Run(
      {{.name = "bad id", .import_id = "ex.zdr.net:x", .error = "Invalid Datacenter resource ID"}});
  r().Run({{.name = "destroy", .destroy = true}}, state);
  EXPECT_FALSE(fake().Datacenter("ex.zdr.net", 3131));
  r().Run({{.name = "no nickname",
            .config = R"({"domain":"ex.zdr.net"})",
            .error = "value not found: nickname",
            .requests = std::vector<std::string>{}}});
}

TEST_P(Datacenter, ConcurrentCreationsSerialised) {
  // Each creation's request takes a while: a second one arriving meanwhile would overlap.
  fake().SetCreateHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
  ResourceHarness second(*shared_->provider, "korvel_zdr_datacenter", {});
  std::string west = kEast;
  west.replace(west.find("east"), 4, "west");
  std::thread other([&] { second.Run({{.name = "create west", .config = west}}); });
  r().Run({{.name = "create east", .config = kEast}});
  other.join();
  EXPECT_EQ(fake().OverlappingDatacenterCreates(), 0);
  EXPECT_TRUE(fake().Datacenter("ex.zdr.net", 3131));
  EXPECT_TRUE(fake().Datacenter("ex.zdr.net", 3132));
}

class LoadResource : public Suite {
 protected:
  void SetUp() override {
    Suite::SetUp();
    fake().SeedDomain("ex.zdr.net");
  }
  ResourceHarness& r() { return res("korvel_zdr_resource"); }
};

TEST_P(LoadResource, InstancesKeptInOrderAndRenameReplaces) {
  fake().ReverseLists(true);
  const std::string config =
      R"({"domain":"ex.zdr.net","name":"load","type":"XML load object via HTTP",)"
      R"("aggregation_type":"latest","resource_instance":[{"datacenter_id":3,)"
      R"("load_object":"/a","load_servers":["1.1.1.1","2.2.2.2"]},{"datacenter_id":1,)"
      R"("use_default_load_object":true,"load_servers":["3.3.3.3"]}]})";
  Value state =
      r().Run({{.name = "create", .config = config, .state = {{"id", "ex.zdr.net:load"}}}});
  std::string renamed = config;
  renamed.replace(renamed.find("\"load\""), 6, "\"load2\"");
  // Another name is another resource: the plan replaces it rather than writing under the new
  // name while the identifier keeps the old one.
  auto renaming = r().Change(state, r().Config(renamed), "rename");
  EXPECT_EQ(renaming.replace, std::vector<std::string>{"name"});
  r().Run({{.name = "destroy", .destroy = true}}, state);
  EXPECT_FALSE(fake().Object("ex.zdr.net", "resources", "load"));
}

TEST_P(LoadResource, DefaultDatacenterDataSource) {
  auto read = data().Read(R"({"domain":"ex.zdr.net"})");
  ASSERT_TRUE(read.errors().empty()) << korvel::testing::JoinLines(read.errors());
  EXPECT_EQ(Str(read.state, "id"), "ex.zdr.net:default_datcenter:5400");
  EXPECT_EQ(Str(read.state, "datacenter_id"), "5400");
  EXPECT_TRUE(fake().Datacenter("ex.zdr.net", 5400));
  read = data().Read(R"({"domain":"ex.zdr.net","datacenter":5401})");
  EXPECT_EQ(Str(read.state, "nickname"), "IPv4");
  read = data().Read(R"({"domain":"ex.zdr.net","datacenter":5403})");
  EXPECT_FALSE(read.errors().empty());
  read = data().Read(R"({"domain":"nowhere.zdr.net"})");
  ASSERT_EQ(read.errors().size(), 1u);
  EXPECT_EQ(read.errors()[0],
            "[Error] ZDR dataSourceZDRDefaultDatacenterRead: invalid Default Datacenter 5400 in "
            "configuration");
}

INSTANTIATE_TEST_SUITE_P(Serving, Datacenter, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

INSTANTIATE_TEST_SUITE_P(Serving, LoadResource, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zdr::testing
