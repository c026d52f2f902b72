// The provider binary as a user runs it: started as Terraform starts it, with a HOME of its own,
// its credentials in the environment and an empty provider block. Test code only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "base/errors/errors.h"
#include "sdk/schema/test_support.h"
#include "sdk/testing/testhost.h"
#include "sdk/values/codec.h"

namespace providers::property::testing {

struct EnvPlugin {
  std::unique_ptr<sdk::testhost::Plugin> plugin;
  sdk::tfprotov5::GetProviderSchemaResponse schema;
  std::filesystem::path home;
  std::string failure;  // why it could not start or be configured; "" when it was
};

// Starts and configures the plugin against the API at `api_host`; `name` tells apart the HOME
// folders of suites that run at once.
inline EnvPlugin StartFromEnvironment(const std::string& api_host, const std::string& name) {
  namespace tf = sdk::tfprotov5;
  using sdk::values::Value;
  EnvPlugin out;
  out.home = std::filesystem::temp_directory_path() /
             ("korvel-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(out.home);

  sdk::testhost::Plugin::Options options;
  options.binary = KORVEL_PROPERTY_TEST_PROVIDER;
  options.env["HOME"] = out.home.string();
  for (const char* unset : {"TAVRIXRC", "KORVEL_REQUEST_LIMIT", "TF_APPEND_USER_AGENT"}) {
    options.env[unset] = std::nullopt;
  }
  options.env["TF_LOG"] = "DEBUG";
  options.env["KORVEL_HOST"] = api_host;
  options.env["KORVEL_CLIENT_TOKEN"] = std::string(session::testing::kClientToken);
  options.env["KORVEL_CLIENT_SECRET"] = std::string(session::testing::kClientSecret);
  options.env["KORVEL_ACCESS_TOKEN"] = std::string(session::testing::kAccessToken);
  auto [plugin, err] = sdk::testhost::Plugin::Start(std::move(options));
  if (err) {
    out.failure = base::Text(err);
    return out;
  }
  out.plugin = std::move(plugin);

  auto [schema, schema_err] = out.plugin->GetProviderSchema();
  if (schema_err) {
    out.failure = base::Text(schema_err);
    return out;
  }
  out.schema = std::move(schema);

  auto provider_type = sdk::schema::testing::BlockType(out.schema.provider.block);
  std::vector<Value> nulls;
  for (const auto& [attr, t] : provider_type.Attributes()) nulls.push_back(Value::Null(t));
  auto [bytes, eerr] =
      sdk::values::EncodeMsgpack(Value::ObjectOfType(provider_type, nulls), provider_type);
  if (eerr) {
    out.failure = base::Text(eerr);
    return out;
  }
  tf::ConfigureRequest req;
  req.terraform_version = "1.5.7";
  req.config = tf::DynamicValue::Msgpack(bytes);
  auto [resp, cerr] = out.plugin->ConfigureProvider(req);
  if (cerr) {
    out.failure = base::Text(cerr);
  } else if (auto errs = sdk::schema::testing::Summaries(resp.diagnostics); !errs.empty()) {
    out.failure = errs[0];
  }
  return out;
}

// Stops a plugin that StartFromEnvironment started and removes its HOME.
inline void StopFromEnvironment(std::unique_ptr<sdk::testhost::Plugin>& plugin,
                                const std::filesystem::path& home) {
  if (plugin) {
    EXPECT_EQ(plugin->Shutdown(), nullptr);
  }
  plugin.reset();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}

// The protocol's encodings of a value of the type, failing the test on a codec error.
inline sdk::tfprotov5::DynamicValue EncodeValue(const sdk::values::Value& v,
                                                const sdk::values::Type& t) {
  auto [bytes, err] = sdk::values::EncodeMsgpack(v, t);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return sdk::tfprotov5::DynamicValue::Msgpack(bytes);
}
inline sdk::values::Value DecodeValue(const sdk::tfprotov5::DynamicValue& dv,
                                      const sdk::values::Type& t) {
  auto [v, err] = sdk::values::DecodeDynamicValue(dv.msgpack, dv.json, t);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return v;
}
inline sdk::values::Value ValueFromJSON(std::string_view json, const sdk::values::Type& t) {
  auto [v, err] = sdk::values::DecodeJSON(json, t);
  EXPECT_EQ(err, nullptr) << base::Text(err) << " in " << json;
  return v;
}

// Terraform's proposed new state: the configuration, with the prior value of each computed
// attribute it leaves unset.
inline sdk::values::Value ProposedNewState(const sdk::tfprotov5::Block& block,
                                           const sdk::values::Type& type,
                                           const sdk::values::Value& prior,
                                           const sdk::values::Value& config) {
  if (prior.IsNull()) return config;
  std::vector<sdk::values::Value> values;
  for (const auto& [name, t] : type.Attributes()) {
    sdk::values::Value v = config.GetAttr(name);
    bool computed = false;
    for (const auto& a : block.attributes) {
      if (a.name == name) computed = a.computed;
    }
    if (v.IsNull() && computed) v = prior.GetAttr(name);
    values.push_back(v);
  }
  return sdk::values::Value::ObjectOfType(type, values);
}

}  // namespace providers::property::testing
