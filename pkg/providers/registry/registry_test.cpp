/*
 * Checks ordering, concurrent registration and lazy factories against the real process-wide list,
 * using a fake sub-provider whose Version() carries a tag that tells equal names apart. Nothing
 * empties the list, so entries stay for later tests in the same process. The first test compares
 * the whole list and so has to run before the others add theirs, while the second only counts the
 * growth.
 */
#include "pkg/providers/registry/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "pkg/korvel/subprovider.h"

namespace registry {
namespace {

class fake final : public korvel::Subprovider {
 public:
  fake(std::string name, int tag) : name_(std::move(name)), tag_(tag) {}
  sdk::diag::Diagnostics Configure(const korvel::Logger&, sdk::schema::ResourceData*) override {
    return {};
  }
  korvel::ResourceMap DataSources() override { return {}; }
  std::string Name() const override { return name_; }
  korvel::ResourceMap Resources() override { return {}; }
  korvel::SchemaMap Schema() override { return {}; }
  std::string Version() const override { return std::to_string(tag_); }

 private:
  std::string name_;
  int tag_;
};

// Registered during static initialisation, as product packages do.
const Registrar early(std::make_shared<fake>("zdr", 0));

TEST(Registry, OrderedByNameWhateverTheRegistrationOrder) {
  RegisterProvider(std::make_shared<fake>("property", 1));
  RegisterProvider(nullptr);
  RegisterProvider(std::make_shared<fake>("appsec", 2));
  RegisterProvider(std::make_shared<fake>("property", 3));

  std::vector<std::string> got;
  for (const auto& p : AllProviders()) got.push_back(p->Name() + "/" + p->Version());
  // The two "property" entries keep their registration order, 1 before 3; "zdr" comes from the
  // static registrar, and the null left no entry.
  EXPECT_EQ(got, (std::vector<std::string>{"appsec/2", "property/1", "property/3", "zdr/0"}));
}

TEST(Registry, ConcurrentRegistrationLosesNothing) {
  size_t before = AllProviders().size();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      // With i below 50 the tags never collide: thread 0 uses 0 to 49, thread 7 uses 700 to 749.
      for (int i = 0; i < 50; ++i) RegisterProvider(std::make_shared<fake>("p", t * 100 + i));
    });
  }
  for (auto& th : threads) th.join();
  // 8 threads times 50 registrations; a lost append would make the total smaller.
  EXPECT_EQ(AllProviders().size(), before + 400);
}

// A factory runs when the list is first read, once; a factory that makes nothing is left out.
int lazyCalls = 0;

TEST(Registry, FactoriesRunOnFirstReadOnly) {
  RegisterProviderFactory(+[]() -> std::shared_ptr<korvel::Subprovider> {
    ++lazyCalls;
    static auto made = std::make_shared<fake>("lazy", 7);
    return made;
  });
  RegisterProviderFactory(+[]() -> std::shared_ptr<korvel::Subprovider> { return nullptr; });
  RegisterProviderFactory(nullptr);
  // Has to be checked before the next AllProviders call, which runs the factory.
  EXPECT_EQ(lazyCalls, 0) << "registration must not make the sub-provider";

  auto count = [](const std::vector<std::shared_ptr<korvel::Subprovider>>& all) {
    return std::count_if(all.begin(), all.end(),
                         [](const auto& p) { return p && p->Name() == "lazy"; });
  };
  auto first = AllProviders();
  auto second = AllProviders();
  EXPECT_EQ(lazyCalls, 1);
  EXPECT_EQ(count(first), 1);
  EXPECT_EQ(count(second), 1);
  // The slot of the factory that returned null must be gone, not handed out as a null pointer.
  for (const auto& p : second) EXPECT_NE(p, nullptr);
}

}  // namespace
}  // namespace registry
