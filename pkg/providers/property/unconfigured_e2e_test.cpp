// Operations that reach the plugin before a successful configure: each answers with an error
// diagnostic, and the plugin keeps serving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "sdk/schema/test_support.h"
#include "sdk/testing/testhost.h"
#include "sdk/values/codec.h"

namespace providers::property {
namespace {

namespace tf = sdk::tfprotov5;
using sdk::values::Type;
using sdk::values::Value;

// Runs the real plugin binary, never sends it a configure call, and checks that reads, applies and
// data-source reads are refused with this one summary. The schema is fetched first, since the
// block types derived from it are needed to build and encode the request values. A table of calls
// is then run twice against the same process, which must survive each call and finally report
// healthy and shut down without an error.
constexpr char kNotConfigured[] = "provider meta is not an OperationMeta (empty)";

tf::DynamicValue encodeValue(const Value& v, const Type& t) {
  // A failed encoding is recorded with EXPECT because ASSERT cannot be used in a function that
  // returns a value; the test goes on and fails at its end.
  auto [bytes, err] = sdk::values::EncodeMsgpack(v, t, sdk::values::MsgpackNumbers::AsHost);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return tf::DynamicValue::Msgpack(bytes);
}

// The type's object with the given texts and every other attribute null.
Value objectWith(const Type& type, const std::map<std::string, std::string>& texts) {
  std::vector<Value> values;
  for (const auto& [name, t] : type.Attributes()) {
    // The loop follows the type's attributes, so a name in texts that the type lacks is dropped
    // silently. Names that are given must belong to string attributes, as the value is built as a
    // string whatever t is.
    auto it = texts.find(name);
    values.push_back(it == texts.end() ? Value::Null(t) : Value::String(it->second));
  }
  return Value::ObjectOfType(type, values);
}

TEST(Unconfigured, EveryOperationIsAnErrorAndThePluginServesOn) {
  sdk::testhost::Plugin::Options options;
  options.binary = KORVEL_PROPERTY_TEST_PROVIDER;
  options.env["TF_LOG"] = "DEBUG";
  auto started = sdk::testhost::Plugin::Start(std::move(options));
  ASSERT_EQ(started.err, nullptr) << base::Text(started.err);
  auto& plugin = started.value;
  auto [schema, schema_err] = plugin->GetProviderSchema();
  ASSERT_EQ(schema_err, nullptr) << base::Text(schema_err);

  const Type cp_code =
      sdk::schema::testing::BlockType(schema.resource_schemas.at("korvel_cp_code").block);
  const Type contracts =
      sdk::schema::testing::BlockType(schema.data_source_schemas.at("korvel_contracts").block);
  const Value state = objectWith(cp_code, {{"id", "123"},
                                           {"name", "n"},
                                           {"contract_id", "ctr_1"},
                                           {"group_id", "grp_2"},
                                           {"product_id", "prd_3"}});
  // Leaves out id, which objectWith therefore sets to null, as for a resource that does not exist
  // yet.
  const Value config = objectWith(
      cp_code,
      {{"name", "n"}, {"contract_id", "ctr_1"}, {"group_id", "grp_2"}, {"product_id", "prd_3"}});

  // In Terraform's protocol a null prior state means creation and a null planned state means
  // deletion. The config copies the planned state, so it is null as well for a deletion. The
  // result keeps the provider's diagnostics apart from a failure of the call itself.
  auto apply = [&](const std::string& type_name, const Type& t, const Value& prior,
                   const Value& planned) -> base::Result<tf::Diagnostics> {
    tf::ApplyResourceChangeRequest req;
    req.type_name = type_name;
    req.prior_state = encodeValue(prior, t);
    req.planned_state = encodeValue(planned, t);
    req.config = req.planned_state;
    auto [resp, rpc_err] = plugin->ApplyResourceChange(req);
    return {resp.diagnostics, rpc_err};
  };
  const Type include_activation = sdk::schema::testing::BlockType(
      schema.resource_schemas.at("korvel_property_include_activation").block);
  // The parts of the id repeat the contract, group, include and network attributes below, so keep
  // them in step.
  const Value activated = objectWith(include_activation, {{"id", "ctr_1:grp_2:inc_3:STAGING"},
                                                          {"include_id", "inc_3"},
                                                          {"contract_id", "ctr_1"},
                                                          {"group_id", "grp_2"},
                                                          {"network", "STAGING"}});

  // run is deferred so that each round encodes and sends a fresh request. The lambdas capture the
  // test's locals by reference and must not outlive them.
  struct Call {
    const char* name;
    std::function<base::Result<tf::Diagnostics>()> run;
  };
  const std::vector<Call> calls = {
      {"read a resource",
       [&]() -> base::Result<tf::Diagnostics> {
         tf::ReadResourceRequest req;
         req.type_name = "korvel_cp_code";
         req.current_state = encodeValue(state, cp_code);
         auto [resp, rpc_err] = plugin->ReadResource(req);
         return {resp.diagnostics, rpc_err};
       }},
      {"apply a creation",
       [&] { return apply("korvel_cp_code", cp_code, Value::Null(cp_code), config); }},
      {"apply a deletion",
       [&] {
         return apply("korvel_property_include_activation", include_activation, activated,
                      Value::Null(include_activation));
       }},
      {"read a data source",
       [&]() -> base::Result<tf::Diagnostics> {
         tf::ReadDataSourceRequest req;
         req.type_name = "korvel_contracts";
         req.config = encodeValue(objectWith(contracts, {}), contracts);
         auto [resp, rpc_err] = plugin->ReadDataSource(req);
         return {resp.diagnostics, rpc_err};
       }},
  };
  // Twice over: a call after a refused one is served like the first.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : calls) {
      auto [diags, rpc_err] = c.run();
      // A refusal has to arrive as a diagnostic in a normal response, so an error of the call
      // itself stops the test.
      ASSERT_EQ(rpc_err, nullptr) << c.name << ": " << base::Text(rpc_err) << "\n"
                                  << plugin->Stderr();
      // Comparing the whole list means that an extra diagnostic fails the test just as a missing
      // one does.
      EXPECT_EQ(sdk::schema::testing::Summaries(diags), std::vector<std::string>{kNotConfigured})
          << c.name;
      // Checked after every call, so that a crash is reported under the name of the call that
      // caused it.
      ASSERT_FALSE(plugin->process().Exited()) << c.name << "\n" << plugin->Stderr();
    }
  }
  // Reached after eight refused calls, two rounds of four.
  auto health = plugin->Health();
  EXPECT_EQ(health.err, nullptr) << base::Text(health.err);
  EXPECT_EQ(plugin->Shutdown(), nullptr);
}

}  // namespace
}  // namespace providers::property
