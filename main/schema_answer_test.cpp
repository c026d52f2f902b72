// The binary's schema answer is the one made at build time, sent byte for byte every time, and
// the provider it builds later for other calls agrees with it.
#include <grpcpp/grpcpp.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "sdk/testing/testhost.h"
#include "sdk/tfprotov5/tfprotov5.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string RawGetSchema(const std::shared_ptr<grpc::Channel>& channel) {
  auto [bytes, err] = sdk::testhost::RawGetSchema(channel);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return bytes;
}

template <class Map>
std::set<std::string> Keys(const Map& m) {
  std::set<std::string> out;
  for (const auto& [k, v] : m) out.insert(k);
  return out;
}

TEST(SchemaAnswer, BinarySendsTheBuiltAnswerAndItsProviderAgrees) {
  // Empty when the schema depends on the environment: the binary then builds it at run time.
  std::string built = ReadFile(KORVEL_SCHEMA_ANSWER_FILE);

  auto [plugin, err] = sdk::testhost::Plugin::Start({});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  std::shared_ptr<grpc::Channel> channel = plugin->Dial();
  std::string first = RawGetSchema(channel);
  ASSERT_FALSE(first.empty());
  if (!built.empty()) {
    EXPECT_EQ(first, built);
  }
  EXPECT_EQ(RawGetSchema(channel), first);

  auto [schema, schema_err] = plugin->GetProviderSchema();
  ASSERT_EQ(schema_err, nullptr) << base::Text(schema_err);
  EXPECT_FALSE(sdk::tfprotov5::HasError(schema.diagnostics));
  EXPECT_FALSE(schema.provider.block.attributes.empty());
  EXPECT_FALSE(schema.resource_schemas.empty());

  // The provider is built only now, for a call the answer cannot serve.
  auto [meta, meta_err] = plugin->GetMetadata();
  ASSERT_EQ(meta_err, nullptr) << base::Text(meta_err);
  EXPECT_FALSE(sdk::tfprotov5::HasError(meta.diagnostics));
  EXPECT_EQ(std::set<std::string>(meta.resources.begin(), meta.resources.end()),
            Keys(schema.resource_schemas));
  EXPECT_EQ(std::set<std::string>(meta.data_sources.begin(), meta.data_sources.end()),
            Keys(schema.data_source_schemas));
  EXPECT_EQ(plugin->Shutdown(), nullptr);
  EXPECT_EQ(plugin->Stderr().find("the provider could not be built"), std::string::npos);
  EXPECT_EQ(plugin->Stderr().find("building the provider failed"), std::string::npos);
}

}  // namespace
