/*
 * Drives the provider through Terraform's plugin protocol for tests, either inside the test
 * process or as a separate binary run by the test host. ProviderHarness::Start decides between the
 * two, and one private template sends each request to whichever server was set up. ResourceHarness
 * plays Terraform's part on top of it: it encodes values by the type's schema, validates, plans
 * and applies, and checks the answers by the framework's rules. An apply needs a plan made before
 * from the same prior state and configuration, because it sends that plan's value and private
 * data. Broken protocol rules become gtest failures, while errors the provider reports come back
 * as diagnostics for the test to judge.
 */
#include "pkg/korvel/testing/harness.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <filesystem>

#include "base/cache/cache.h"
#include "base/log/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/registry/registry.h"
#include "sdk/framework_tests/plancheck.h"
#include "sdk/schema/grpc_provider.h"
#include "sdk/schema/test_helpers.h"
#include "sdk/schema/test_support.h"
#include "sdk/values/codec.h"

namespace korvel::testing {

namespace fw = ::sdk::framework_tests;

// gtest takes only letters, digits and underscores in a parameter's name, so the names hold no
// dash or space.
std::string ServingName(const ::testing::TestParamInfo<Serving>& info) {
  return info.param == Serving::InProcess ? "InProcess" : "TestHost";
}

// The path is a macro that the build has to define; Start checks that a file exists there before
// it runs it.
std::string TestProviderBinary() {
  return KORVEL_TEST_PROVIDER;
}

// The harness takes an empty list here as success: each step that depends on an earlier answer
// tests this first.
std::vector<std::string> Errors(const tf::Diagnostics& diags) {
  return sdk::schema::testing::Summaries(diags);
}

std::string DiagText(const tf::Diagnostics& diags) {
  return sdk::schema::testing::DiagText(diags);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& s : lines) out += s + "\n";
  return out;
}

// Placeholders keep null and unknown apart from an empty string. Both are ruled out before
// AsString or AsBool reads the value, and whatever is neither text nor bool is written as JSON.
std::string Str(const Value& obj, std::string_view name) {
  if (obj.IsNull() || !obj.IsKnown()) return "<no object>";
  Value v = obj.GetAttr(name);
  if (v.IsNull()) return "<null>";
  if (!v.IsKnown()) return "<unknown>";
  if (v.type() == Type::String()) return v.AsString();
  if (v.type() == Type::Bool()) return v.AsBool() ? "true" : "false";
  return JSONOf(v);
}

// A null or unknown object or attribute gives an empty list, just as an empty collection does. The
// elements themselves must be known texts, since AsString is called on each.
std::vector<std::string> Texts(const Value& obj, std::string_view name) {
  std::vector<std::string> out;
  if (obj.IsNull() || !obj.IsKnown()) return out;
  Value v = obj.GetAttr(name);
  if (v.IsNull() || !v.IsKnown()) return out;
  for (const auto& e : v.Elements()) out.push_back(e.AsString());
  return out;
}

// A failed encoding fails the test without ending it, so this can be used while another failure's
// message is being built.
std::string JSONOf(const Value& v) {
  auto [text, err] = sdk::values::EncodeJSON(v, v.type());
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return text;
}

namespace {

// Rebuilds v with the value at the remaining steps made unknown, going down one container per call
// and leaving the siblings as they are. A step is an attribute name in an object, a key in a map
// and a zero-based index otherwise: "rules.1.name" goes to attribute rules, its second element,
// then name. A step that leads nowhere fails the test and leaves the value at that point
// unchanged.
Value unknownAt(const Value& v, const std::vector<std::string>& steps, size_t at,
                const std::string& path) {
  // This test stands before the null check below, so a null value can be made unknown when it is
  // the target itself; only going further down from it is refused.
  if (at == steps.size()) return Value::Unknown(v.type());
  if (!v.IsKnown() || v.IsNull()) {
    ADD_FAILURE() << "WithUnknown: nothing at " << path;
    return v;
  }
  const std::string& step = steps[at];
  const Type& t = v.type();
  if (t.IsObject()) {
    if (!v.FindAttr(step)) {
      ADD_FAILURE() << "WithUnknown: no attribute " << step << " in " << path;
      return v;
    }
    return v.WithAttr(step, unknownAt(v.GetAttr(step), steps, at + 1, path));
  }
  // The entries are copied out and a new map is built from them with the same element type, so
  // only the entry under this key differs.
  if (t.IsMap()) {
    std::map<std::string, Value> entries;
    for (const auto& [k, e] : v.MapEntries()) entries.emplace(k, e);
    auto it = entries.find(step);
    if (it == entries.end()) {
      ADD_FAILURE() << "WithUnknown: no key " << step << " in " << path;
      return v;
    }
    it->second = unknownAt(it->second, steps, at + 1, path);
    return Value::Map(t.ElementType(), std::move(entries));
  }
  // Lists and sets end up here. For a set, the index counts in the order in which Elements()
  // returns the members.
  std::vector<Value> elems = v.Elements();
  size_t i = 0;
  auto [p, ec] = std::from_chars(step.data(), step.data() + step.size(), i);
  // The number has to use up the whole step: "1x" stops at the x, while an empty step or "-1" does
  // not parse as unsigned at all. The range is checked last, so elems[i] below exists.
  if (ec != std::errc() || p != step.data() + step.size() || i >= elems.size()) {
    ADD_FAILURE() << "WithUnknown: no element " << step << " in " << path;
    return v;
  }
  elems[i] = unknownAt(elems[i], steps, at + 1, path);
  if (t.IsSet()) return Value::Set(t.ElementType(), std::move(elems));
  return Value::List(t.ElementType(), std::move(elems));
}

}  // namespace

// Applies the paths one after another, each to the result of the one before. A path below an
// earlier one therefore fails: after "rules" is unknown, "rules.0" finds nothing to go into.
Value WithUnknown(const Value& v, const std::vector<std::string>& paths) {
  Value out = v;
  for (const auto& path : paths) {
    std::vector<std::string> steps;
    size_t start = 0;
    // Splits at each dot, so "rules.1.name" gives three steps and a path without a dot gives one.
    // A map key that holds a dot cannot be named this way.
    while (true) {
      size_t dot = path.find('.', start);
      steps.push_back(
          path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    out = unknownAt(out, steps, 0, path);
  }
  return out;
}

namespace {

// The configuration of a block from JSON, absent nested lists and sets as empty collections.
Value configOf(const tf::Block& block, const Type& type, std::string_view json) {
  // No text, or a bare "null", stands for no object at all, which is what the configuration of a
  // destroy looks like.
  if (json.empty() || json == "null") return Value::Null(type);
  auto [v, err] = sdk::values::DecodeJSON(json, type);
  EXPECT_EQ(err, nullptr) << base::Text(err) << " in " << json;
  if (err) return Value::Null(type);
  // Only the block's own nested blocks are filled in; a list or set block that is absent inside
  // one of them stays as it was decoded.
  for (const auto& nb : block.block_types) {
    if (!v.GetAttr(nb.type_name).IsNull()) continue;
    // Blocks of any other nesting keep their null when absent, since only lists and sets have an
    // empty form here.
    if (nb.nesting != tf::NestedBlock::NestingMode::kSet &&
        nb.nesting != tf::NestedBlock::NestingMode::kList) {
      continue;
    }
    // The null value still carries its collection type, which gives the element type for the empty
    // one.
    Type et = v.GetAttr(nb.type_name).type().ElementType();
    v = v.WithAttr(nb.type_name, nb.nesting == tf::NestedBlock::NestingMode::kSet
                                     ? Value::Set(et, {})
                                     : Value::List(et, {}));
  }
  return v;
}

// Numbers go out in the host's form, whereas the provider's own answers are held to numbers as
// text by expectTextNumbers.
tf::DynamicValue encode(const Type& type, const Value& v) {
  auto [bytes, err] = sdk::values::EncodeMsgpack(v, type, sdk::values::MsgpackNumbers::AsHost);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return tf::DynamicValue::Msgpack(bytes);
}

// An answer that carries no value is read as null of the type, so a response without a state
// decodes to "no object" instead of failing.
Value decode(const Type& type, const tf::DynamicValue& dv) {
  if (dv.Empty()) return Value::Null(type);
  auto [v, err] = sdk::values::DecodeDynamicValue(dv.msgpack, dv.json, type);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return v;
}

// A value the provider answered without an error must hold its numbers as text. (An answer
// with an error may hand back the host's own bytes, which the host ignores or reads as it wrote
// them.)
void expectTextNumbers(const tf::Block& block, const tf::DynamicValue& dv,
                       const tf::Diagnostics& diags, const std::string& what) {
  if (!Errors(diags).empty()) return;
  EXPECT_EQ(fw::CheckAnswerNumbers(fw::ImpliedType(block), dv.msgpack), std::vector<std::string>{})
      << what;
}

// Static, so that ResourceBlock and DataSourceBlock can hand out a reference that stays valid when
// the asked type is not served.
const tf::Block& emptyBlock() {
  static const tf::Block block;
  return block;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

base::Result<std::unique_ptr<ProviderHarness>> ProviderHarness::Start(Options options) {
  // The API is held by pointer and used long after Start, for instance by CredentialsBlock and
  // ResourceHarness::Run, so it has to outlive the harness.
  if (options.api == nullptr) return {nullptr, base::New("the harness needs a fake API")};
  std::unique_ptr<ProviderHarness> h(new ProviderHarness());
  h->options_ = std::move(options);
  // Read from the harness's copy, because options has just been moved from.
  session::testing::FakeAPI& api = *h->options_.api;
  if (h->options_.serving == Serving::InProcess) {
    // No sub-providers given means all the registered ones. The list counts for serving in process
    // only; the test host runs what its binary contains.
    auto subs = h->options_.subproviders;
    if (subs.empty()) subs = registry::AllProviders();
    auto [provider, err] = NewProvider(subs);
    if (err) return {nullptr, err};
    // Takes the place of the configure step, which Configure refuses to run in process. The
    // session talks to the fake API, and the cache is new for each harness, so nothing cached
    // passes from one harness to another.
    provider->SetMeta(NewOperationMeta(MetaOptions{
        .operation_id = "op-1",
        .log = base::log::Discard(),
        .session = session::testing::NewSession(api.server()),
        .cache_enabled = h->options_.cache_enabled,
        .cache = std::make_shared<base::cache::Cache>(),
    }));
    h->meta_ = provider->Meta();
    // Kept for DefaultedAttributes, which then reads the provider with the chosen sub-providers
    // instead of assembling one from the registry.
    h->declared_ = provider;
    h->inproc_ = sdk::schema::NewGRPCProviderServer(provider, {.logger = base::log::Discard()});
    h->schema_ = h->inproc_->GetProviderSchema(base::Background(), {});
    return {std::move(h), nullptr};
  }

  std::string binary = TestProviderBinary();
  if (!std::filesystem::exists(binary)) {
    return {nullptr, base::New("the test provider binary is not built: " + binary)};
  }
  // The process id keeps test processes that run side by side apart, and the counter does so for
  // the harnesses within one: the second harness of process 4711 gets "korvel-harness-4711-2". It
  // is atomic so that two threads cannot draw the same number.
  static std::atomic<int> homes{0};
  h->home_ = (std::filesystem::temp_directory_path() /
              ("korvel-harness-" + std::to_string(::getpid()) + "-" + std::to_string(++homes)))
                 .string();
  std::filesystem::create_directories(h->home_);
  sdk::testhost::Plugin::Options po;
  po.binary = binary;
  // These get an entry without a value, which is not the same as an empty text. A test that needs
  // one of them gives it a value through its own env, applied further down.
  for (const char* name :
       {"TAVRIXRC", "KORVEL_REQUEST_LIMIT", "TF_APPEND_USER_AGENT", "KORVEL_ACTIVATION_TIMEOUT"}) {
    po.env[name] = std::nullopt;
  }
  // Points at the harness's own directory, so what the plugin looks up or writes under HOME stays
  // apart from the files of the user who runs the tests.
  po.env["HOME"] = h->home_;
  po.env["KORVEL_HOST"] = api.Host();
  po.env["KORVEL_CLIENT_TOKEN"] = std::string(session::testing::kClientToken);
  po.env["KORVEL_CLIENT_SECRET"] = std::string(session::testing::kClientSecret);
  po.env["KORVEL_ACCESS_TOKEN"] = std::string(session::testing::kAccessToken);
  // Comes last so that the caller's entries replace the ones above, the host and the credentials
  // included.
  for (const auto& [name, value] : h->options_.env) po.env[name] = value;
  auto [plugin, err] = sdk::testhost::Plugin::Start(std::move(po));
  // On this and the later error returns the harness is destroyed, and its destructor removes the
  // directory made above and shuts the plugin down if it was already started.
  if (err) return {nullptr, err};
  h->plugin_ = std::move(plugin);
  // The schema is either asked of the running binary or taken from a provider assembled here.
  // Values are encoded by it either way, so in the second case the binary has to serve the same
  // schemas as the registry linked into the test.
  if (h->options_.schema_from_plugin) {
    auto [schema, serr] = h->plugin_->GetProviderSchema();
    if (serr) return {nullptr, serr};
    h->schema_ = std::move(schema);
  } else {
    auto [provider, perr] = NewProvider(registry::AllProviders());
    if (perr) return {nullptr, perr};
    h->declared_ = provider;
    h->schema_ = sdk::schema::NewGRPCProviderServer(provider, {.logger = base::log::Discard()})
                     ->GetProviderSchema(base::Background(), {});
  }
  // The empty settings name no host and no credentials; those are in the environment passed to the
  // plugin. A test that wants to configure by itself turns this off and calls Configure.
  if (h->options_.configure) {
    auto diags = h->Configure("");
    if (!Errors(diags).empty()) return {nullptr, base::New("configure: " + DiagText(diags))};
  }
  return {std::move(h), nullptr};
}

// A test that wants to look at the shutdown's result calls Shutdown itself; otherwise a failed one
// fails the test here. The plugin is stopped before its home directory goes, as it may still use
// it until then.
ProviderHarness::~ProviderHarness() {
  if (plugin_ && !stopped_) {
    EXPECT_EQ(Shutdown(), nullptr);
  }
  if (!home_.empty()) {
    // With an error_code the removal reports a failure instead of throwing, and an exception
    // leaving a destructor would end the test program. A directory left behind does not fail the
    // test.
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
}

// Does nothing in process or when called again. stopped_ is set before the attempt, so the
// destructor does not repeat a shutdown that failed. The error carries the plugin's stderr, where
// the cause is likely to be found.
base::error ProviderHarness::Shutdown() {
  if (!plugin_ || stopped_) return nullptr;
  stopped_ = true;
  base::error err = plugin_->Shutdown();
  if (err) err = base::Errorf("%w\n%s", err, plugin_->Stderr());
  return err;
}

// In process there is no child with a stderr of its own, so the text is empty.
std::string ProviderHarness::Stderr() const {
  return plugin_ ? plugin_->Stderr() : std::string();
}

std::string ProviderHarness::StderrWith(std::string_view text) const {
  return plugin_ ? plugin_->process().StderrWith(text) : std::string();
}

bool ProviderHarness::ServesResource(const std::string& type) const {
  return schema_.resource_schemas.contains(type);
}

bool ProviderHarness::ServesDataSource(const std::string& type) const {
  return schema_.data_source_schemas.contains(type);
}

// A type that is not served fails the test and gives an empty block, so the caller goes on without
// a dangling reference. A served type's block belongs to schema_ and lives as long as the harness.
const tf::Block& ProviderHarness::ResourceBlock(const std::string& type) const {
  auto it = schema_.resource_schemas.find(type);
  EXPECT_NE(it, schema_.resource_schemas.end()) << "no resource " << type;
  return it == schema_.resource_schemas.end() ? emptyBlock() : it->second.block;
}

const tf::Block& ProviderHarness::DataSourceBlock(const std::string& type) const {
  auto it = schema_.data_source_schemas.find(type);
  EXPECT_NE(it, schema_.data_source_schemas.end()) << "no data source " << type;
  return it == schema_.data_source_schemas.end() ? emptyBlock() : it->second.block;
}

// With the schema taken from the plugin there is no provider object in this process yet, so the
// first call assembles one from the registry and keeps it for the later calls. A type it does not
// know has no defaulted attributes, which is no failure here.
std::vector<std::string> ProviderHarness::DefaultedAttributes(const std::string& type) const {
  if (!declared_) {
    auto [provider, err] = NewProvider(registry::AllProviders());
    EXPECT_EQ(err, nullptr) << base::Text(err);
    if (err) return {};
    declared_ = provider;
  }
  auto it = declared_->ResourcesMap.find(type);
  if (it == declared_->ResourcesMap.end()) return {};
  return sdk::schema::DefaultedAttributes(*it->second);
}

// A JSON list holding one object. The host and tokens are pasted in without escaping, so none of
// them may contain a quote or a backslash.
std::string ProviderHarness::CredentialsBlock() const {
  return R"([{"host":")" + api().Host() + R"(","access_token":")" +
         std::string(session::testing::kAccessToken) + R"(","client_token":")" +
         std::string(session::testing::kClientToken) + R"(","client_secret":")" +
         std::string(session::testing::kClientSecret) + R"(","max_body":0,"account_key":""}])";
}

// Goes through the host's two steps, preparing the configuration and then configuring with it;
// errors of the first end it. Only the last step's diagnostics are returned, so warnings from a
// preparation that passed are not among them.
tf::Diagnostics ProviderHarness::Configure(std::string_view settings_json) {
  if (!plugin_) {
    ADD_FAILURE() << "in process the meta is set directly; Configure needs the test host";
    return {};
  }
  const tf::Block& block = schema_.provider.block;
  Type type = fw::ImpliedType(block);
  // No settings: every attribute and block null, as an empty provider block arrives.
  Value config = configOf(block, type, settings_json);
  // configOf gives a null object for an empty text, but here the object has to exist with nulls
  // inside. This also differs from "{}", for which configOf turns absent list and set blocks into
  // empty collections.
  if (settings_json.empty()) {
    std::vector<Value> nulls;
    for (const auto& [name, t] : type.Attributes()) nulls.push_back(Value::Null(t));
    config = Value::ObjectOfType(type, nulls);
  }
  tf::DynamicValue dv = encode(type, config);
  auto [prepared, perr] = plugin_->PrepareProviderConfig({.config = dv});
  EXPECT_EQ(perr, nullptr) << base::Text(perr);
  if (!Errors(prepared.diagnostics).empty()) return prepared.diagnostics;
  // A provider that answers with no prepared configuration leaves the one that was sent in force.
  auto [resp, cerr] = plugin_->ConfigureProvider(
      {.terraform_version = "1.5.7",
       .config = prepared.prepared_config.Empty() ? dv : prepared.prepared_config});
  EXPECT_EQ(cerr, nullptr) << base::Text(cerr);
  return resp.diagnostics;
}

// Each protocol call passes two member pointers for the same request. The in-process server
// returns the response alone, while the plugin also returns a transport error, which fails the
// test along with the child's stderr. Resp appears in no parameter, so every caller has to name
// it.
template <class Resp, class Req, class InProc, class Host>
Resp ProviderHarness::call(const Req& req, InProc inproc, Host host) {
  if (plugin_) {
    auto [resp, err] = ((*plugin_).*host)(req);
    EXPECT_EQ(err, nullptr) << base::Text(err) << "\n" << plugin_->Stderr();
    return resp;
  }
  return ((*inproc_).*inproc)(base::Background(), req);
}

tf::ValidateResourceTypeConfigResponse ProviderHarness::ValidateResourceTypeConfig(
    const tf::ValidateResourceTypeConfigRequest& req) {
  return call<tf::ValidateResourceTypeConfigResponse>(
      req, &tf::ProviderServer::ValidateResourceTypeConfig,
      &sdk::testhost::Plugin::ValidateResourceTypeConfig);
}
// The calls that answer with a state (plan, apply, read, import, upgrade and the data source read)
// also check how its numbers are written. The two validations and the stop carry none and pass the
// response on.
tf::PlanResourceChangeResponse ProviderHarness::PlanResourceChange(
    const tf::PlanResourceChangeRequest& req) {
  auto resp = call<tf::PlanResourceChangeResponse>(req, &tf::ProviderServer::PlanResourceChange,
                                                   &sdk::testhost::Plugin::PlanResourceChange);
  expectTextNumbers(ResourceBlock(req.type_name), resp.planned_state, resp.diagnostics, "plan");
  return resp;
}
tf::ApplyResourceChangeResponse ProviderHarness::ApplyResourceChange(
    const tf::ApplyResourceChangeRequest& req) {
  auto resp = call<tf::ApplyResourceChangeResponse>(req, &tf::ProviderServer::ApplyResourceChange,
                                                    &sdk::testhost::Plugin::ApplyResourceChange);
  expectTextNumbers(ResourceBlock(req.type_name), resp.new_state, resp.diagnostics, "apply");
  return resp;
}
tf::ReadResourceResponse ProviderHarness::ReadResource(const tf::ReadResourceRequest& req) {
  auto resp = call<tf::ReadResourceResponse>(req, &tf::ProviderServer::ReadResource,
                                             &sdk::testhost::Plugin::ReadResource);
  expectTextNumbers(ResourceBlock(req.type_name), resp.new_state, resp.diagnostics, "read");
  return resp;
}
tf::ImportResourceStateResponse ProviderHarness::ImportResourceState(
    const tf::ImportResourceStateRequest& req) {
  auto resp = call<tf::ImportResourceStateResponse>(req, &tf::ProviderServer::ImportResourceState,
                                                    &sdk::testhost::Plugin::ImportResourceState);
  // An import can answer with several objects and with types other than the one asked for, so each
  // is checked against the block of its own type.
  for (const auto& imported : resp.imported_resources) {
    expectTextNumbers(ResourceBlock(imported.type_name), imported.state, resp.diagnostics,
                      "import");
  }
  return resp;
}
tf::UpgradeResourceStateResponse ProviderHarness::UpgradeResourceState(
    const tf::UpgradeResourceStateRequest& req) {
  auto resp = call<tf::UpgradeResourceStateResponse>(req, &tf::ProviderServer::UpgradeResourceState,
                                                     &sdk::testhost::Plugin::UpgradeResourceState);
  expectTextNumbers(ResourceBlock(req.type_name), resp.upgraded_state, resp.diagnostics, "upgrade");
  return resp;
}
tf::ValidateDataSourceConfigResponse ProviderHarness::ValidateDataSourceConfig(
    const tf::ValidateDataSourceConfigRequest& req) {
  return call<tf::ValidateDataSourceConfigResponse>(
      req, &tf::ProviderServer::ValidateDataSourceConfig,
      &sdk::testhost::Plugin::ValidateDataSourceConfig);
}
tf::ReadDataSourceResponse ProviderHarness::ReadDataSource(const tf::ReadDataSourceRequest& req) {
  auto resp = call<tf::ReadDataSourceResponse>(req, &tf::ProviderServer::ReadDataSource,
                                               &sdk::testhost::Plugin::ReadDataSource);
  expectTextNumbers(DataSourceBlock(req.type_name), resp.state, resp.diagnostics,
                    "data source read");
  return resp;
}
tf::StopProviderResponse ProviderHarness::StopProvider() {
  return call<tf::StopProviderResponse>(tf::StopProviderRequest{},
                                        &tf::ProviderServer::StopProvider,
                                        &sdk::testhost::Plugin::StopProvider);
}

// ---------------------------------------------------------------------------------------------

ResourceHarness::ResourceHarness(ProviderHarness& provider, std::string type,
                                 std::vector<std::string> departures)
    : provider_(provider), type_(std::move(type)), departures_(std::move(departures)) {
  // Looked up once and used for every later encoding and check. The ProviderHarness has to outlive
  // this object, because all requests go through it.
  block_ = provider_.ResourceBlock(type_);
  value_type_ = fw::ImpliedType(block_);
  defaulted_ = provider_.DefaultedAttributes(type_);
}

// Removes the problems a test has declared as known departures, so that only unexpected ones
// remain to fail the plan check.
void ResourceHarness::dropDepartures(std::vector<std::string>& problems) const {
  // An attribute's departure covers its elements and nested attributes too.
  std::erase_if(problems, [&](const std::string& s) {
    for (const auto& a : departures_) {
      if (s.rfind(a, 0) != 0 || s.size() <= a.size()) continue;
      // The character after the name decides whether the match is a whole name: the departure
      // "rules" covers "rules: ...", "rules[0]" and "rules.name", but not "rules_extra: ...". The
      // length test before it ensures that this character exists.
      const char next = s[a.size()];
      if (next == ':' || next == '[' || next == '.') return true;
    }
    return false;
  });
}

Value ResourceHarness::Config(std::string_view json) const {
  return configOf(block_, value_type_, json);
}

// Unlike Config, this leaves absent nested blocks as they were decoded, so a state text has to
// spell out empty collections where it needs them.
Value ResourceHarness::State(std::string_view json) const {
  auto [v, err] = sdk::values::DecodeJSON(json, value_type_);
  EXPECT_EQ(err, nullptr) << base::Text(err) << " in " << json;
  return err ? Null() : v;
}

tf::DynamicValue ResourceHarness::Encode(const Value& v) const {
  return encode(value_type_, v);
}

Value ResourceHarness::Decode(const tf::DynamicValue& dv) const {
  return decode(value_type_, dv);
}

tf::ValidateResourceTypeConfigResponse ResourceHarness::Validate(const Value& config) {
  return provider_.ValidateResourceTypeConfig({.type_name = type_, .config = Encode(config)});
}

// Validates the configuration, has the provider plan it, and checks the plan against the host's
// rules. A null configuration means destroy, which skips both the validation and the check. On any
// error the value stays null, so callers look at errors() before they use it.
ResourceHarness::Planned ResourceHarness::Plan(const Value& prior, const Value& config,
                                               const std::string& name) {
  Planned p;
  p.value = Null();
  if (!config.IsNull()) {
    auto valid = Validate(config);
    if (!Errors(valid.diagnostics).empty()) {
      p.resp.diagnostics = valid.diagnostics;
      return p;
    }
  }
  tf::PlanResourceChangeRequest req;
  req.type_name = type_;
  req.prior_state = Encode(prior);
  req.config = Encode(config);
  // The host computes this merge of the prior state and the configuration itself before it asks
  // for a plan, so the harness has to do the same.
  req.proposed_new_state = Encode(fw::ProposedNew(block_, prior, config));
  p.resp = provider_.PlanResourceChange(req);
  if (!Errors(p.resp.diagnostics).empty()) return p;
  p.value = Decode(p.resp.planned_state);
  if (config.IsNull()) return p;
  auto problems = fw::CheckPlan(block_, prior, config, p.value, defaulted_);
  dropDepartures(problems);
  // A rule broken beyond the declared departures fails the test, but the plan is still returned
  // and can be applied.
  EXPECT_TRUE(problems.empty()) << name << ": invalid plan:\n" << JoinLines(problems);
  return p;
}

// Expects the same prior state and configuration the plan was made from. The plan's private data
// goes along untouched, since the provider may need at apply what it noted at plan. An answer with
// errors is not compared with the plan, as a failed apply may leave a partial state.
tf::ApplyResourceChangeResponse ResourceHarness::Apply(const Value& prior, const Planned& planned,
                                                       const Value& config,
                                                       const std::string& name) {
  tf::ApplyResourceChangeRequest req;
  req.type_name = type_;
  req.prior_state = Encode(prior);
  // As Terraform sends it: the plan's answer decoded, written with the host's numbers.
  req.planned_state = Encode(planned.value);
  req.config = Encode(config);
  req.planned_private = planned.resp.planned_private;
  auto resp = provider_.ApplyResourceChange(req);
  if (Errors(resp.diagnostics).empty()) {
    // No departure covers the answer: whatever reads a value the plan knew (another resource,
    // terraform_data) is planned with it, and Terraform refuses an apply that answers another.
    auto problems = fw::CheckApply(block_, planned.value, Decode(resp.new_state));
    EXPECT_TRUE(problems.empty()) << name << ": inconsistent apply:\n" << JoinLines(problems);
  }
  return resp;
}

// Either failure fails the test and gives back the prior state, so later steps go on from there.
// What a failed apply answered is therefore dropped; Change keeps it.
Value ResourceHarness::PlanAndApply(const Value& prior, const Value& config,
                                    const std::string& name) {
  Planned p = Plan(prior, config, name);
  EXPECT_TRUE(p.errors().empty()) << name << ": " << DiagText(p.resp.diagnostics);
  if (!p.errors().empty()) return prior;
  auto resp = Apply(prior, p, config, name);
  EXPECT_TRUE(Errors(resp.diagnostics).empty()) << name << ": " << DiagText(resp.diagnostics);
  if (!Errors(resp.diagnostics).empty()) return prior;
  return Decode(resp.new_state);
}

// Errors are the result here and fail nothing by themselves; the plan's errors end it before the
// apply. A plan or an answer that breaks the host's rules still fails the test.
std::vector<std::string> ResourceHarness::PlanAndApplyErrors(const Value& prior,
                                                             const Value& config,
                                                             const std::string& name) {
  Planned p = Plan(prior, config, name);
  if (!p.errors().empty()) return p.errors();
  return Errors(Apply(prior, p, config, name).diagnostics);
}

tf::ReadResourceResponse ResourceHarness::ReadRaw(const Value& state, std::string private_state) {
  return provider_.ReadResource({.type_name = type_,
                                 .current_state = Encode(state),
                                 .private_state = std::move(private_state)});
}

Value ResourceHarness::Read(const Value& state, const std::string& name) {
  auto resp = ReadRaw(state);
  EXPECT_TRUE(Errors(resp.diagnostics).empty()) << name << ": " << DiagText(resp.diagnostics);
  return Decode(resp.new_state);
}

// Compares the whole planned value with the state and also wants no replacement asked for, as a
// plan could name one even with equal values. The ASSERT leaves only this function, so the caller
// carries on.
void ResourceHarness::ExpectNoChange(const Value& state, const Value& config,
                                     const std::string& name) {
  Planned p = Plan(state, config, name);
  ASSERT_TRUE(p.errors().empty()) << name << ": " << DiagText(p.resp.diagnostics);
  EXPECT_EQ(p.value, state) << name << ": planned " << JSONOf(p.value) << "\nstate   "
                            << JSONOf(state);
  EXPECT_TRUE(p.resp.requires_replace.empty()) << name;
}

tf::ImportResourceStateResponse ResourceHarness::ImportRaw(const std::string& id) {
  return provider_.ImportResourceState({.type_name = type_, .id = id});
}

Value ResourceHarness::Import(const std::string& id, const std::string& name) {
  auto resp = ImportRaw(id);
  EXPECT_TRUE(Errors(resp.diagnostics).empty()) << name << ": " << DiagText(resp.diagnostics);
  EXPECT_EQ(resp.imported_resources.size(), 1u) << name;
  // The expectation above records a wrong count but does not stop, so this return guards the
  // access to the first element.
  if (resp.imported_resources.size() != 1) return Null();
  EXPECT_EQ(resp.imported_resources[0].type_name, type_) << name;
  // As Terraform reads an imported object: with the private data the import gave it.
  auto read =
      ReadRaw(Decode(resp.imported_resources[0].state), resp.imported_resources[0].private_state);
  EXPECT_TRUE(Errors(read.diagnostics).empty()) << name << ": " << DiagText(read.diagnostics);
  // Null when the read finds no such object. That alone fails nothing here, whereas Run turns it
  // into Terraform's import error.
  return Decode(read.new_state);
}

tf::ApplyResourceChangeResponse ResourceHarness::Destroy(const Value& state,
                                                         const std::string& name) {
  Planned p = Plan(state, Null(), name);
  EXPECT_TRUE(p.errors().empty()) << name << ": " << DiagText(p.resp.diagnostics);
  auto resp = Apply(state, p, Null(), name);
  if (Errors(resp.diagnostics).empty()) {
    EXPECT_TRUE(Decode(resp.new_state).IsNull()) << name << ": a destroy leaves no state";
  }
  return resp;
}

// The stored JSON is sent as it is and not decoded first, because the state of an older version
// need not fit the current type.
tf::UpgradeResourceStateResponse ResourceHarness::Upgrade(int64_t version, std::string raw_json) {
  tf::UpgradeResourceStateRequest req;
  req.type_name = type_;
  req.version = version;
  req.raw_state.json = std::move(raw_json);
  return provider_.UpgradeResourceState(req);
}

namespace {

void append(tf::Diagnostics& to, const tf::Diagnostics& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// Starts the outcome as "nothing happened": no planned value and the state as before. A caller
// that returns early on an error thus reports the prior state.
ResourceHarness::Planned ResourceHarness::planOutcome(Outcome& out, const Value& prior,
                                                      const Value& config,
                                                      const std::string& name) {
  out.planned = Null();
  out.state = prior;
  Planned p = Plan(prior, config, name);
  out.diags = p.resp.diagnostics;
  if (!p.errors().empty()) return p;
  out.planned = p.value;
  for (const auto& path : p.resp.requires_replace) {
    // Only the attribute at the root of the path is recorded, so a replacement caused by something
    // inside "rules" is listed as "rules". Two paths under one attribute list it twice.
    if (!path.steps.empty()) out.replace.push_back(path.steps[0].name);
  }
  return p;
}

// Plans and, where the host would go on in place, applies. A plan with errors or one that needs a
// replacement ends with the prior state; the replacement itself is not carried out, only named in
// the outcome.
ResourceHarness::Outcome ResourceHarness::Change(const Value& prior, const Value& config,
                                                 const std::string& name, bool apply_unchanged) {
  Outcome out;
  Planned p = planOutcome(out, prior, config, name);
  if (!p.errors().empty() || !out.replace.empty()) return out;
  // The host does not apply an update that changes nothing. A create has no prior state and is
  // always applied, and apply_unchanged sends the apply anyway.
  if (!prior.IsNull() && p.value == prior && !apply_unchanged) return out;
  auto applied = Apply(prior, p, config, name);
  append(out.diags, applied.diagnostics);
  // Taken even if the apply failed, so a test can see which state the provider left behind with
  // its error.
  out.state = Decode(applied.new_state);
  return out;
}

// Plays a change whose values are not all known at plan time: the first plan sees at_plan, the
// second sees the full configuration, and only the second is applied. Diagnostics of all the steps
// gather in one list, while planned keeps the first plan's value.
ResourceHarness::Outcome ResourceHarness::ChangeWithUnknowns(const Value& prior,
                                                             const Value& at_plan,
                                                             const Value& config,
                                                             const std::string& name) {
  Outcome out;
  Planned first = planOutcome(out, prior, at_plan, name + " (values unknown)");
  if (!first.errors().empty() || !out.replace.empty()) return out;
  Planned final_plan = Plan(prior, config, name + " (final plan)");
  append(out.diags, final_plan.resp.diagnostics);
  if (!final_plan.errors().empty()) return out;
  // The final plan may fill in what the first left unknown but may not alter what it already
  // showed; the host refuses the apply otherwise.
  auto problems = fw::CheckFinalPlan(block_, first.value, final_plan.value);
  EXPECT_TRUE(problems.empty()) << name << ": inconsistent final plan:\n" << JoinLines(problems);
  // The host refuses a final plan whose action differs from the first's, but for an update
  // that turns out to change nothing, which it then does not apply.
  EXPECT_TRUE(final_plan.resp.requires_replace.empty())
      << name << ": the final plan replaces what the first plan changed in place";
  if (!final_plan.resp.requires_replace.empty()) return out;
  if (!prior.IsNull() && final_plan.value == prior) return out;
  auto applied = Apply(prior, final_plan, config, name);
  append(out.diags, applied.diagnostics);
  out.state = Decode(applied.new_state);
  return out;
}

// Every value of a case is planned over the same stored state. With the values "a" and "b", "b" is
// not planned over the result of "a"; the next case then starts from the result of "a", the first
// one.
void ResourceHarness::ExpectUnknownElements(const std::string& attr,
                                            const std::function<Value(const std::string&)>& config,
                                            const std::vector<UnknownElementCase>& cases) {
  Value stored = Null();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value next = stored;
    for (const auto& v : c.values) {
      SCOPED_TRACE(v);
      const Value known = config(v);
      const Value at_plan = WithUnknown(known, {attr + "." + std::to_string(c.unknown)});
      auto out = ChangeWithUnknowns(stored, at_plan, known, c.name);
      ASSERT_TRUE(Errors(out.diags).empty()) << DiagText(out.diags);
      const Value planned = out.planned.GetAttr(attr);
      // Where whole is set, one unknown element has to make the entire attribute unknown in the
      // plan; otherwise the known elements must stay visible beside it.
      if (c.whole) {
        EXPECT_TRUE(planned.IsUnknown()) << planned.String();
      } else {
        EXPECT_EQ(planned, at_plan.GetAttr(attr)) << planned.String();
      }
      // An unchanged state needs no read; a changed one is refreshed first, so the no-change check
      // runs on what the platform reports and not on the apply's answer alone.
      Value after = out.state == stored ? stored : Read(out.state, c.name + ": read");
      ExpectNoChange(after, known, c.name + ": after the apply");
      // Compares addresses and not texts, so a later value equal to the first is not taken for it.
      // This works only while the loop variable is a reference into c.values.
      if (&v == &c.values.front()) next = after;
    }
    stored = next;
  }
}

// Returns the diagnostics of the plan and of the apply together and expects nothing of them,
// unlike Destroy, so a test can look at a delete that fails.
ResourceHarness::Outcome ResourceHarness::Remove(const Value& prior, const std::string& name) {
  Outcome out;
  out.planned = Null();
  out.state = prior;
  Planned p = Plan(prior, Null(), name);
  out.diags = p.resp.diagnostics;
  auto applied = Apply(prior, p, Null(), name);
  append(out.diags, applied.diagnostics);
  out.state = Decode(applied.new_state);
  return out;
}

ResourceHarness::Outcome ResourceHarness::Refresh(const Value& state, std::string private_state) {
  auto resp = ReadRaw(state, std::move(private_state));
  return {.planned = Null(), .state = Decode(resp.new_state), .diags = resp.diagnostics};
}

// The counterpart of Import for failures: the provider's errors are returned and not turned into
// test failures, and the state stays null if the import has any. The read's diagnostics are added
// to those of the import.
ResourceHarness::Outcome ResourceHarness::ImportAndRead(const std::string& id) {
  Outcome out;
  out.planned = out.state = Null();
  auto resp = ImportRaw(id);
  out.diags = resp.diagnostics;
  if (!Errors(out.diags).empty()) return out;
  if (resp.imported_resources.size() != 1) {
    ADD_FAILURE() << id << ": " << resp.imported_resources.size() << " resources imported";
    return out;
  }
  Outcome r =
      Refresh(Decode(resp.imported_resources[0].state), resp.imported_resources[0].private_state);
  append(out.diags, r.diags);
  out.state = r.state;
  return out;
}

ProviderHarness::Options ServedOptions(Serving serving, std::shared_ptr<Subprovider> product,
                                       std::map<std::string, std::optional<std::string>> host_env) {
  ProviderHarness::Options options{.serving = serving};
  // The 5 ms waits are set in this process, where a child binary would not see them; the test host
  // is given its settings through the environment instead. The product is used in process only,
  // and host_env with the test host only.
  if (serving == Serving::InProcess) {
    SetTestWaits(base::time::Millisecond * 5);
    options.subproviders = {std::move(product)};
  } else {
    options.env = std::move(host_env);
  }
  return options;
}

Value ResourceHarness::Run(const std::vector<Step>& steps, Value from) {
  // A value of another type, such as a default-constructed one, means that the steps start without
  // any object.
  Value state = from.type() == value_type_ ? from : Null();
  for (const auto& step : steps) {
    SCOPED_TRACE("step " + step.name);
    provider_.api().Reset();
    std::vector<std::string> errors;
    // Changes only when the step succeeds, so a failed step leaves the state it began with.
    Value next = state;
    Value config = Config(step.config);
    // A step is a destroy first, then an import if it has an identifier, and otherwise a plan and
    // apply; a destroy therefore ignores the other two fields.
    if (step.destroy) {
      Planned p = Plan(state, Null(), step.name);
      errors = p.errors();
      if (errors.empty()) {
        auto resp = Apply(state, p, Null(), step.name);
        errors = Errors(resp.diagnostics);
        if (errors.empty()) next = Decode(resp.new_state);
      }
    } else if (!step.import_id.empty()) {
      auto resp = ImportRaw(step.import_id);
      errors = Errors(resp.diagnostics);
      if (errors.empty()) {
        EXPECT_EQ(resp.imported_resources.size(), 1u);
        if (!resp.imported_resources.empty()) {
          auto read = ReadRaw(Decode(resp.imported_resources[0].state),
                              resp.imported_resources[0].private_state);
          errors = Errors(read.diagnostics);
          if (errors.empty()) next = Decode(read.new_state);
          // What Terraform reports when the read finds nothing.
          if (errors.empty() && next.IsNull()) {
            errors = {"Cannot import non-existent remote object"};
          }
        }
      }
    } else {
      Planned p = Plan(state, config, step.name);
      errors = p.errors();
      if (errors.empty()) {
        auto resp = Apply(state, p, config, step.name);
        errors = Errors(resp.diagnostics);
        if (errors.empty()) next = Decode(resp.new_state);
      }
    }
    // Taken before the steady check further down, so the requests of that extra read and plan do
    // not count towards the step's expected ones.
    std::vector<std::string> sent = provider_.api().Sent();
    if (!step.error.empty()) {
      // Exactly one error is wanted, and it need only begin with the given text. The state is not
      // moved on in this branch, so the next step starts from the one before the failure.
      EXPECT_EQ(errors.size(), 1u) << JoinLines(errors);
      if (!errors.empty()) {
        EXPECT_THAT(errors[0], ::testing::StartsWith(step.error));
      }
    } else {
      EXPECT_TRUE(errors.empty()) << JoinLines(errors);
      for (const auto& [attr, want] : step.state) {
        EXPECT_EQ(Str(next, attr), want) << "attribute " << attr;
      }
      if (step.destroy) {
        EXPECT_TRUE(next.IsNull()) << "a destroy leaves no state";
      }
      state = next;
    }
    // Unset means the requests are not checked, while an empty list means that the step must send
    // none.
    if (step.requests) {
      EXPECT_EQ(sent, *step.requests) << "requests";
    }
    // Only a successful step that has a configuration can be steady. A destroy has nothing left to
    // read, and an import without a configuration has nothing to plan against.
    if (step.error.empty() && errors.empty() && !step.destroy && !step.config.empty() &&
        step.steady) {
      Value read = Read(state, step.name + ", read");
      // What `terraform plan -refresh-only` reports right after the apply: nothing.
      auto drift = fw::CheckApply(block_, state, read);
      EXPECT_TRUE(drift.empty()) << step.name << ": the refresh after it changes the state:\n"
                                 << JoinLines(drift);
      ExpectNoChange(read, config, step.name + ", plan after read");
      // The next step starts from the refreshed state, as Terraform refreshes before it plans.
      state = read;
    }
  }
  return state;
}

// ---------------------------------------------------------------------------------------------

DataSourceHarness::DataSourceHarness(ProviderHarness& provider, std::string type)
    : provider_(provider), type_(std::move(type)) {
  block_ = provider_.DataSourceBlock(type_);
  value_type_ = fw::ImpliedType(block_);
}

Value DataSourceHarness::Config(std::string_view json) const {
  // A data source read always has a configuration, so an empty text stands for one with nothing
  // set; configOf alone would turn it into a null object.
  return configOf(block_, value_type_, json.empty() ? "{}" : json);
}

// Validates first and, as the host does, reads only what passed. The state stays null on any
// error, so a caller has to look at the diagnostics to know whether it was read.
DataSourceHarness::Result DataSourceHarness::Read(std::string_view config_json) {
  Result out;
  out.state = Value::Null(value_type_);
  tf::DynamicValue dv = encode(value_type_, Config(config_json));
  auto valid = provider_.ValidateDataSourceConfig({.type_name = type_, .config = dv});
  if (!Errors(valid.diagnostics).empty()) {
    out.diags = valid.diagnostics;
    return out;
  }
  auto resp = provider_.ReadDataSource({.type_name = type_, .config = dv});
  out.diags = resp.diagnostics;
  if (!Errors(resp.diagnostics).empty()) return out;
  out.state = decode(value_type_, resp.state);
  return out;
}

Value DataSourceHarness::ReadOK(std::string_view config_json, const std::string& name) {
  auto r = Read(config_json);
  EXPECT_TRUE(r.errors().empty()) << type_ << " " << name << ": " << DiagText(r.diags);
  return r.state;
}

// Counts entries of error severity only, so warnings beside the error are allowed. If there are
// several, the test fails and the first is returned; if there is none, the test fails and both
// texts are empty.
std::pair<std::string, std::string> DataSourceHarness::ReadError(std::string_view config_json,
                                                                 const std::string& name) {
  auto r = Read(config_json);
  // The pointers refer into r.diags, which stays unchanged until the texts are copied into the
  // result.
  std::vector<const tf::Diagnostic*> errors;
  for (const auto& d : r.diags) {
    if (d.severity == tf::Diagnostic::Severity::kError) errors.push_back(&d);
  }
  EXPECT_EQ(errors.size(), 1u) << type_ << " " << name << " " << config_json << ": "
                               << DiagText(r.diags);
  if (errors.empty()) return {};
  return {errors[0]->summary, errors[0]->detail};
}

}  // namespace korvel::testing
