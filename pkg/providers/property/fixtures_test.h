// What the package's tests share besides the harness: fixture files of testdata/ and a meta
// over a session to a fake API, for calling resource functions directly.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/cache/cache.h"
#include "base/log/log.h"
#include "pkg/korvel/meta.h"

namespace providers::property::testing {

// A fixture file of testdata/.
inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_PROPERTY_TESTDATA) + "/" + name);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A meta over a session to the fake API with a cache of its own.
inline korvel::MetaPtr NewMeta(session::testing::FakeAPI& api,
                               base::log::Logger log = base::log::Discard(),
                               bool cache_enabled = true) {
  return korvel::NewOperationMeta(korvel::MetaOptions{
      .operation_id = "op-1",
      .log = std::move(log),
      .session = session::testing::NewSession(api.server()),
      .cache_enabled = cache_enabled,
      .cache = std::make_shared<base::cache::Cache>(),
  });
}

}  // namespace providers::property::testing
