// The fixture of the product's suites: the IAM fake on a loopback API and the provider over it,
// in process or through the test host (the parameter); a suite whose type the provider does not
// serve is skipped.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/iam/fake_iam_test.h"
#include "pkg/providers/iam/provider.h"

namespace providers::iam::testing {

class IAMSuite : public ::testing::TestWithParam<korvel::testing::Serving> {
 protected:
  enum class Kind { Resource, DataSource };
  // `env`: the plugin's environment through the test host.
  IAMSuite(std::string type, Kind kind, std::map<std::string, std::optional<std::string>> env = {})
      : type_(std::move(type)), kind_(kind), env_(std::move(env)) {}

  void SetUp() override {
    fake_.Reset();
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    fake_.Install(*api_);
    auto [provider, err] = korvel::testing::ProviderHarness::Start(
        {.serving = GetParam(), .api = api_.get(), .subproviders = {Subprovider()}, .env = env_});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider_ = std::move(provider);
    bool served = kind_ == Kind::Resource ? provider_->ServesResource(type_)
                                          : provider_->ServesDataSource(type_);
    if (!served) GTEST_SKIP() << "the provider does not serve " << type_;
  }

  // Validation and read of a data source's configuration.
  korvel::testing::DataSourceHarness::Result read(const std::string& type,
                                                  const std::string& config = "{}") {
    return korvel::testing::DataSourceHarness(*provider_, type).Read(config);
  }

  FakeIAM fake_;
  std::unique_ptr<FakeAPI> api_;
  std::unique_ptr<korvel::testing::ProviderHarness> provider_;

 private:
  std::string type_;
  Kind kind_;
  std::map<std::string, std::optional<std::string>> env_;
};

}  // namespace providers::iam::testing
