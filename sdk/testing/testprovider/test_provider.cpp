// A provider for the server's own tests: one trivial resource, one echoing data source, and a
// few types whose only job is to misbehave in ways the server must survive.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

#include "base/log/log.h"
#include "sdk/plugin/plugin.h"
#include "sdk/tfprotov5/tfprotov5.h"

namespace {

namespace tf = sdk::tfprotov5;

// Encodes s as a msgpack string: a header carrying the length, then the raw bytes.
std::string MsgpackString(const std::string& s) {
  std::string out;
  // Lengths 0 to 31 fit in the low five bits of the tag itself, so "id" becomes 0xa2 followed by
  // its two bytes.
  if (s.size() < 32) {
    out.push_back(static_cast<char>(0xa0 | s.size()));
  } else {
    out.push_back(static_cast<char>(0xd9));
    out.push_back(static_cast<char>(s.size()));
  }
  return out + s;
}

// {"id": <id>, "name": null}, keys sorted as the host writes them.
std::string ThingState(const std::string& id) {
  // 0x82 opens a msgpack map of two entries and 0xc0 is nil. For id "x" the result is 82, a2 "id",
  // a1 "x", a4 "name", c0: twelve bytes.
  return std::string("\x82", 1) + MsgpackString("id") + MsgpackString(id) + MsgpackString("name") +
         std::string("\xc0", 1);
}

tf::Schema ThingSchema() {
  tf::Schema s;
  // Attribute types are JSON text, so the quotes belong to the value: the string holds "string"
  // with its quotes.
  s.block.attributes.push_back(tf::Attribute{.name = "id", .type = "\"string\"", .computed = true});
  s.block.attributes.push_back(
      tf::Attribute{.name = "name", .type = "\"string\"", .required = true});
  return s;
}

// Lets `want` calls in at once or reports that they never were all in flight together.
class Barrier {
 public:
  // Counts the caller, then blocks until `want` calls have arrived or 20 seconds have passed. With
  // want at 10, nine calls wait and the tenth releases them all. The count never goes down, so
  // once it is reached later calls pass straight through.
  bool Arrive(int want) {
    std::unique_lock lock(mu_);
    ++arrived_;
    cv_.notify_all();
    // The wait gives up mu_ while it sleeps, which is what lets the other callers in to raise the
    // count. The result is the predicate's value, so a timeout yields false.
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return arrived_ >= want; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  // Guarded by mu_.
  int arrived_ = 0;
};

// Apart from the barrier the provider has no members, so concurrent calls share nothing else
// through it. The type names that throw, overflow or return bad text are absent from the schema; a
// request has to name them directly.
class TestProvider final : public tf::ProviderServer {
 public:
  tf::GetProviderSchemaResponse GetProviderSchema(const base::Context&,
                                                  const tf::GetProviderSchemaRequest&) override {
    // Written once per call, so stderr shows how often the schema was built. The inherited
    // GetMetadata calls this method too and adds a line of its own.
    std::fputs("test provider: schema built\n", stderr);
    tf::GetProviderSchemaResponse r;
    r.provider.block.attributes.push_back(
        tf::Attribute{.name = "endpoint", .type = "\"string\"", .optional = true});
    r.resource_schemas["korvel_test_thing"] = ThingSchema();
    r.resource_schemas["korvel_test_wait"] = ThingSchema();
    r.data_source_schemas["korvel_test_echo"] = ThingSchema();
    // Tells Terraform to send PlanResourceChange for destroys as well.
    r.server_capabilities.plan_destroy = true;
    // A schema of the whole provider's size, for the benchmarks.
    if (const char* n = std::getenv("KORVEL_TEST_SCHEMA_RESOURCES")) {
      // atoi gives 0 for text that is not a number, which adds nothing. A value of 3 adds
      // korvel_bench_0 to korvel_bench_2, each with 27 attributes and one nested list block of 10
      // more.
      for (int i = 0, count = std::atoi(n); i < count; ++i) {
        tf::Schema big = ThingSchema();
        for (int a = 0; a < 25; ++a) {
          big.block.attributes.push_back(tf::Attribute{.name = "attribute_" + std::to_string(a),
                                                       .type = R"(["list","string"])",
                                                       .description = "An attribute.",
                                                       .optional = true});
        }
        tf::NestedBlock nested{.type_name = "rule", .nesting = tf::NestedBlock::NestingMode::kList};
        for (int a = 0; a < 10; ++a) {
          nested.block.attributes.push_back(tf::Attribute{.name = "option_" + std::to_string(a),
                                                          .type = "\"number\"",
                                                          .optional = true,
                                                          .computed = true});
        }
        big.block.block_types.push_back(nested);
        r.resource_schemas["korvel_bench_" + std::to_string(i)] = std::move(big);
      }
    }
    return r;
  }
  tf::PrepareProviderConfigResponse PrepareProviderConfig(
      const base::Context&, const tf::PrepareProviderConfigRequest& req) override {
    return {req.config, {}};
  }
  tf::ConfigureResponse ConfigureProvider(const base::Context&,
                                          const tf::ConfigureRequest& req) override {
    // A warning leaves the call successful while showing that the version reached the provider.
    return {{tf::Diagnostic::Warning("configured by " + req.terraform_version)}};
  }
  tf::StopProviderResponse StopProvider(const base::Context&,
                                        const tf::StopProviderRequest&) override {
    // Nothing is cancelled here: a plan waiting at the barrier keeps waiting. The empty error in
    // the answer means that stopping went well.
    std::fputs("test provider: stop requested\n", stderr);
    return {};
  }
  tf::ValidateResourceTypeConfigResponse ValidateResourceTypeConfig(
      const base::Context&, const tf::ValidateResourceTypeConfigRequest& req) override {
    // One exception derives from std::exception and the other is a plain int, which a handler for
    // std::exception does not catch. The server has to turn both into error diagnostics.
    if (req.type_name == "korvel_test_throw") throw std::runtime_error("boom in validate");
    if (req.type_name == "korvel_test_throw_other") throw 42;
    return {};
  }
  tf::UpgradeResourceStateResponse UpgradeResourceState(
      const base::Context&, const tf::UpgradeResourceStateRequest& req) override {
    tf::UpgradeResourceStateResponse r;
    // The stored JSON goes back unchanged whatever its version; the flat map is not read.
    r.upgraded_state = tf::DynamicValue::Json(req.raw_state.json);
    return r;
  }
  tf::ReadResourceResponse ReadResource(const base::Context&,
                                        tf::ReadResourceRequest req) override {
    tf::ReadResourceResponse r;
    // Returning the state as it came means a refresh finds no drift. Private state has to be
    // copied as well, or the answer would carry an empty one.
    r.new_state = req.current_state;
    r.private_state = req.private_state;
    return r;
  }
  tf::PlanResourceChangeResponse PlanResourceChange(const base::Context& ctx,
                                                    tf::PlanResourceChangeRequest req) override {
    tf::PlanResourceChangeResponse r;
    if (req.type_name == "korvel_test_wait") {
      // Ten matches the number of operations Terraform runs at once. A server that handles fewer
      // in parallel leaves the first calls blocked until they time out and report the error.
      if (!wait_barrier_.Arrive(10)) {
        r.diagnostics.push_back(tf::Diagnostic::Error("calls were not served concurrently"));
      }
      // Checked after the wait, when other calls may already have returned: the end of one call
      // must not end the context of another.
      if (ctx.Err()) r.diagnostics.push_back(tf::Diagnostic::Error("context ended early"));
    }
    r.planned_state = req.proposed_new_state;
    // A fixed marker: ApplyResourceChange returns the planned private bytes it is given, so they
    // can be followed from plan to apply.
    r.planned_private = "plan-private";
    r.legacy_type_system = true;
    // The path name[3]["k"] uses all three step kinds in one answer. It exercises path conversion
    // and does not fit the schema, where name is a plain string.
    r.requires_replace.push_back(tf::AttributePath{{tf::AttributePathStep::AttributeName("name"),
                                                    tf::AttributePathStep::ElementKeyInt(3),
                                                    tf::AttributePathStep::ElementKeyString("k")}});
    return r;
  }
  tf::ApplyResourceChangeResponse ApplyResourceChange(const base::Context&,
                                                      tf::ApplyResourceChangeRequest req) override {
    tf::ApplyResourceChangeResponse r;
    r.new_state = req.planned_state;
    r.private_state = req.planned_private;
    r.legacy_type_system = true;
    return r;
  }
  tf::ImportResourceStateResponse ImportResourceState(
      const base::Context&, const tf::ImportResourceStateRequest& req) override {
    tf::ImportResourceStateResponse r;
    // The imported state holds the requested id and a null name; private state and identity stay
    // empty.
    r.imported_resources.push_back(
        tf::ImportedResource{req.type_name, tf::DynamicValue::Msgpack(ThingState(req.id)), {}, {}});
    return r;
  }
  tf::ValidateDataSourceConfigResponse ValidateDataSourceConfig(
      const base::Context&, const tf::ValidateDataSourceConfigRequest&) override {
    return {};
  }
  tf::ReadDataSourceResponse ReadDataSource(const base::Context&,
                                            const tf::ReadDataSourceRequest& req) override {
    tf::ReadDataSourceResponse r;
    if (req.type_name == "korvel_test_big") {
      // {"id": "x", "name": 65 MiB}: an answer past the message limit from a small request.
      const uint32_t n = 65u << 20;
      std::string state = std::string("\x82", 1) + MsgpackString("id") + MsgpackString("x") +
                          MsgpackString("name") + "\xdb";
      // 0xdb takes a four-byte length, highest byte first. 65 MiB is 68157440, or 0x04100000, so
      // the loop writes 04, 10, 00, 00; the cast keeps the low byte of each shift.
      for (int shift = 24; shift >= 0; shift -= 8) state.push_back(static_cast<char>(n >> shift));
      state.append(n, '<');
      r.state = tf::DynamicValue::Msgpack(std::move(state));
      r.diagnostics.push_back(tf::Diagnostic::Warning("a warning before the failure"));
      return r;
    }
    if (req.type_name == "korvel_test_bad_text") {
      // Texts quoting bytes the host sent, as decoders and templates do.
      tf::Diagnostic d = tf::Diagnostic::Error("bad \xff summary");
      d.detail = "detail \xe2\x82 cut";
      d.attribute = tf::AttributePath{{tf::AttributePathStep::AttributeName("a\xfe"),
                                       tf::AttributePathStep::ElementKeyString("k\xc0\x80")}};
      r.diagnostics.push_back(std::move(d));
      return r;
    }
    r.state = req.config;
    return r;
  }

 private:
  // Shared by all korvel_test_wait plans on this provider object.
  Barrier wait_barrier_;
};

}  // namespace

int main(int argc, char** argv) {
  // The return type is spelled out because make_shared yields a pointer to TestProvider, while the
  // factory hands over the interface.
  return sdk::plugin::Main(argc, argv, []() -> std::shared_ptr<tf::ProviderServer> {
    // Only the exact value "1" triggers this. It is tested first, so with both variables set the
    // factory throws and never reaches Fatal.
    if (const char* v = std::getenv("KORVEL_TEST_FACTORY_THROW"); v && std::strcmp(v, "1") == 0) {
      throw std::runtime_error("factory refused");
    }
    if (const char* v = std::getenv("KORVEL_TEST_FACTORY_FATAL"); v && std::strcmp(v, "1") == 0) {
      base::log::Host().Fatal("duplicate schema key: korvel_test_thing");
    }
    return std::make_shared<TestProvider>();
  });
}
