// The product's resource suites: a provider per test over an empty imaging fake, both servings.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/imaging/fake_imaging_test.h"
#include "pkg/providers/imaging/provider.h"

namespace providers::imaging::testing {

using korvel::testing::JSONOf;
using korvel::testing::ProviderHarness;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;
using korvel::testing::Str;
using korvel::testing::Value;

inline const std::string kStagingPolicies =
    std::string(kImagingRoot) + "/network/staging/policies/";
inline const std::string kProductionPolicies =
    std::string(kImagingRoot) + "/network/production/policies/";
inline const std::string kPolicySets = std::string(kImagingRoot) + "/policysets/";

// Through the test host with debug lines and trace dumps on.
class ImagingSuite : public ::testing::TestWithParam<Serving> {
 protected:
  void SetUp() override {
    fake_.Reset();
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    fake_.Install(*api_);
    auto [provider, err] = ProviderHarness::Start(
        {.serving = GetParam(),
         .api = api_.get(),
         .subproviders = {Subprovider()},
         .env = {{"TF_LOG", "DEBUG"}, {"KORVEL_HTTP_TRACE_ENABLED", "true"}}});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider_ = std::move(provider);
    for (const char* type : {"korvel_imaging_policy_set", "korvel_imaging_policy_image",
                             "korvel_imaging_policy_video"}) {
      if (!provider_->ServesResource(type)) {
        GTEST_SKIP() << "the provider does not serve " << type;
      }
    }
  }

  // Through the test host: whether one line of the plugin's log holds every text.
  bool Logged(const std::vector<std::string>& texts) const {
    const std::string all = provider_->StderrWith(texts.front());
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      const std::string_view line(all.data() + start, end - start);
      bool every = true;
      for (const auto& t : texts) every = every && line.find(t) != std::string_view::npos;
      if (every) return true;
      start = end + 1;
    }
    return false;
  }

  FakeImaging fake_;
  std::unique_ptr<FakeAPI> api_;
  std::unique_ptr<ProviderHarness> provider_;
};

// A suite whose fake holds an image and a video policy set, the ones the policy tests write to.
class PolicySetsSuite : public ImagingSuite {
 protected:
  void SetUp() override {
    ImagingSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fake_.SeedSet("ps_img", {"ctr_1", "images", "US", "IMAGE"});
    fake_.SeedSet("ps_vid", {"ctr_1", "videos", "US", "VIDEO"});
  }
};

}  // namespace providers::imaging::testing
