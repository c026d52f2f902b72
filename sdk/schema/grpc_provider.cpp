/*
 * Serves Terraform's provider protocol from a Provider's declarations and callbacks. A typical
 * handler finds the type's ResourceInfo, decodes the request, fills a ResourceData, runs the
 * callback under an Op and encodes the resulting state with its private data. Private data carries
 * facts from a plan to its apply and from an import to the first read. Guard turns exceptions into
 * diagnostics. Handlers share the provider and its meta, which ConfigureProvider sets, the
 * settings built on first use, and the table of running operations that StopProvider cancels.
 */
#include "sdk/schema/grpc_provider.h"

#include <atomic>
#include <exception>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <optional>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "base/fmt/fmt.h"
#include "sdk/schema/internal.h"
#include "sdk/schema/nullness.h"
#include "sdk/values/codec.h"

namespace sdk::schema {

namespace {

using detail::ResourceInfo;
using values::Path;
using values::Type;
using values::Value;
namespace tf = tfprotov5;

// Keeps the steps in order. Attribute and map key steps both carry a text, so the kind has to
// decide which protocol step is made: the host tells a.b from a["b"].
tf::AttributePath ToProtoPath(const Path& p) {
  tf::AttributePath out;
  for (const auto& st : p.steps()) {
    switch (st.kind()) {
      case values::PathStep::Kind::Attribute:
        out.steps.push_back(tf::AttributePathStep::AttributeName(st.name()));
        break;
      case values::PathStep::Kind::ElementKey:
        out.steps.push_back(tf::AttributePathStep::ElementKeyString(st.name()));
        break;
      case values::PathStep::Kind::ElementIndex:
        out.steps.push_back(tf::AttributePathStep::ElementKeyInt(st.index()));
        break;
    }
  }
  return out;
}

void AppendDiags(tf::Diagnostics& out, const diag::Diagnostics& in) {
  for (const auto& d : in) {
    tf::Diagnostic pd;
    // Anything that is not a warning is sent as an error.
    pd.severity = d.Severity == diag::Warning ? tf::Diagnostic::Severity::kWarning
                                              : tf::Diagnostic::Severity::kError;
    pd.summary = d.Summary;
    pd.detail = d.Detail;
    // The path is left unset when empty, so the diagnostic then concerns the object as a whole.
    if (!d.AttributePath.empty()) pd.attribute = ToProtoPath(d.AttributePath);
    out.push_back(std::move(pd));
  }
}

void AppendError(tf::Diagnostics& out, std::string summary, std::string detail = {}) {
  out.push_back(tf::Diagnostic::Error(std::move(summary), std::move(detail)));
}

base::Result<Value> Decode(const tf::DynamicValue& dv, const Type& type) {
  return values::DecodeDynamicValue(dv.msgpack, dv.json, type);
}

// Decodes dv; a failure becomes an error diagnostic titled summary.
std::optional<Value> DecodeOr(const tf::DynamicValue& dv, const Type& type, const char* summary,
                              tf::Diagnostics& diags) {
  auto [v, err] = Decode(dv, type);
  if (err) {
    AppendError(diags, summary, err->Text());
    // An empty result means the error has been reported, so callers return without adding one.
    return std::nullopt;
  }
  return std::move(v);
}

// Frees a request's value once it is decoded: a large document is then held as values only.
void Release(tf::DynamicValue& v) {
  v = tf::DynamicValue{};
}

// The configured values the plan left out of its private data, read from the apply's
// configuration (an unknown or absent one is left out: the planned value then stands).
void TakeConfiguredExtra(const detail::ResourceInfo& info, const Value& config,
                         detail::PrivateData& priv) {
  // A key is passed over when it does not parse, has count or block set, or has no schema: only
  // plain attributes are read back. A value found here replaces what new_extra held under that
  // key, so this must run before new_extra is handed to InitPlan.
  for (const auto& key : priv.configured_extra) {
    auto [target, err] = detail::ParseKey(info, key);
    if (err || target.count || target.block || !target.schema) continue;
    Value v = detail::ValueAt(info, config, target);
    if (v.IsKnown() && !v.IsNull()) priv.new_extra[key] = detail::FlatValue(*target.schema, v);
  }
}

// The three values a plan or an apply carries.
struct Change {
  Value prior;
  Value next;
  Value config;
};

// Decodes a change; the first value that fails is reported, titled summary.
// How DecodeChange reads one of the values: its bytes kept (the answer may return them), its
// bytes taken (a large text keeps their buffer; the value is left empty), or only its shape.
enum class Reading { Keep, Take, Shape };

base::Result<Value> DecodeAs(tf::DynamicValue& dv, const Type& type, Reading how) {
  // A value without msgpack bytes goes to the general decoder whatever reading was asked for,
  // because the two readers below take msgpack only.
  if (dv.msgpack.empty() || how == Reading::Keep) return Decode(dv, type);
  if (how == Reading::Shape) return values::DecodeMsgpackShape(dv.msgpack, type);
  // The exchange empties the request's field. A handler that may send the same bytes back must
  // therefore ask for Keep or Shape.
  return values::DecodeMsgpackTaking(std::exchange(dv.msgpack, std::string()), type);
}

// The configuration is taken in all cases, as no answer returns it. All three values are decoded
// before the errors are looked at, so bytes read with Take are gone even when another value fails.
std::optional<Change> DecodeChange(tf::DynamicValue& prior, Reading prior_reading,
                                   tf::DynamicValue& next, Reading next_reading,
                                   tf::DynamicValue& config, const Type& type, const char* summary,
                                   tf::Diagnostics& diags) {
  auto [p, perr] = DecodeAs(prior, type, prior_reading);
  auto [n, nerr] = DecodeAs(next, type, next_reading);
  auto [c, cerr] = DecodeAs(config, type, Reading::Take);
  if (perr || nerr || cerr) {
    // One error is reported, the prior value's before the next one's and that before the
    // configuration's.
    AppendError(diags, summary, base::Text(perr ? perr : (nerr ? nerr : cerr)));
    return std::nullopt;
  }
  return Change{std::move(p), std::move(n), std::move(c)};
}

// Gives a decodable document even on failure: the error goes to diags and a null of the type takes
// the value's place. Should that fail as well, the single byte 0xc0, msgpack's nil, is sent.
tf::DynamicValue Encode(const Value& v, const Type& type, tf::Diagnostics& diags) {
  auto [bytes, err] = values::EncodeMsgpack(v, type);
  if (err) {
    AppendError(diags, "Failed to encode a value", err->Text());
    auto [null_bytes, nerr] = values::EncodeMsgpack(Value::Null(type), type);
    return tf::DynamicValue::Msgpack(nerr ? std::string("\xc0") : null_bytes);
  }
  return tf::DynamicValue::Msgpack(std::move(bytes));
}

// Handlers tell create, update and destroy apart with this test, so a wholly unknown object counts
// as absent just as a null one does.
bool Present(const Value& v) {
  return v.IsKnown() && !v.IsNull();
}

// A JSON document's value as Any (numbers: integers when they fit, else floats).
Any JSONToAny(const nlohmann::json& j, int depth) {
  // Bounds the recursion on deeply nested documents. The root has depth 0, so a value more than
  // 256 levels down becomes nil.
  if (depth > 256) return Any();
  switch (j.type()) {
    case nlohmann::json::value_t::boolean:
      return Any(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return Any(j.get<int64_t>());
    // The parser stores non-negative integers as unsigned, so a plain 5 arrives here and becomes
    // the int 5. A number from 2^63 up does not fit int64_t and becomes a float, which may round
    // it.
    case nlohmann::json::value_t::number_unsigned: {
      uint64_t u = j.get<uint64_t>();
      if (u <= static_cast<uint64_t>(INT64_MAX)) return Any(static_cast<int64_t>(u));
      return Any(static_cast<double>(u));
    }
    case nlohmann::json::value_t::number_float:
      return Any(j.get<double>());
    case nlohmann::json::value_t::string:
      return Any(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      AnyList l;
      for (const auto& e : j) l.push_back(JSONToAny(e, depth + 1));
      return Any(std::move(l));
    }
    case nlohmann::json::value_t::object: {
      AnyMap m;
      for (auto it = j.begin(); it != j.end(); ++it) m.emplace(it.key(), JSONToAny(*it, depth + 1));
      return Any(std::move(m));
    }
    // JSON null ends here and becomes nil.
    default:
      return Any();
  }
}

// The way back from JSONToAny, with the same depth limit. Ints and floats stay apart, so a whole
// number that came in as an integer is written as one.
nlohmann::json AnyToJSON(const Any& a, int depth) {
  if (depth > 256) return nullptr;
  switch (a.kind()) {
    case Any::Kind::Nil:
      return nullptr;
    case Any::Kind::Bool:
      return a.BoolValue();
    case Any::Kind::Int:
      return a.IntValue();
    case Any::Kind::Float:
      return a.FloatValue();
    case Any::Kind::String:
      return a.StringValue();
    case Any::Kind::List: {
      nlohmann::json out = nlohmann::json::array();
      for (const auto& e : a.ListValue()) out.push_back(AnyToJSON(e, depth + 1));
      return out;
    }
    // JSON has no sets, so the members become an array in the order of their hash codes' texts.
    // That order does not depend on how they were added.
    case Any::Kind::Set: {
      nlohmann::json out = nlohmann::json::array();
      for (const auto& e : a.SetValue().List()) out.push_back(AnyToJSON(e, depth + 1));
      return out;
    }
    case Any::Kind::Map: {
      nlohmann::json out = nlohmann::json::object();
      for (const auto& [k, e] : a.MapValue()) out[k] = AnyToJSON(e, depth + 1);
      return out;
    }
  }
  return nullptr;
}

// The host's consistency rules for a new state against its plan: known planned values must
// stay as planned. Differences are reported, not enforced (the legacy type system).
void CheckApplied(const Value& planned, const Value& actual, const Path& path,
                  std::vector<std::string>& out) {
  // An unknown planned value allows any outcome, including an unknown one, so this test has to
  // come before the check of the actual value.
  if (planned.IsUnknown()) return;
  if (actual.IsUnknown()) {
    out.push_back(base::Sprintf("%s: still unknown after apply", path.String()));
    return;
  }
  // Two nulls agree and one null is a difference. Past this point both values are known and not
  // null, which the typed comparisons below rely on.
  if (planned.IsNull() || actual.IsNull()) {
    if (planned.IsNull() != actual.IsNull()) {
      out.push_back(base::Sprintf("%s: was %s, but now %s", path.String(), planned.String(),
                                  actual.String()));
    }
    return;
  }
  const Type& t = planned.type();
  if (t.IsPrimitive()) {
    if (!(planned == actual)) {
      out.push_back(base::Sprintf("%s: was %s, but now %s", path.String(), planned.String(),
                                  actual.String()));
    }
    return;
  }
  if (t.IsObject()) {
    for (const auto& [name, at] : t.Attributes()) {
      CheckApplied(planned.GetAttr(name), actual.GetAttr(name), path.Attr(name), out);
    }
    return;
  }
  if (t.IsMap()) {
    // Two passes are needed. With {a, b} planned and {a, c} actual, this loop compares a and
    // reports that b vanished; the next one reports that c appeared.
    for (const auto& [k, e] : planned.MapEntries()) {
      const Value* a = actual.FindKey(k);
      if (!a) {
        out.push_back(base::Sprintf("%s: element %q has vanished", path.String(), k));
        continue;
      }
      CheckApplied(e, *a, path.Key(k), out);
    }
    for (const auto& [k, e] : actual.MapEntries()) {
      if (!planned.FindKey(k)) {
        out.push_back(base::Sprintf("%s: new element %q has appeared", path.String(), k));
      }
    }
    return;
  }
  // Members of a set have no key or index to pair them by. A wholly known set is compared as one
  // value. Otherwise just the number of members is compared, and not even that if a planned member
  // is itself unknown.
  if (t.IsSet()) {
    if (planned.IsWhollyKnown() && !(planned == actual)) {
      out.push_back(base::Sprintf("%s: planned set element(s) changed", path.String()));
    } else if (!planned.IsWhollyKnown() && planned.Length() != actual.Length()) {
      bool any_unknown_member = false;
      for (const auto& e : planned.Elements()) any_unknown_member |= e.IsUnknown();
      if (!any_unknown_member) {
        out.push_back(base::Sprintf("%s: planned for %d elements, got %d", path.String(),
                                    planned.Length(), actual.Length()));
      }
    }
    return;
  }
  // The remaining collections are compared by index. Unequal lengths are reported once, since
  // pairing elements after an insertion would report a difference for each shifted one.
  if (planned.Length() != actual.Length()) {
    out.push_back(base::Sprintf("%s: length changed from %d to %d", path.String(), planned.Length(),
                                actual.Length()));
    return;
  }
  for (size_t i = 0; i < planned.Length(); ++i) {
    CheckApplied(planned.Elements()[i], actual.Elements()[i], path.Index(static_cast<int64_t>(i)),
                 out);
  }
}

// Implements the protocol's calls over one Provider. Handlers keep their working values in locals,
// so what concurrent calls share is limited to the members at the end of the class.
class Server final : public tf::ProviderServer {
 public:
  Server(std::shared_ptr<Provider> provider, ServerOptions options)
      : provider_(std::move(provider)),
        logger_(options.logger ? *options.logger : base::log::Host()) {}

  tf::GetProviderSchemaResponse GetProviderSchema(const base::Context&,
                                                  const tf::GetProviderSchemaRequest&) override {
    tf::GetProviderSchemaResponse resp;
    Guard(resp.diagnostics, [&] {
      resp.provider.block = detail::CoreBlock(Settings());
      for (const auto& [name, r] : provider_->ResourcesMap) {
        if (!r) continue;
        tf::Schema s;
        s.version = r->SchemaVersion;
        s.block = detail::CoreBlock(*detail::InfoOf(*r));
        // The version is set on the block as well as on the schema around it, and the two must
        // agree.
        s.block.version = r->SchemaVersion;
        resp.resource_schemas.emplace(name, std::move(s));
      }
      for (const auto& [name, r] : provider_->DataSourcesMap) {
        if (!r) continue;
        tf::Schema s;
        s.block = detail::CoreBlock(*detail::InfoOf(*r));
        resp.data_source_schemas.emplace(name, std::move(s));
      }
      // With this set, the host also asks for plans of deletions. PlanResourceChange recognizes
      // them by a null proposed state.
      resp.server_capabilities.plan_destroy = true;
      // Every call is served without a GetProviderSchema first, so Terraform 1.6 and later may
      // ask for the schema once per command rather than once per plugin start.
      resp.server_capabilities.get_provider_schema_optional = true;
    });
    return resp;
  }

  tf::GetMetadataResponse GetMetadata(const base::Context&,
                                      const tf::GetMetadataRequest&) override {
    tf::GetMetadataResponse resp;
    // These must match the capabilities given by GetProviderSchema, as a host may learn them from
    // either call. No schema is built here.
    resp.server_capabilities.plan_destroy = true;
    resp.server_capabilities.get_provider_schema_optional = true;
    for (const auto& [name, r] : provider_->ResourcesMap) resp.resources.push_back(name);
    for (const auto& [name, r] : provider_->DataSourcesMap) resp.data_sources.push_back(name);
    return resp;
  }

  tf::PrepareProviderConfigResponse PrepareProviderConfig(
      const base::Context&, const tf::PrepareProviderConfigRequest& req) override {
    tf::PrepareProviderConfigResponse resp;
    Guard(resp.diagnostics, [&] {
      const ResourceInfo& info = Settings();
      auto decoded =
          DecodeOr(req.config, info.top.type, "Invalid provider configuration", resp.diagnostics);
      if (!decoded) return;
      const Value& config = *decoded;
      Value prepared = config;
      if (Present(config)) {
        for (const auto& [name, s] : info.resource->Schema) {
          // Defaults fill null attributes only. An unknown one is not null and stays unknown, and
          // a deprecated attribute gets no default. The test reads the original config, which
          // WithAttr leaves as it was.
          if (!config.GetAttr(name).IsNull() || !s.Deprecated.empty()) continue;
          auto [dv, derr] = s.DefaultValue();
          if (derr) {
            AppendError(resp.diagnostics,
                        base::Sprintf("error getting default for %q: %s", name, derr));
            // A failing default is reported and skipped, so one call can report the failures of
            // several attributes.
            continue;
          }
          if (dv.IsNil()) continue;
          // An empty text as a boolean's default counts as false, and is replaced before the
          // conversion to the attribute's type.
          if (s.Type == TypeBool && dv.AsString() && dv.StringValue().empty()) dv = Any(false);
          auto conv = detail::FromAny(info, s, dv, name);
          if (conv.err) {
            AppendError(
                resp.diagnostics,
                base::Sprintf("provider schema has invalid default for %q: %s", name, conv.err));
            continue;
          }
          prepared = prepared.WithAttr(name, conv.value);
        }
      }
      // Validation sees the value with its defaults filled in, so a required attribute that a
      // default supplies is not reported as missing.
      AppendDiags(resp.diagnostics, detail::ValidateConfig(info, prepared));
      resp.prepared_config = Encode(prepared, info.top.type, resp.diagnostics);
    });
    return resp;
  }

  tf::ConfigureResponse ConfigureProvider(const base::Context& ctx,
                                          const tf::ConfigureRequest& req) override {
    tf::ConfigureResponse resp;
    Guard(resp.diagnostics, [&] {
      // Set before the configure function runs, so that the function can already read it from the
      // provider.
      provider_->SetTerraformVersion(req.terraform_version);
      const ResourceInfo& info = Settings();
      auto decoded =
          DecodeOr(req.config, info.top.type, "Invalid provider configuration", resp.diagnostics);
      if (!decoded) return;
      const Value& config = *decoded;
      // A provider without a configure function is done here, and its meta stays as it was.
      if (!provider_->ConfigureContextFunc) return;
      // Settings have no stored state, so they are planned as a creation from null. This gives
      // ResourceData the planned value that its accessors work on.
      auto plan = detail::PlanObjectValue(info, Value::Null(info.top.type), config, true, nullptr);
      AppendDiags(resp.diagnostics, plan.diags);
      if (plan.diags.HasError()) return;
      // d lives on this stack frame, so the configure function must not keep the pointer it is
      // given.
      ResourceData d(SettingsPtr());
      detail::ResourceDataAccess::InitPlan(d, Value::Null(info.top.type), plan.planned, config,
                                           plan.new_extra);
      Op op(*this, ctx);
      ConfigureResult r = provider_->ConfigureContextFunc(op.ctx(), &d);
      AppendDiags(resp.diagnostics, r.diags);
      // Meta is what later callbacks receive, so a failed configuration leaves the previous one in
      // place.
      if (!r.diags.HasError()) provider_->SetMeta(std::move(r.meta));
    });
    return resp;
  }

  // Asks the running operations to stop and returns without waiting for them. Operations started
  // later are not affected.
  tf::StopProviderResponse StopProvider(const base::Context&,
                                        const tf::StopProviderRequest&) override {
    std::vector<base::CancelFunc> cancels;
    {
      std::lock_guard<std::mutex> lock(ops_mu_);
      for (auto& [id, cancel] : ops_) cancels.push_back(cancel);
    }
    // The functions are called after the lock is released, since an operation that ends on
    // cancellation needs the same lock in its destructor.
    for (auto& c : cancels) c();
    return {};
  }

  tf::ValidateResourceTypeConfigResponse ValidateResourceTypeConfig(
      const base::Context&, const tf::ValidateResourceTypeConfigRequest& req) override {
    tf::ValidateResourceTypeConfigResponse resp;
    ValidateTypeConfig(req.type_name, req.config, false, resp.diagnostics);
    return resp;
  }

  tf::ValidateDataSourceConfigResponse ValidateDataSourceConfig(
      const base::Context&, const tf::ValidateDataSourceConfigRequest& req) override {
    tf::ValidateDataSourceConfigResponse resp;
    ValidateTypeConfig(req.type_name, req.config, true, resp.diagnostics);
    return resp;
  }

  tf::UpgradeResourceStateResponse UpgradeResourceState(
      const base::Context& ctx, const tf::UpgradeResourceStateRequest& req) override {
    tf::UpgradeResourceStateResponse resp;
    Guard(resp.diagnostics, [&] {
      auto info = ResourceInfoFor(req.type_name, false, resp.diagnostics);
      if (!info) return;
      const Resource& r = *info->resource;
      const Type& type = info->top.type;
      // With no JSON there is nothing to upgrade. A flat map is refused with an error, while a
      // request with neither form gives a null state.
      if (req.raw_state.json.empty()) {
        if (!req.raw_state.flatmap.empty()) {
          AppendError(resp.diagnostics, "Unsupported state format",
                      "states in the flat map format of Terraform 0.11 cannot be upgraded");
          return;
        }
        resp.upgraded_state = Encode(Value::Null(type), type, resp.diagnostics);
        return;
      }
      std::string json = req.raw_state.json;
      // Upgraders run for older states only. A state of the current version goes straight to the
      // decoder as text.
      if (req.version < r.SchemaVersion) {
        // Parsing with exceptions off yields a discarded value for malformed text. That is not an
        // object, so the next test catches it along with arrays and scalars.
        nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
        if (!doc.is_object()) {
          AppendError(resp.diagnostics, "Invalid state", "the stored state is not a JSON object");
          return;
        }
        AnyMap m = JSONToAny(doc, 0).MapValue();
        int64_t version = req.version;
        Op op(*this, ctx);
        // One pass walks the whole chain, so the upgraders must be listed by ascending version.
        // For a state of version 1 and upgraders for 0, 1 and 2, the first is passed over, the
        // second makes version 2 and the third makes version 3.
        for (const auto& up : r.StateUpgraders) {
          if (version != up.Version || !up.Upgrade) continue;
          auto [next, uerr] = up.Upgrade(op.ctx(), std::move(m), provider_->Meta());
          if (uerr) {
            AppendError(resp.diagnostics, uerr->Text());
            return;
          }
          // The document was moved into the upgrader, so m must be refilled from its result before
          // the next round.
          m = std::move(next);
          ++version;
        }
        // The replace handler puts a substitute character where a text holds invalid UTF-8; by
        // default the dump would throw.
        json = AnyToJSON(Any(std::move(m)), 0)
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      }
      values::JSONOptions opts;
      // A stored state may hold attributes that the schema has since dropped, and these must not
      // make the decoding fail.
      opts.ignore_unknown_attributes = true;
      auto [v, err] = values::DecodeJSON(json, type, opts);
      if (err) {
        AppendError(resp.diagnostics, "Failed to decode the stored state", err->Text());
        return;
      }
      if (Present(v)) v = detail::Finalize(*info, r, v);
      resp.upgraded_state = Encode(v, type, resp.diagnostics);
    });
    return resp;
  }

  // Takes the request by value, so that the stored state's bytes can be moved into the answer when
  // the read gives no new state.
  tf::ReadResourceResponse ReadResource(const base::Context& ctx,
                                        tf::ReadResourceRequest req) override {
    tf::ReadResourceResponse resp;
    // Set up front, so that an early return hands the private data back unchanged.
    resp.private_state = req.private_state;
    // The stored state stands unless a read replaces it.
    bool replaced = false;
    Guard(resp.diagnostics, [&] {
      auto info = ResourceInfoFor(req.type_name, false, resp.diagnostics);
      if (!info) return;
      const Resource& r = *info->resource;
      const Type& type = info->top.type;
      auto decoded = DecodeOr(req.current_state, type, "Invalid state", resp.diagnostics);
      if (!decoded) return;
      const Value& state = *decoded;
      // An absent state is not read; its own bytes are returned below.
      if (!Present(state)) return;
      detail::PrivateData priv = detail::DecodePrivate(req.private_state);
      auto d = std::make_shared<ResourceData>(info);
      detail::ResourceDataAccess::InitState(*d, state);
      // The flag was stored by ImportResourceState and marks the first read after an import.
      if (priv.imported) detail::ResourceDataAccess::MarkImporting(*d);
      d->SetTimeouts(TimeoutsOf(r, priv, state));
      if (r.ReadContext) {
        Op op(*this, ctx, d->Timeout(TimeoutRead));
        diag::Diagnostics diags = r.ReadContext(op.ctx(), d.get(), provider_->Meta());
        AppendDiags(resp.diagnostics, diags);
        // Leaving here with replaced still false makes the answer the old state, so a failed read
        // loses nothing.
        if (diags.HasError()) return;
      }
      Value next = d->State();
      if (Present(next)) {
        // What an import read stands as read: the import's state is no one's plan.
        next = detail::KeepNullness(
            *info, r, next, state,
            priv.imported ? detail::PrimitiveNulls::Leave : detail::PrimitiveNulls::Restore);
        // The stored spelling of a value wins over the read one where a suppressor calls them the
        // same. After an import there is no spelling by the user to protect.
        if (!priv.imported) next = KeepEquivalent(*info, state, next, Value::Null(type));
        next = CopyTimeouts(*info, next, state);
      }
      Release(req.current_state);
      resp.new_state = Encode(next, type, resp.diagnostics);
      replaced = true;
      priv.schema_version = std::to_string(r.SchemaVersion);
      // The extra values and keys belong to a plan and its apply, so they do not outlive a read.
      // Clearing imported makes the next read an ordinary one.
      priv.new_extra.clear();
      priv.configured_extra.clear();
      priv.imported = false;
      priv.timeouts = d->Timeouts();
      resp.private_state = detail::EncodePrivate(priv);
    });
    if (!replaced) resp.new_state = std::move(req.current_state);
    return resp;
  }

  // Plans a create, an update, a replacement or a destroy, told apart by which of the prior and
  // proposed states are null. The planned state is worked out from the prior state and the
  // configuration, not from the host's proposal.
  tf::PlanResourceChangeResponse PlanResourceChange(const base::Context& ctx,
                                                    tf::PlanResourceChangeRequest req) override {
    tf::PlanResourceChangeResponse resp;
    // Tells the host to tolerate the small differences between plan, configuration and result that
    // this style of provider produces.
    resp.legacy_type_system = true;
    // The proposed state is the answer unless a plan is made.
    bool planned = false;
    Guard(resp.diagnostics, [&] {
      auto info = ResourceInfoFor(req.type_name, false, resp.diagnostics);
      if (!info) return;
      const Resource& r = *info->resource;
      const Type& type = info->top.type;
      // Only the proposed state's nullness counts; it is the answer when no plan is made.
      auto change =
          DecodeChange(req.prior_state, Reading::Take, req.proposed_new_state, Reading::Shape,
                       req.config, type, "Invalid plan request", resp.diagnostics);
      Release(req.prior_state);
      Release(req.config);
      if (!change) return;
      // A null proposal is a deletion. It is accepted as it stands, and the private data passes
      // through so that the apply finds the time-outs in it.
      if (change->next.IsNull()) {
        resp.planned_private = std::move(req.prior_private);
        return;
      }
      change->next = Value();  // only its nullness counts
      const Value& prior = change->prior;
      const Value& config = change->config;
      bool create = !Present(prior);
      // Read from the configuration before planning, so that a malformed time-out fails the plan
      // and not the apply.
      auto [timeouts, terr] = detail::TimeoutsFromConfig(r, config);
      if (terr) {
        AppendError(resp.diagnostics, terr->Text());
        return;
      }
      Op op(*this, ctx);
      diag::Diagnostics diags;
      detail::PlanResult plan = Plan(*info, prior, config, create, op.ctx(), diags);
      // A change that forces a replacement is planned again as a creation, because the new object
      // must not inherit values from the old one. The paths of the first run are kept, as they
      // tell the host why it must replace. A CustomizeDiff function therefore runs twice here.
      if (!create && !plan.requires_replace.empty() && !diags.HasError()) {
        std::vector<Path> replace = plan.requires_replace;
        plan = Plan(*info, Value::Null(type), config, true, op.ctx(), diags);
        plan.requires_replace = std::move(replace);
      }
      AppendDiags(resp.diagnostics, diags);
      if (diags.HasError()) return;
      Release(req.proposed_new_state);
      resp.planned_state = Encode(plan.planned, type, resp.diagnostics);
      planned = true;
      for (const auto& p : plan.requires_replace) resp.requires_replace.push_back(ToProtoPath(p));
      detail::PrivateData priv;
      if (r.Timeouts) priv.timeouts = timeouts;
      priv.schema_version = std::to_string(r.SchemaVersion);
      priv.new_extra = std::move(plan.new_extra);
      // A value that the configuration also holds is not stored twice: its entry is erased and
      // just the key is recorded. TakeConfiguredExtra reads the value again at apply time. A key
      // without an entry in new_extra is dropped.
      for (auto& key : plan.configured_extra) {
        if (priv.new_extra.erase(key) > 0) priv.configured_extra.push_back(std::move(key));
      }
      resp.planned_private = detail::EncodePrivate(priv);
    });
    if (!planned) resp.planned_state = std::move(req.proposed_new_state);
    return resp;
  }

  // Runs the create, update or delete callback and decides which state to store. That is the new
  // state, the prior one after some failures, or null once the object is gone.
  tf::ApplyResourceChangeResponse ApplyResourceChange(const base::Context& ctx,
                                                      tf::ApplyResourceChangeRequest req) override {
    tf::ApplyResourceChangeResponse resp;
    resp.legacy_type_system = true;
    // The prior state stands unless the apply gives a new one.
    bool stored = false;
    Guard(resp.diagnostics, [&] {
      auto info = ResourceInfoFor(req.type_name, false, resp.diagnostics);
      if (!info) return;
      const Resource& r = *info->resource;
      const Type& type = info->top.type;
      // The prior state's bytes are the answer when the apply stores nothing.
      auto change = DecodeChange(req.prior_state, Reading::Keep, req.planned_state, Reading::Take,
                                 req.config, type, "Invalid apply request", resp.diagnostics);
      Release(req.planned_state);
      Release(req.config);
      if (!change) return;
      const auto& [prior, planned, config] = *change;
      bool create = !Present(prior);
      bool destroy = !Present(planned);
      Value null_state = Value::Null(type);
      // With neither a prior nor a planned object there is nothing to do, and no callback runs.
      if (create && destroy) {
        resp.new_state = Encode(null_state, type, resp.diagnostics);
        stored = true;
        return;
      }
      detail::PrivateData priv = detail::DecodePrivate(req.planned_private);
      // Has to come before InitPlan, which receives new_extra with these values put back.
      TakeConfiguredExtra(*info, config, priv);
      // A deletion has no configuration to read time-outs from, so the prior state serves when the
      // private data holds none.
      InstanceTimeouts timeouts = TimeoutsOf(r, priv, destroy ? prior : config);
      const std::any meta = provider_->Meta();
      auto d = std::make_shared<ResourceData>(info);
      d->SetTimeouts(timeouts);
      // Starts out empty instead of copying priv, so the plan's extra values are not stored with
      // the new state.
      detail::PrivateData out_priv;
      out_priv.schema_version = std::to_string(r.SchemaVersion);
      if (r.Timeouts) out_priv.timeouts = timeouts;

      if (destroy) {
        detail::ResourceDataAccess::InitState(*d, prior);
        diag::Diagnostics diags;
        if (r.DeleteContext) {
          Op op(*this, ctx, d->Timeout(TimeoutDelete));
          diags = r.DeleteContext(op.ctx(), d.get(), meta);
        }
        AppendDiags(resp.diagnostics, diags);
        // A failed deletion keeps the prior state and its private data, so it can be tried again.
        // Warnings do not hold the object back. Without a delete function the object is just
        // dropped from the state.
        resp.new_state = Encode(diags.HasError() ? prior : null_state, type, resp.diagnostics);
        stored = true;
        resp.private_state = diags.HasError() ? std::move(req.planned_private) : std::string();
        return;
      }
      req.planned_private = std::string();

      detail::ResourceDataAccess::InitPlan(*d, prior, planned, config, priv.new_extra);
      diag::Diagnostics diags;
      if (create) {
        d->MarkNewResource();
        // Nothing was created, so null is stored along with the error.
        if (!r.CreateContext) {
          AppendError(resp.diagnostics, "doesn't support create");
          resp.new_state = Encode(null_state, type, resp.diagnostics);
          stored = true;
          return;
        }
        Op op(*this, ctx, d->Timeout(TimeoutCreate));
        diags = r.CreateContext(op.ctx(), d.get(), meta);
      } else {
        if (!r.UpdateContext) {
          AppendError(resp.diagnostics, "doesn't support update");
          // Here stored stays false, so the prior state's own bytes become the answer.
          return;
        }
        Op op(*this, ctx, d->Timeout(TimeoutUpdate));
        diags = r.UpdateContext(op.ctx(), d.get(), meta);
      }
      AppendDiags(resp.diagnostics, diags);

      Value next;
      // The id is read from the raw state because the callback may have changed the one in d. A
      // null id counts as the empty text.
      std::string prior_id = create ? ""
                             : d->GetRawState().GetAttr("id").IsNull()
                                 ? ""
                                 : d->GetRawState().GetAttr("id").AsString();
      // The prior state is kept if the update failed, the id is unchanged, and the callback either
      // wrote nothing or asked for partial mode. If it failed after writing values outside partial
      // mode, those values are stored. A failed create takes the other branch too, so what State()
      // gives is recorded next to the error.
      if (!create && diags.HasError() && d->Id() == prior_id &&
          (!detail::ResourceDataAccess::Written(*d) || d->IsPartial())) {
        // A failed update that stored nothing keeps the prior state.
        next = prior;
      } else {
        next = d->State();
      }
      if (Present(next)) {
        next = detail::KeepNullness(*info, r, next, planned, detail::PrimitiveNulls::Restore);
        // After an error the planned values may never have reached the platform, so the state is
        // not drawn towards them.
        if (!diags.HasError()) next = KeepEquivalent(*info, planned, next, config);
        next = CopyTimeouts(*info, next, planned);
      }
      // The differences go to the log and do not fail the apply.
      if (Present(next) && !diags.HasError()) ReportInconsistencies(req.type_name, planned, next);
      resp.new_state = Encode(next, type, resp.diagnostics);
      stored = true;
      // Private data goes with an object; a null state gets none.
      resp.private_state = Present(next) ? detail::EncodePrivate(out_priv) : std::string();
    });
    if (!stored) resp.new_state = std::move(req.prior_state);
    return resp;
  }

  tf::ImportResourceStateResponse ImportResourceState(
      const base::Context& ctx, const tf::ImportResourceStateRequest& req) override {
    tf::ImportResourceStateResponse resp;
    Guard(resp.diagnostics, [&] {
      auto info = ResourceInfoFor(req.type_name, false, resp.diagnostics);
      if (!info) return;
      const Resource& r = *info->resource;
      // An importer with neither function set counts as no importer.
      if (!r.Importer || (!r.Importer->State && !r.Importer->StateContext)) {
        AppendError(resp.diagnostics,
                    base::Sprintf("resource %s doesn't support import", req.type_name));
        return;
      }
      auto d = std::make_shared<ResourceData>(info);
      // Marked before the importer runs, so that the callback already works on data in import
      // mode.
      detail::ResourceDataAccess::MarkImporting(*d);
      d->SetId(req.id);
      InstanceTimeouts timeouts;
      // An import request carries no configuration, so the resource's declared time-outs are used.
      if (r.Timeouts) timeouts.values = *r.Timeouts;
      d->SetTimeouts(timeouts);
      base::Result<ResourceDataList> result;
      // The function that takes a context wins when both are set. The other gets no context, so
      // StopProvider cannot reach it.
      if (r.Importer->StateContext) {
        Op op(*this, ctx);
        result = r.Importer->StateContext(op.ctx(), d, provider_->Meta());
      } else {
        result = r.Importer->State(d, provider_->Meta());
      }
      if (result.err) {
        AppendError(resp.diagnostics, result.err->Text());
        return;
      }
      // One import may give several objects. A null entry or one without an id ends the loop with
      // an error; the entries before it are already in the answer.
      for (const auto& rd : result.value) {
        if (!rd) {
          AppendError(resp.diagnostics,
                      "nil entry in ImportState results. This is always a bug with the resource "
                      "that is being imported. Please report this as a bug to Terraform.");
          return;
        }
        if (rd->Id().empty()) {
          AppendError(resp.diagnostics,
                      "The provider returned a resource missing an identifier during "
                      "ImportResourceState. This is generally a bug in the resource "
                      "implementation for import. Resource import code should not call "
                      "d.SetId(\"\") or create an empty ResourceData. If the resource type "
                      "supports import, please report this to the provider developers.");
          return;
        }
        // Each entry is encoded by its own info and not by that of the requested type, since the
        // importer chooses what it returns.
        const ResourceInfo& ri = *detail::ResourceDataAccess::Info(*rd);
        tf::ImportedResource ir;
        ir.type_name = req.type_name;
        ir.state = Encode(detail::NullUnsetCollections(ri, *ri.resource, rd->State()), ri.top.type,
                          resp.diagnostics);
        detail::PrivateData priv;
        priv.schema_version = std::to_string(ri.resource->SchemaVersion);
        if (ri.resource->Timeouts) priv.timeouts = rd->Timeouts();
        // ReadResource looks for this flag on the next read and clears it once that read succeeds.
        priv.imported = true;
        ir.private_state = detail::EncodePrivate(priv);
        resp.imported_resources.push_back(std::move(ir));
      }
    });
    return resp;
  }

  tf::ReadDataSourceResponse ReadDataSource(const base::Context& ctx,
                                            const tf::ReadDataSourceRequest& req) override {
    tf::ReadDataSourceResponse resp;
    Guard(resp.diagnostics, [&] {
      auto info = ResourceInfoFor(req.type_name, true, resp.diagnostics);
      if (!info) return;
      const Resource& r = *info->resource;
      const Type& type = info->top.type;
      auto decoded = DecodeOr(req.config, type, "Invalid configuration", resp.diagnostics);
      if (!decoded) return;
      const Value& config = *decoded;
      auto [timeouts, terr] = detail::TimeoutsFromConfig(r, config);
      if (terr) {
        AppendError(resp.diagnostics, terr->Text());
        return;
      }
      // A data source has no prior state, so its configuration is planned as a creation from null
      // before the read.
      auto plan = detail::PlanObjectValue(*info, Value::Null(type), config, true, nullptr);
      AppendDiags(resp.diagnostics, plan.diags);
      if (plan.diags.HasError()) return;
      auto d = std::make_shared<ResourceData>(info);
      detail::ResourceDataAccess::InitPlan(*d, Value::Null(type), plan.planned, config,
                                           plan.new_extra);
      d->SetTimeouts(timeouts);
      if (r.ReadContext) {
        Op op(*this, ctx, d->Timeout(TimeoutRead));
        diag::Diagnostics diags = r.ReadContext(op.ctx(), d.get(), provider_->Meta());
        AppendDiags(resp.diagnostics, diags);
        if (diags.HasError()) return;
      }
      // A read that sets no id is logged as a warning and not treated as an error, so its values
      // still reach the user.
      if (d->Id().empty()) {
        logger_.WithField("tf_data_source_type", req.type_name)
            .Warn("data source read set no identifier; keeping its values with an empty id");
        d->SetId(std::string(DataSourceEmptyIdFallback));
      }
      Value state = detail::ResourceDataAccess::StateWithEmptyId(*d);
      state = detail::KeepNullness(*info, r, state, plan.planned, detail::PrimitiveNulls::Leave);
      // The read does not supply the time-outs, so they are copied from the configuration to keep
      // the result in line with it.
      state = CopyTimeouts(*info, state, config);
      resp.state = Encode(state, type, resp.diagnostics);
    });
    return resp;
  }

 private:
  // One operation's context: cancelled by StopProvider, bounded by a time-out when given.
  class Op {
   public:
    Op(Server& s, const base::Context& parent, std::optional<base::time::Duration> timeout = {})
        : server_(s) {
      // The operation is cancellable in its own right, and ends with its parent too.
      base::CancelContext c = base::WithCancel(parent);
      cancel_ = c.cancel;
      ctx_ = c.ctx;
      {
        // The lock covers both the new id and the table, as handlers may start operations at the
        // same time.
        std::lock_guard<std::mutex> lock(s.ops_mu_);
        id_ = ++s.next_op_;
        s.ops_.emplace(id_, cancel_);
      }
      if (timeout) {
        // Derived from the cancellable context and not from the parent, so that StopProvider's
        // cancel also ends an operation with a time-out.
        base::CancelContext t = base::WithTimeout(ctx_, std::chrono::nanoseconds(*timeout));
        timeout_cancel_ = t.cancel;
        ctx_ = t.ctx;
      }
    }
    ~Op() {
      {
        // Leaves the table first, so a StopProvider call from here on no longer finds the
        // operation. The contexts are then cancelled, the derived one before the one it came from,
        // which releases what they hold.
        std::lock_guard<std::mutex> lock(server_.ops_mu_);
        server_.ops_.erase(id_);
      }
      if (timeout_cancel_) timeout_cancel_();
      cancel_();
    }
    const base::Context& ctx() const { return ctx_; }

   private:
    // A plain reference, so an Op must not outlive its server; handlers keep it on the stack.
    Server& server_;
    base::Context ctx_;
    base::CancelFunc cancel_;
    base::CancelFunc timeout_cancel_;
    uint64_t id_ = 0;
  };

  // Runs a handler's body so that no exception crosses the protocol boundary. What the body had
  // put into the response stays there, so handlers that must return a state use a flag and fill in
  // the fallback after this call.
  template <class F>
  void Guard(tf::Diagnostics& diags, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      AppendError(diags, "Internal error in the provider", e.what());
    } catch (...) {
      AppendError(diags, "Internal error in the provider", "unknown exception");
    }
  }

  // A resource's and a data source's validation differ only in where the type is looked up and
  // in the deprecation's title.
  void ValidateTypeConfig(const std::string& type_name, const tf::DynamicValue& config_dv,
                          bool data_source, tf::Diagnostics& diags) {
    Guard(diags, [&] {
      auto info = ResourceInfoFor(type_name, data_source, diags);
      if (!info) return;
      auto config = DecodeOr(config_dv, info->top.type, "Invalid configuration", diags);
      if (!config) return;
      // The warning is added before the validation and does not stop it.
      if (!info->resource->DeprecationMessage.empty()) {
        diags.push_back(
            tf::Diagnostic::Warning(data_source ? "Deprecated Data Source" : "Deprecated Resource",
                                    info->resource->DeprecationMessage));
      }
      AppendDiags(diags, detail::ValidateConfig(*info, *config));
    });
  }

  const ResourceInfo& Settings() { return *SettingsPtr(); }
  // Builds the description of the provider's own settings on first use; call_once makes handlers
  // that arrive together wait for a single build. The Resource is held in a member so that it
  // lives as long as the info built from it.
  std::shared_ptr<const ResourceInfo> SettingsPtr() {
    std::call_once(settings_once_, [&] {
      settings_ = std::make_unique<Resource>();
      settings_->Schema = provider_->Schema;
      settings_info_ = detail::BuildInfo(*settings_, false);
    });
    return settings_info_;
  }

  std::shared_ptr<const ResourceInfo> ResourceInfoFor(const std::string& type, bool data_source,
                                                      tf::Diagnostics& diags) {
    const auto& m = data_source ? provider_->DataSourcesMap : provider_->ResourcesMap;
    auto it = m.find(type);
    // A name registered with a null pointer is reported as unknown, just like a missing one.
    if (it == m.end() || !it->second) {
      AppendError(diags, data_source ? base::Sprintf("unknown data source type %q", type)
                                     : base::Sprintf("unknown resource type %q", type));
      return nullptr;
    }
    return detail::InfoOf(*it->second);
  }

  // Time-outs recorded in the private data win over those in the given value. An error in reading
  // the value is not reported here; the plan and the data source read are the calls that report
  // it.
  InstanceTimeouts TimeoutsOf(const Resource& r, const detail::PrivateData& priv,
                              const Value& config) {
    if (priv.timeouts) return *priv.timeouts;
    auto [t, err] = detail::TimeoutsFromConfig(r, config);
    return t;
  }

  // Puts the timeouts block of another value into the state, since callbacks do not produce it. A
  // state without that block, or an absent one, is returned unchanged.
  Value CopyTimeouts(const ResourceInfo& info, const Value& state, const Value& from) {
    if (!info.adds_timeouts || !Present(state)) return state;
    Value t = Present(from) ? from.GetAttr(TimeoutsConfigKey) : Value::Null(info.timeouts_type);
    // A state must not hold unknown values, so an unknown block is stored as null.
    if (t.IsUnknown()) t = Value::Null(info.timeouts_type);
    return state.WithAttr(TimeoutsConfigKey, t);
  }

  // Makes one plan, with CustomizeDiff applied last. On an error in diags the returned plan is
  // incomplete, and the caller must not use it.
  detail::PlanResult Plan(const ResourceInfo& info, const Value& prior, const Value& config,
                          bool create, const base::Context& ctx, diag::Diagnostics& diags) {
    detail::PlanResult plan = detail::PlanObjectValue(info, prior, config, create, nullptr);
    // Suppressors look at a ResourceData, which itself needs a plan. The first pass plans without
    // them, d is filled from the result, and the second pass plans again with d at hand. Only the
    // diagnostics of the last pass are kept.
    if (info.has_suppressors && !plan.diags.HasError()) {
      ResourceData d(InfoShared(info));
      detail::ResourceDataAccess::InitPlan(d, prior, plan.planned, config, plan.new_extra);
      plan = detail::PlanResult{};  // what the suppressors need lives on in d; free the rest first
      plan = detail::PlanObjectValue(info, prior, config, create, &d);
    }
    diags.Append(plan.diags);
    if (plan.diags.HasError()) return plan;
    const Resource& r = *info.resource;
    if (r.CustomizeDiff) {
      ResourceDiff rd(InfoShared(info));
      // For a creation the function sees a null prior state, even when the creation is the second
      // half of a replacement.
      detail::ResourceDiffAccess::Init(rd, create ? Value::Null(info.top.type) : prior, config,
                                       plan.planned);
      base::error err = r.CustomizeDiff(ctx, &rd, provider_->Meta());
      if (err) {
        diags.Append(diag::FromErr(err));
        return plan;
      }
      // The function may have changed planned values, so its version replaces the one made above.
      plan.planned = detail::ResourceDiffAccess::Plan(rd);
      // A new object has nothing to replace. Otherwise the paths the function forced are merged
      // in, leaving out those already listed.
      if (!create) {
        for (const auto& p : detail::ResourceDiffAccess::ForcedNew(rd)) {
          if (std::find(plan.requires_replace.begin(), plan.requires_replace.end(), p) ==
              plan.requires_replace.end()) {
            plan.requires_replace.push_back(p);
          }
        }
      }
    }
    return plan;
  }

  // Gets shared ownership from a plain reference. The provider's settings are tested by address
  // because their info was built by SettingsPtr and is not looked up through InfoOf.
  std::shared_ptr<const ResourceInfo> InfoShared(const ResourceInfo& info) {
    if (&info == settings_info_.get()) return settings_info_;
    return detail::InfoOf(*info.resource);
  }

  // What the platform answers, with the user's values (`user`: the plan, or the stored state)
  // where the attributes' suppressors find them the same.
  Value KeepEquivalent(const ResourceInfo& info, const Value& user, const Value& platform,
                       const Value& config) {
    std::unique_ptr<ResourceData> d;
    // Builds the ResourceData on the first request and reuses it, so nothing is built if no
    // suppressor asks. The platform's value stands as the prior state and the user's as the plan,
    // so a suppressor sees them as old and new. The function captures locals by reference and must
    // not be kept after this call.
    std::function<ResourceData*()> data = [&]() -> ResourceData* {
      if (!d) {
        d = std::make_unique<ResourceData>(InfoShared(info));
        detail::ResourceDataAccess::InitPlan(*d, platform, user, config, {});
      }
      return d.get();
    };
    return detail::KeepEquivalent(info, user, platform, data);
  }

  void ReportInconsistencies(const std::string& type, const Value& planned, const Value& next) {
    std::vector<std::string> problems;
    // Starts at the empty path, so the reported paths count from the root of the resource.
    CheckApplied(planned, next, Path(), problems);
    for (const auto& p : problems) {
      logger_.WithField("tf_resource_type", type)
          .Warnf("new state after apply is inconsistent with the plan: %s", p);
    }
  }

  std::shared_ptr<Provider> provider_;
  base::log::Logger logger_;
  std::once_flag settings_once_;
  std::unique_ptr<Resource> settings_;
  std::shared_ptr<const ResourceInfo> settings_info_;
  // Guards both ops_ and next_op_.
  std::mutex ops_mu_;
  std::unordered_map<uint64_t, base::CancelFunc> ops_;
  uint64_t next_op_ = 0;
};

}  // namespace

std::shared_ptr<tfprotov5::ProviderServer> NewGRPCProviderServer(std::shared_ptr<Provider> provider,
                                                                 ServerOptions options) {
#if defined(__GLIBC__)
  // Values of a megabyte and more (rule trees, their copies in requests) get pages of their
  // own that go back to the system when freed. glibc would otherwise raise this threshold
  // after the first such free and serve later ones from a heap that stays at its high-water
  // mark.
  static std::once_flag allocator_once;
  // The threshold is 1 << 20, or 1048576 bytes. The setting holds for the whole process, so it is
  // made once however many servers are created.
  std::call_once(allocator_once, [] { mallopt(M_MMAP_THRESHOLD, 1 << 20); });
#endif
  return std::make_shared<Server>(std::move(provider), std::move(options));
}

}  // namespace sdk::schema
