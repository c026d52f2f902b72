// The fixture of the product's suites: the IAM fake on a loopback API and the provider over it,
// in process or through the test host (the parameter); a suite whose type the provider does not
// serve is skipped.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/iam/fake_iam_test.h"
#include "pkg/providers/iam/provider.h"

namespace providers::iam::testing {

class IAMSuite : public ::testing::TestWithParam<korvel::testing::Serving> {
 protected:
  enum class Kind { Resource, DataSource };
  IAMSuite(std::string type, Kind kind) : type_(std::move(type)), kind_(kind) {}

  void SetUp() override {
    fake_.Reset();
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    fake_.Install(*api_);
    auto [provider, err] = korvel::testing::ProviderHarness::Start(
        {.serving = GetParam(), .api = api_.get(), .subproviders = {Subprovider()}});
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
};

}  // namespace providers::iam::testing
