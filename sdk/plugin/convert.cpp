/*
 * Translates between the plain tf structs and the protobuf messages of the plugin protocol, with a
 * ToProto and a FromProto overload for each pair. Message-level overloads call those for their
 * parts, so a response passes through values, diagnostics, paths and schemas down to single
 * fields. Presence is handled by small macros: an empty value or unset optional is left out of the
 * message, and a missing field leaves the plain side as it was. FromProto appends to lists, so its
 * target should be freshly constructed. The rvalue overloads at the end move large payloads around
 * the copying ones.
 */
#include "sdk/plugin/convert.h"

#include <google/protobuf/timestamp.pb.h>

#include <utility>

#include "base/utf8/utf8.h"

namespace sdk::plugin {

namespace {

// Helpers here overload the public conversions; keep those in view as well.
using ::sdk::plugin::FromProto;
using ::sdk::plugin::ToProto;

// Message fields: a plain DynamicValue that is empty stands for the field left out.
#define PUT_VALUE(plain, out, field) \
  if (!(plain).Empty()) ToProto((plain), (out)->mutable_##field())
// A field that is present but empty gives the same plain value as a missing one, so PUT_VALUE
// would leave it out on the way back. The macro expands to a bare if: an else written after it
// would attach to that if.
#define GET_VALUE(in, field, plain) \
  if ((in).has_##field()) FromProto((in).field(), &(plain))

// The order of the diagnostics is kept. Reserve only avoids regrowing; Add still creates each
// message.
void ToProto(const tf::Diagnostics& in, google::protobuf::RepeatedPtrField<pb::Diagnostic>* out) {
  out->Reserve(static_cast<int>(in.size()));
  for (const auto& d : in) ToProto(d, out->Add());
}

// Entries are added to whatever out already holds, which is why callers pass a newly made
// response.
void FromProto(const google::protobuf::RepeatedPtrField<pb::Diagnostic>& in, tf::Diagnostics* out) {
  out->reserve(static_cast<size_t>(in.size()));
  for (const auto& d : in) FromProto(d, &out->emplace_back());
}

// Callers reach this through a mutable accessor, so the message is present on the wire even when
// the three flags are false.
void ToProto(const tf::ServerCapabilities& in, pb::ServerCapabilities* out) {
  out->set_plan_destroy(in.plan_destroy);
  out->set_get_provider_schema_optional(in.get_provider_schema_optional);
  out->set_move_resource_state(in.move_resource_state);
}
// Callers need no presence check: protobuf hands out a default instance for a missing message, and
// its flags read as false.
void FromProto(const pb::ServerCapabilities& in, tf::ServerCapabilities* out) {
  out->plan_destroy = in.plan_destroy();
  out->get_provider_schema_optional = in.get_provider_schema_optional();
  out->move_resource_state = in.move_resource_state();
}

void ToProto(const tf::ClientCapabilities& in, pb::ClientCapabilities* out) {
  out->set_deferral_allowed(in.deferral_allowed);
  out->set_write_only_attributes_allowed(in.write_only_attributes_allowed);
}
// As with the server's flags, a request without this message reads as both capabilities off.
void FromProto(const pb::ClientCapabilities& in, tf::ClientCapabilities* out) {
  out->deferral_allowed = in.deferral_allowed();
  out->write_only_attributes_allowed = in.write_only_attributes_allowed();
}

// A template because several response types have their own deferred field and share no base class
// to name here. The reason is cast by number, so the enumerators of tf::Deferred::Reason and
// pb::Deferred::Reason must keep equal values.
template <class Msg>
void PutDeferred(const std::optional<tf::Deferred>& in, Msg* out) {
  if (in) out->mutable_deferred()->set_reason(static_cast<pb::Deferred::Reason>(in->reason));
}
template <class Msg>
void GetDeferred(const Msg& in, std::optional<tf::Deferred>* out) {
  // Presence alone fills the optional. A deferred message whose reason is zero therefore still
  // counts as a deferral, and is not confused with a response that has none.
  if (in.has_deferred())
    out->emplace(tf::Deferred{static_cast<tf::Deferred::Reason>(in.deferred().reason())});
}

// An identity with an empty value still produces the outer message, just without identity_data
// inside it; whether the outer message exists at all is decided by PUT_IDENTITY.
void ToProto(const tf::ResourceIdentityData& in, pb::ResourceIdentityData* out) {
  PUT_VALUE(in.identity_data, out, identity_data);
}
void FromProto(const pb::ResourceIdentityData& in, tf::ResourceIdentityData* out) {
  GET_VALUE(in, identity_data, out->identity_data);
}

// Identities are optionals, unlike dynamic values, so the test is whether one is set and not
// whether it is empty. A set identity with no data stays distinct from no identity in both
// directions.
#define PUT_IDENTITY(plain, out, field) \
  if (plain) ToProto(*(plain), (out)->mutable_##field())
// emplace makes a fresh object before it is filled, so nothing of an earlier identity can remain.
#define GET_IDENTITY(in, field, plain) \
  if ((in).has_##field()) FromProto((in).field(), &(plain).emplace())

// Blocks contain nested blocks and those contain blocks again, so the two pairs of conversions
// call each other and need these declarations first.
void ToProto(const tf::Block& in, pb::Schema::Block* out);
void FromProto(const pb::Schema::Block& in, tf::Block* out);

// The type is passed through as the bytes the plain struct holds; nothing here parses or checks
// it.
void ToProto(const tf::Attribute& in, pb::Schema::Attribute* out) {
  out->set_name(in.name);
  out->set_type(in.type);
  out->set_description(in.description);
  out->set_required(in.required);
  out->set_optional(in.optional);
  out->set_computed(in.computed);
  out->set_sensitive(in.sensitive);
  // Cast by number: tf::StringKind and pb::StringKind must keep the same values. The same holds at
  // the other description_kind casts in this file.
  out->set_description_kind(static_cast<pb::StringKind>(in.description_kind));
  out->set_deprecated(in.deprecated);
  out->set_write_only(in.write_only);
}
void FromProto(const pb::Schema::Attribute& in, tf::Attribute* out) {
  out->name = in.name();
  out->type = in.type();
  out->description = in.description();
  out->required = in.required();
  out->optional = in.optional();
  out->computed = in.computed();
  out->sensitive = in.sensitive();
  // A number the sender knows and this side does not is carried over unchanged by the cast, so
  // code that switches on the kind should allow for other values.
  out->description_kind = static_cast<tf::StringKind>(in.description_kind());
  out->deprecated = in.deprecated();
  out->write_only = in.write_only();
}

void ToProto(const tf::NestedBlock& in, pb::Schema::NestedBlock* out) {
  out->set_type_name(in.type_name);
  // The inner block is written even when it has no content, so a peer finds it present for each
  // nested block.
  ToProto(in.block, out->mutable_block());
  out->set_nesting(static_cast<pb::Schema::NestedBlock::NestingMode>(in.nesting));
  out->set_min_items(in.min_items);
  out->set_max_items(in.max_items);
}
void FromProto(const pb::Schema::NestedBlock& in, tf::NestedBlock* out) {
  out->type_name = in.type_name();
  // The only field here that needs a presence check: without it a missing block would still be run
  // through the conversion, with the defaults of an empty message.
  if (in.has_block()) FromProto(in.block(), &out->block);
  // Nesting modes are matched by number as well, so a new mode has to get the same value in both
  // enums.
  out->nesting = static_cast<tf::NestedBlock::NestingMode>(in.nesting());
  out->min_items = in.min_items();
  out->max_items = in.max_items();
}

// Recursion ends at blocks without block_types; its depth is the nesting depth of the schema.
void ToProto(const tf::Block& in, pb::Schema::Block* out) {
  out->set_version(in.version);
  // Schemas can hold many attributes, so the space for the element pointers is taken once up
  // front.
  out->mutable_attributes()->Reserve(static_cast<int>(in.attributes.size()));
  for (const auto& a : in.attributes) ToProto(a, out->add_attributes());
  out->mutable_block_types()->Reserve(static_cast<int>(in.block_types.size()));
  for (const auto& b : in.block_types) ToProto(b, out->add_block_types());
  out->set_description(in.description);
  out->set_description_kind(static_cast<pb::StringKind>(in.description_kind));
  out->set_deprecated(in.deprecated);
}
void FromProto(const pb::Schema::Block& in, tf::Block* out) {
  out->version = in.version();
  out->attributes.reserve(static_cast<size_t>(in.attributes_size()));
  // emplace_back returns a reference that is used at once and not kept, so a later growth of the
  // vector cannot leave it dangling.
  for (const auto& a : in.attributes()) FromProto(a, &out->attributes.emplace_back());
  out->block_types.reserve(static_cast<size_t>(in.block_types_size()));
  for (const auto& b : in.block_types()) FromProto(b, &out->block_types.emplace_back());
  out->description = in.description();
  out->description_kind = static_cast<tf::StringKind>(in.description_kind());
  out->deprecated = in.deprecated();
}

// Serves both the positional parameters and the variadic one of a function.
void ToProto(const tf::Function::Parameter& in, pb::Function::Parameter* out) {
  out->set_name(in.name);
  out->set_type(in.type);
  out->set_allow_null_value(in.allow_null_value);
  out->set_allow_unknown_values(in.allow_unknown_values);
  out->set_description(in.description);
  out->set_description_kind(static_cast<pb::StringKind>(in.description_kind));
}
void FromProto(const pb::Function::Parameter& in, tf::Function::Parameter* out) {
  out->name = in.name();
  out->type = in.type();
  out->allow_null_value = in.allow_null_value();
  out->allow_unknown_values = in.allow_unknown_values();
  out->description = in.description();
  out->description_kind = static_cast<tf::StringKind>(in.description_kind());
}

// Identity attributes are a smaller type than schema attributes: they have import flags in place
// of required, optional and computed, so they are copied here and do not go through the Attribute
// overload.
void ToProto(const tf::ResourceIdentitySchema& in, pb::ResourceIdentitySchema* out) {
  out->set_version(in.version);
  for (const auto& a : in.identity_attributes) {
    auto* w = out->add_identity_attributes();
    w->set_name(a.name);
    w->set_type(a.type);
    w->set_required_for_import(a.required_for_import);
    w->set_optional_for_import(a.optional_for_import);
    w->set_description(a.description);
  }
}
void FromProto(const pb::ResourceIdentitySchema& in, tf::ResourceIdentitySchema* out) {
  out->version = in.version();
  for (const auto& w : in.identity_attributes()) {
    // The reference is valid for this round of the loop only; the next emplace_back may move the
    // elements.
    auto& a = out->identity_attributes.emplace_back();
    a.name = w.name();
    a.type = w.type();
    a.required_for_import = w.required_for_import();
    a.optional_for_import = w.optional_for_import();
    a.description = w.description();
  }
}

using TimePoint = std::chrono::system_clock::time_point;

// Goes through a 64-bit count of nanoseconds, which reaches from about 1677 to 2262. Times outside
// that range cannot be represented here.
void ToProto(const TimePoint& in, google::protobuf::Timestamp* out) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(in.time_since_epoch()).count();
  int64_t secs = ns / 1000000000;
  int64_t nanos = ns % 1000000000;
  // Division in C++ truncates towards zero, but a Timestamp wants nanos from 0 to 999,999,999,
  // also before 1970. Half a second before the epoch is ns = -500,000,000, giving secs = 0 and
  // nanos = -500,000,000; the correction makes that secs = -1 and nanos = 500,000,000.
  if (nanos < 0) {
    nanos += 1000000000;
    secs -= 1;
  }
  out->set_seconds(secs);
  out->set_nanos(static_cast<int32_t>(nanos));
}
// The sum undoes the split: -1 s plus 500,000,000 ns is half a second before the epoch. The cast
// then drops whatever is finer than the system clock's tick on the platform.
void FromProto(const google::protobuf::Timestamp& in, TimePoint* out) {
  *out = TimePoint(std::chrono::duration_cast<TimePoint::duration>(
      std::chrono::seconds(in.seconds()) + std::chrono::nanoseconds(in.nanos())));
}

// Used for resource, data source, function and identity schemas alike; the value type picks the
// ToProto overload. Protobuf maps have no fixed iteration order, so the order of names on this
// side is not carried over.
template <class Map, class WireMap>
void SchemaMapToProto(const Map& in, WireMap* out) {
  for (const auto& [name, schema] : in) ToProto(schema, &(*out)[name]);
}
// operator[] creates the entry and the conversion fills it in place. If out already had the name,
// its lists would be appended to, so the map should start empty.
template <class WireMap, class Map>
void SchemaMapFromProto(const WireMap& in, Map* out) {
  for (const auto& [name, schema] : in) FromProto(schema, &(*out)[name]);
}

}  // namespace

// ---- Shared messages ----

void ToProto(const tf::DynamicValue& in, pb::DynamicValue* out) {
  // Both encodings are copied as they are, without choosing one. Callers that must keep an empty
  // value off the wire use PUT_VALUE, because this function is reached only after the message has
  // been created.
  out->set_msgpack(in.msgpack);
  out->set_json(in.json);
}
void FromProto(const pb::DynamicValue& in, tf::DynamicValue* out) {
  out->msgpack = in.msgpack();
  out->json = in.json();
}

// State can come as JSON or in the older flat map of strings; both are copied and the choice is
// left to the reader.
void ToProto(const tf::RawState& in, pb::RawState* out) {
  out->set_json(in.json);
  for (const auto& [k, v] : in.flatmap) (*out->mutable_flatmap())[k] = v;
}
void FromProto(const pb::RawState& in, tf::RawState* out) {
  out->json = in.json();
  // Entries are merged by key, so a key already in out is overwritten and other keys stay.
  for (const auto& [k, v] : in.flatmap()) out->flatmap[k] = v;
}

// Texts of an answer reach the host's decoder, which refuses the whole answer over one
// invalid byte; keys and messages often quote what the host sent.
void ToProto(const tf::AttributePath& in, pb::AttributePath* out) {
  for (const auto& step : in.steps) {
    auto* s = out->add_steps();
    // The message step is added before the kind is looked at, so the number of steps always
    // matches. The integer key needs no cleaning, as it is not text.
    switch (step.kind) {
      case tf::AttributePathStep::Kind::kAttributeName:
        s->set_attribute_name(base::utf8::ToValid(step.name));
        break;
      case tf::AttributePathStep::Kind::kElementKeyString:
        s->set_element_key_string(base::utf8::ToValid(step.name));
        break;
      case tf::AttributePathStep::Kind::kElementKeyInt:
        s->set_element_key_int(step.int_key);
        break;
    }
  }
}
// Steps keep their order, but one without a selector is dropped, so the plain path can be shorter
// than the message's. A path of attribute, empty step and integer key arrives as two steps.
void FromProto(const pb::AttributePath& in, tf::AttributePath* out) {
  for (const auto& s : in.steps()) {
    switch (s.selector_case()) {
      case pb::AttributePath::Step::kAttributeName:
        out->steps.push_back(tf::AttributePathStep::AttributeName(s.attribute_name()));
        break;
      case pb::AttributePath::Step::kElementKeyString:
        out->steps.push_back(tf::AttributePathStep::ElementKeyString(s.element_key_string()));
        break;
      case pb::AttributePath::Step::kElementKeyInt:
        out->steps.push_back(tf::AttributePathStep::ElementKeyInt(s.element_key_int()));
        break;
      case pb::AttributePath::Step::SELECTOR_NOT_SET:
        break;  // a step with nothing selected carries no meaning
    }
  }
}

// Severity goes out by number, so the plain enumerators must match the protocol's. Summary and
// detail are cleaned separately, since either may quote bytes that are not UTF-8.
void ToProto(const tf::Diagnostic& in, pb::Diagnostic* out) {
  out->set_severity(static_cast<pb::Diagnostic::Severity>(in.severity));
  out->set_summary(base::utf8::ToValid(in.summary));
  out->set_detail(base::utf8::ToValid(in.detail));
  // The path is optional: when it is unset the message has no attribute field, which differs from
  // a path that has no steps.
  if (in.attribute) ToProto(*in.attribute, out->mutable_attribute());
}
void FromProto(const pb::Diagnostic& in, tf::Diagnostic* out) {
  // Unlike the outgoing direction this maps name by name, so that a severity this side does not
  // know becomes kInvalid and is not kept as an unnamed number.
  switch (in.severity()) {
    case pb::Diagnostic::ERROR:
      out->severity = tf::Diagnostic::Severity::kError;
      break;
    case pb::Diagnostic::WARNING:
      out->severity = tf::Diagnostic::Severity::kWarning;
      break;
    default:
      out->severity = tf::Diagnostic::Severity::kInvalid;
      break;
  }
  out->summary = in.summary();
  out->detail = in.detail();
  if (in.has_attribute()) FromProto(in.attribute(), &out->attribute.emplace());
}

// The schema's own version and the version of its root block are separate fields; neither is
// derived from the other.
void ToProto(const tf::Schema& in, pb::Schema* out) {
  out->set_version(in.version);
  ToProto(in.block, out->mutable_block());
}
void FromProto(const pb::Schema& in, tf::Schema* out) {
  out->version = in.version();
  // A schema without a block keeps the default root block of out.
  if (in.has_block()) FromProto(in.block(), &out->block);
}

// The order of parameters is their position in a call, so they must be added in sequence.
void ToProto(const tf::Function& in, pb::Function* out) {
  for (const auto& p : in.parameters) ToProto(p, out->add_parameters());
  if (in.variadic_parameter) ToProto(*in.variadic_parameter, out->mutable_variadic_parameter());
  // The accessor has a trailing underscore because return is a C++ keyword. The return message is
  // always created, even when the type is empty.
  out->mutable_return_()->set_type(in.return_type);
  out->set_summary(in.summary);
  out->set_description(in.description);
  out->set_description_kind(static_cast<pb::StringKind>(in.description_kind));
  out->set_deprecation_message(in.deprecation_message);
}
void FromProto(const pb::Function& in, tf::Function* out) {
  // Parameters are appended, so converting into a used tf::Function would add to its signature.
  for (const auto& p : in.parameters()) FromProto(p, &out->parameters.emplace_back());
  if (in.has_variadic_parameter()) {
    // Clang 14 sees no default constructor of a nested aggregate here; move one in.
    FromProto(in.variadic_parameter(), &out->variadic_parameter.emplace(tf::Function::Parameter{}));
  }
  // Read without a presence check: a missing return message gives the default instance and thus an
  // empty type.
  out->return_type = in.return_().type();
  out->summary = in.summary();
  out->description = in.description();
  out->description_kind = static_cast<tf::StringKind>(in.description_kind());
  out->deprecation_message = in.deprecation_message();
}

// ---- Provider-wide RPCs ----

void ToProto(const tf::GetMetadataRequest&, pb::ProviderMetadata_Request*) {}
// The request has nothing to carry over, so out keeps its defaults.
void FromProto(const pb::ProviderMetadata_Request&, tf::GetMetadataRequest*) {}

// Announces the names alone, without schemas. The capabilities are always included, so the host
// can read them from this answer too.
void ToProto(const tf::GetMetadataResponse& in, pb::ProviderMetadata_Response* out) {
  ToProto(in.server_capabilities, out->mutable_server_capabilities());
  ToProto(in.diagnostics, out->mutable_diagnostics());
  // The protocol wraps each name in a small message of its own. Functions call the field name,
  // while the three other kinds call it type_name.
  for (const auto& n : in.data_sources) out->add_data_sources()->set_type_name(n);
  for (const auto& n : in.resources) out->add_resources()->set_type_name(n);
  for (const auto& n : in.functions) out->add_functions()->set_name(n);
  for (const auto& n : in.ephemeral_resources) out->add_ephemeral_resources()->set_type_name(n);
}
void FromProto(const pb::ProviderMetadata_Response& in, tf::GetMetadataResponse* out) {
  // Absent capabilities read as all false, through the default instance.
  FromProto(in.server_capabilities(), &out->server_capabilities);
  FromProto(in.diagnostics(), &out->diagnostics);
  // Each wrapper message is reduced to its name; anything else in it is not kept.
  for (const auto& m : in.data_sources()) out->data_sources.push_back(m.type_name());
  for (const auto& m : in.resources()) out->resources.push_back(m.type_name());
  for (const auto& m : in.functions()) out->functions.push_back(m.name());
  for (const auto& m : in.ephemeral_resources()) out->ephemeral_resources.push_back(m.type_name());
}

void ToProto(const tf::GetProviderSchemaRequest&, pb::GetProviderSchema_Request*) {}
void FromProto(const pb::GetProviderSchema_Request&, tf::GetProviderSchemaRequest*) {}

// The provider schema and the capabilities are written unconditionally, while provider_meta
// appears only if the provider declares one. Overload choice by value type lets one map helper
// serve both schemas and functions.
void ToProto(const tf::GetProviderSchemaResponse& in, pb::GetProviderSchema_Response* out) {
  ToProto(in.provider, out->mutable_provider());
  SchemaMapToProto(in.resource_schemas, out->mutable_resource_schemas());
  SchemaMapToProto(in.data_source_schemas, out->mutable_data_source_schemas());
  SchemaMapToProto(in.functions, out->mutable_functions());
  SchemaMapToProto(in.ephemeral_resource_schemas, out->mutable_ephemeral_resource_schemas());
  ToProto(in.diagnostics, out->mutable_diagnostics());
  if (in.provider_meta) ToProto(*in.provider_meta, out->mutable_provider_meta());
  ToProto(in.server_capabilities, out->mutable_server_capabilities());
}
void FromProto(const pb::GetProviderSchema_Response& in, tf::GetProviderSchemaResponse* out) {
  // Only the single schemas need a presence check; a missing map simply has no entries to visit.
  if (in.has_provider()) FromProto(in.provider(), &out->provider);
  SchemaMapFromProto(in.resource_schemas(), &out->resource_schemas);
  SchemaMapFromProto(in.data_source_schemas(), &out->data_source_schemas);
  SchemaMapFromProto(in.functions(), &out->functions);
  SchemaMapFromProto(in.ephemeral_resource_schemas(), &out->ephemeral_resource_schemas);
  FromProto(in.diagnostics(), &out->diagnostics);
  // The emplace runs after the check, so provider_meta stays unset for a provider that has no such
  // schema.
  if (in.has_provider_meta()) FromProto(in.provider_meta(), &out->provider_meta.emplace());
  FromProto(in.server_capabilities(), &out->server_capabilities);
}

// An empty config leaves the field out entirely, which the other side reads back as an empty
// value.
void ToProto(const tf::PrepareProviderConfigRequest& in, pb::PrepareProviderConfig_Request* out) {
  PUT_VALUE(in.config, out, config);
}
void FromProto(const pb::PrepareProviderConfig_Request& in, tf::PrepareProviderConfigRequest* out) {
  GET_VALUE(in, config, out->config);
}
void ToProto(const tf::PrepareProviderConfigResponse& in, pb::PrepareProviderConfig_Response* out) {
  // With errors there may be no prepared config; the field is then missing and the diagnostics
  // carry the outcome.
  PUT_VALUE(in.prepared_config, out, prepared_config);
  ToProto(in.diagnostics, out->mutable_diagnostics());
}
void FromProto(const pb::PrepareProviderConfig_Response& in,
               tf::PrepareProviderConfigResponse* out) {
  GET_VALUE(in, prepared_config, out->prepared_config);
  FromProto(in.diagnostics(), &out->diagnostics);
}

void ToProto(const tf::ConfigureRequest& in, pb::Configure_Request* out) {
  // The version is passed on as text and is neither parsed nor compared here.
  out->set_terraform_version(in.terraform_version);
  PUT_VALUE(in.config, out, config);
  ToProto(in.client_capabilities, out->mutable_client_capabilities());
}
void FromProto(const pb::Configure_Request& in, tf::ConfigureRequest* out) {
  out->terraform_version = in.terraform_version();
  GET_VALUE(in, config, out->config);
  // Safe to read unconditionally: a host that sends no capabilities gives the default instance,
  // with both flags false.
  FromProto(in.client_capabilities(), &out->client_capabilities);
}
void ToProto(const tf::ConfigureResponse& in, pb::Configure_Response* out) {
  ToProto(in.diagnostics, out->mutable_diagnostics());
}
void FromProto(const pb::Configure_Response& in, tf::ConfigureResponse* out) {
  FromProto(in.diagnostics(), &out->diagnostics);
}

void ToProto(const tf::StopProviderRequest&, pb::Stop_Request*) {}
void FromProto(const pb::Stop_Request&, tf::StopProviderRequest*) {}
void ToProto(const tf::StopProviderResponse& in, pb::Stop_Response* out) {
  // The error is a plain string here and not a diagnostic, so it does not pass through the
  // Diagnostic overload and has to be cleaned separately. An empty string is the value for no
  // error.
  out->set_error(base::utf8::ToValid(in.error));
}
void FromProto(const pb::Stop_Response& in, tf::StopProviderResponse* out) {
  out->error = in.error();
}

void ToProto(const tf::GetFunctionsRequest&, pb::GetFunctions_Request*) {}
void FromProto(const pb::GetFunctions_Request&, tf::GetFunctionsRequest*) {}
// Carries the same function map as the full schema answer, through the same helper.
void ToProto(const tf::GetFunctionsResponse& in, pb::GetFunctions_Response* out) {
  SchemaMapToProto(in.functions, out->mutable_functions());
  ToProto(in.diagnostics, out->mutable_diagnostics());
}
void FromProto(const pb::GetFunctions_Response& in, tf::GetFunctionsResponse* out) {
  SchemaMapFromProto(in.functions(), &out->functions);
  FromProto(in.diagnostics(), &out->diagnostics);
}

void ToProto(const tf::CallFunctionRequest& in, pb::CallFunction_Request* out) {
  out->set_name(in.name);
  // Arguments are matched by position, so an empty one must still take its place. That is why
  // ToProto is called directly here and PUT_VALUE, which would skip it, is not used.
  for (const auto& a : in.arguments) ToProto(a, out->add_arguments());
}
void FromProto(const pb::CallFunction_Request& in, tf::CallFunctionRequest* out) {
  out->name = in.name();
  for (const auto& a : in.arguments()) FromProto(a, &out->arguments.emplace_back());
}
// Failure is reported through a single error message and not through diagnostics, so a result and
// an error are handled independently of each other.
void ToProto(const tf::CallFunctionResponse& in, pb::CallFunction_Response* out) {
  PUT_VALUE(in.result, out, result);
  if (in.error) {
    // The mutable accessor creates the error message, so an error with empty text still arrives as
    // an error.
    out->mutable_error()->set_text(base::utf8::ToValid(in.error->text));
    // The argument index has its own presence. Index 0 names the first argument and must not be
    // taken for an error that concerns none.
    if (in.error->function_argument) {
      out->mutable_error()->set_function_argument(*in.error->function_argument);
    }
  }
}
void FromProto(const pb::CallFunction_Response& in, tf::CallFunctionResponse* out) {
  GET_VALUE(in, result, out->result);
  if (in.has_error()) {
    auto& e = out->error.emplace();
    e.text = in.error().text();
    // Copied only when present, so an error about the call as a whole leaves function_argument
    // unset and does not blame argument 0.
    if (in.error().has_function_argument()) e.function_argument = in.error().function_argument();
  }
}

// ---- Managed resources ----

void ToProto(const tf::ValidateResourceTypeConfigRequest& in,
             pb::ValidateResourceTypeConfig_Request* out) {
  // The type name is what tells the provider which resource the config belongs to; the config
  // itself does not say.
  out->set_type_name(in.type_name);
  PUT_VALUE(in.config, out, config);
  ToProto(in.client_capabilities, out->mutable_client_capabilities());
}
void FromProto(const pb::ValidateResourceTypeConfig_Request& in,
               tf::ValidateResourceTypeConfigRequest* out) {
  out->type_name = in.type_name();
  GET_VALUE(in, config, out->config);
  FromProto(in.client_capabilities(), &out->client_capabilities);
}
void ToProto(const tf::ValidateResourceTypeConfigResponse& in,
             pb::ValidateResourceTypeConfig_Response* out) {
  ToProto(in.diagnostics, out->mutable_diagnostics());
}
void FromProto(const pb::ValidateResourceTypeConfig_Response& in,
               tf::ValidateResourceTypeConfigResponse* out) {
  FromProto(in.diagnostics(), &out->diagnostics);
}

// The old state travels raw with the version it was written under, because it may not fit the
// current schema.
void ToProto(const tf::UpgradeResourceStateRequest& in, pb::UpgradeResourceState_Request* out) {
  out->set_type_name(in.type_name);
  out->set_version(in.version);
  // Raw state has no empty test like that of dynamic values, so the message is always created.
  ToProto(in.raw_state, out->mutable_raw_state());
}
void FromProto(const pb::UpgradeResourceState_Request& in, tf::UpgradeResourceStateRequest* out) {
  out->type_name = in.type_name();
  out->version = in.version();
  // Without the field, raw_state keeps its default: no JSON and an empty flat map.
  if (in.has_raw_state()) FromProto(in.raw_state(), &out->raw_state);
}
void ToProto(const tf::UpgradeResourceStateResponse& in, pb::UpgradeResourceState_Response* out) {
  PUT_VALUE(in.upgraded_state, out, upgraded_state);
  ToProto(in.diagnostics, out->mutable_diagnostics());
}
void FromProto(const pb::UpgradeResourceState_Response& in, tf::UpgradeResourceStateResponse* out) {
  // A provider that failed to upgrade may send no state; upgraded_state is then left empty and the
  // diagnostics explain why.
  GET_VALUE(in, upgraded_state, out->upgraded_state);
  FromProto(in.diagnostics(), &out->diagnostics);
}

// Apart from the current state this carries what the provider stored earlier, namely its private
// data and identity, so that they can be handed back to it.
void ToProto(const tf::ReadResourceRequest& in, pb::ReadResource_Request* out) {
  out->set_type_name(in.type_name);
  PUT_VALUE(in.current_state, out, current_state);
  // The accessor is private_ because private is a C++ keyword. The bytes are opaque to this code
  // and are set even when empty, where proto presence is not needed.
  out->set_private_(in.private_state);
  PUT_VALUE(in.provider_meta, out, provider_meta);
  ToProto(in.client_capabilities, out->mutable_client_capabilities());
  PUT_IDENTITY(in.current_identity, out, current_identity);
}
void FromProto(const pb::ReadResource_Request& in, tf::ReadResourceRequest* out) {
  out->type_name = in.type_name();
  GET_VALUE(in, current_state, out->current_state);
  out->private_state = in.private_();
  GET_VALUE(in, provider_meta, out->provider_meta);
  FromProto(in.client_capabilities(), &out->client_capabilities);
  // An older resource without an identity leaves the optional unset.
  GET_IDENTITY(in, current_identity, out->current_identity);
}
void ToProto(const tf::ReadResourceResponse& in, pb::ReadResource_Response* out) {
  PUT_VALUE(in.new_state, out, new_state);
  ToProto(in.diagnostics, out->mutable_diagnostics());
  out->set_private_(in.private_state);
  // A deferral is added next to the state, not in place of it.
  PutDeferred(in.deferred, out);
  PUT_IDENTITY(in.new_identity, out, new_identity);
}
// Everything except the diagnostics, private data and flags is optional on the wire; what is
// missing keeps the default in out.
void FromProto(const pb::ReadResource_Response& in, tf::ReadResourceResponse* out) {
  GET_VALUE(in, new_state, out->new_state);
  FromProto(in.diagnostics(), &out->diagnostics);
  out->private_state = in.private_();
  GetDeferred(in, &out->deferred);
  GET_IDENTITY(in, new_identity, out->new_identity);
}

// The three values differ in role and must not be swapped: prior_state is what exists, config is
// what was written, and proposed_new_state is what the host suggests from both. An absent prior or
// proposed value arrives as an empty one.
void ToProto(const tf::PlanResourceChangeRequest& in, pb::PlanResourceChange_Request* out) {
  out->set_type_name(in.type_name);
  PUT_VALUE(in.prior_state, out, prior_state);
  PUT_VALUE(in.proposed_new_state, out, proposed_new_state);
  PUT_VALUE(in.config, out, config);
  out->set_prior_private(in.prior_private);
  PUT_VALUE(in.provider_meta, out, provider_meta);
  ToProto(in.client_capabilities, out->mutable_client_capabilities());
  PUT_IDENTITY(in.prior_identity, out, prior_identity);
}
void FromProto(const pb::PlanResourceChange_Request& in, tf::PlanResourceChangeRequest* out) {
  out->type_name = in.type_name();
  GET_VALUE(in, prior_state, out->prior_state);
  GET_VALUE(in, proposed_new_state, out->proposed_new_state);
  GET_VALUE(in, config, out->config);
  // Private data from the last apply comes back unchanged; what the provider plans now travels
  // separately as planned_private.
  out->prior_private = in.prior_private();
  GET_VALUE(in, provider_meta, out->provider_meta);
  FromProto(in.client_capabilities(), &out->client_capabilities);
  GET_IDENTITY(in, prior_identity, out->prior_identity);
}
void ToProto(const tf::PlanResourceChangeResponse& in, pb::PlanResourceChange_Response* out) {
  PUT_VALUE(in.planned_state, out, planned_state);
  // Each path is converted by the AttributePath overload, so its key texts are cleaned as in
  // diagnostics. An empty list means that no attribute asks for replacement.
  for (const auto& p : in.requires_replace) ToProto(p, out->add_requires_replace());
  out->set_planned_private(in.planned_private);
  ToProto(in.diagnostics, out->mutable_diagnostics());
  out->set_legacy_type_system(in.legacy_type_system);
  PutDeferred(in.deferred, out);
  PUT_IDENTITY(in.planned_identity, out, planned_identity);
}
void FromProto(const pb::PlanResourceChange_Response& in, tf::PlanResourceChangeResponse* out) {
  GET_VALUE(in, planned_state, out->planned_state);
  // A new plain path is appended for each message, so an entry is kept even if its steps were all
  // dropped.
  for (const auto& p : in.requires_replace()) FromProto(p, &out->requires_replace.emplace_back());
  out->planned_private = in.planned_private();
  FromProto(in.diagnostics(), &out->diagnostics);
  out->legacy_type_system = in.legacy_type_system();
  GetDeferred(in, &out->deferred);
  GET_IDENTITY(in, planned_identity, out->planned_identity);
}

// Has no client capabilities, unlike the plan and read requests. planned_private here is the data
// the plan response returned, which makes it the channel from planning to applying.
void ToProto(const tf::ApplyResourceChangeRequest& in, pb::ApplyResourceChange_Request* out) {
  out->set_type_name(in.type_name);
  PUT_VALUE(in.prior_state, out, prior_state);
  PUT_VALUE(in.planned_state, out, planned_state);
  PUT_VALUE(in.config, out, config);
  out->set_planned_private(in.planned_private);
  PUT_VALUE(in.provider_meta, out, provider_meta);
  PUT_IDENTITY(in.planned_identity, out, planned_identity);
}
void FromProto(const pb::ApplyResourceChange_Request& in, tf::ApplyResourceChangeRequest* out) {
  out->type_name = in.type_name();
  GET_VALUE(in, prior_state, out->prior_state);
  GET_VALUE(in, planned_state, out->planned_state);
  GET_VALUE(in, config, out->config);
  out->planned_private = in.planned_private();
  GET_VALUE(in, provider_meta, out->provider_meta);
  GET_IDENTITY(in, planned_identity, out->planned_identity);
}
// The new state and the diagnostics are independent: a partly failed apply can send both, and
// neither suppresses the other here.
void ToProto(const tf::ApplyResourceChangeResponse& in, pb::ApplyResourceChange_Response* out) {
  PUT_VALUE(in.new_state, out, new_state);
  out->set_private_(in.private_state);
  ToProto(in.diagnostics, out->mutable_diagnostics());
  out->set_legacy_type_system(in.legacy_type_system);
  PUT_IDENTITY(in.new_identity, out, new_identity);
}
void FromProto(const pb::ApplyResourceChange_Response& in, tf::ApplyResourceChangeResponse* out) {
  GET_VALUE(in, new_state, out->new_state);
  out->private_state = in.private_();
  FromProto(in.diagnostics(), &out->diagnostics);
  out->legacy_type_system = in.legacy_type_system();
  // No deferral is read here, since the apply response has none, unlike plan and read.
  GET_IDENTITY(in, new_identity, out->new_identity);
}

// An import can name its target by id or by identity. The id is always written, the identity only
// when set, so the reader can tell which was given.
void ToProto(const tf::ImportResourceStateRequest& in, pb::ImportResourceState_Request* out) {
  out->set_type_name(in.type_name);
  out->set_id(in.id);
  ToProto(in.client_capabilities, out->mutable_client_capabilities());
  PUT_IDENTITY(in.identity, out, identity);
}
void FromProto(const pb::ImportResourceState_Request& in, tf::ImportResourceStateRequest* out) {
  out->type_name = in.type_name();
  out->id = in.id();
  FromProto(in.client_capabilities(), &out->client_capabilities);
  GET_IDENTITY(in, identity, out->identity);
}
// One import may yield several resources, each with its own type, state, private data and
// identity.
void ToProto(const tf::ImportResourceStateResponse& in, pb::ImportResourceState_Response* out) {
  for (const auto& r : in.imported_resources) {
    auto* w = out->add_imported_resources();
    w->set_type_name(r.type_name);
    // The same macros work on the element message w, because they need no more than an accessor
    // with the field's name.
    PUT_VALUE(r.state, w, state);
    w->set_private_(r.private_state);
    PUT_IDENTITY(r.identity, w, identity);
  }
  ToProto(in.diagnostics, out->mutable_diagnostics());
  PutDeferred(in.deferred, out);
}
void FromProto(const pb::ImportResourceState_Response& in, tf::ImportResourceStateResponse* out) {
  for (const auto& w : in.imported_resources()) {
    // r refers into the vector and is used before the next element is added, which may move it.
    auto& r = out->imported_resources.emplace_back();
    r.type_name = w.type_name();
    GET_VALUE(w, state, r.state);
    r.private_state = w.private_();
    GET_IDENTITY(w, identity, r.identity);
  }
  FromProto(in.diagnostics(), &out->diagnostics);
  GetDeferred(in, &out->deferred);
}

// The state comes from a resource of another type and maybe another provider, so it is described
// by the source's address, type name and schema version together.
void ToProto(const tf::MoveResourceStateRequest& in, pb::MoveResourceState_Request* out) {
  out->set_source_provider_address(in.source_provider_address);
  out->set_source_type_name(in.source_type_name);
  out->set_source_schema_version(in.source_schema_version);
  ToProto(in.source_state, out->mutable_source_state());
  out->set_target_type_name(in.target_type_name);
  out->set_source_private(in.source_private);
  // Written out by hand with the same rule as PUT_IDENTITY: the field exists only when the
  // optional is set.
  if (in.source_identity) ToProto(*in.source_identity, out->mutable_source_identity());
  out->set_source_identity_schema_version(in.source_identity_schema_version);
}
void FromProto(const pb::MoveResourceState_Request& in, tf::MoveResourceStateRequest* out) {
  out->source_provider_address = in.source_provider_address();
  out->source_type_name = in.source_type_name();
  out->source_schema_version = in.source_schema_version();
  if (in.has_source_state()) FromProto(in.source_state(), &out->source_state);
  out->target_type_name = in.target_type_name();
  out->source_private = in.source_private();
  if (in.has_source_identity()) FromProto(in.source_identity(), &out->source_identity.emplace());
  // The identity's version is separate from the schema version of the source state and is copied
  // even when there is no identity, where it has no use.
  out->source_identity_schema_version = in.source_identity_schema_version();
}
// target_private is set even when empty, while the state and identity are left out if there is
// nothing to send.
void ToProto(const tf::MoveResourceStateResponse& in, pb::MoveResourceState_Response* out) {
  PUT_VALUE(in.target_state, out, target_state);
  ToProto(in.diagnostics, out->mutable_diagnostics());
  out->set_target_private(in.target_private);
  PUT_IDENTITY(in.target_identity, out, target_identity);
}
void FromProto(const pb::MoveResourceState_Response& in, tf::MoveResourceStateResponse* out) {
  GET_VALUE(in, target_state, out->target_state);
  FromProto(in.diagnostics(), &out->diagnostics);
  out->target_private = in.target_private();
  GET_IDENTITY(in, target_identity, out->target_identity);
}

void ToProto(const tf::GetResourceIdentitySchemasRequest&,
             pb::GetResourceIdentitySchemas_Request*) {}
void FromProto(const pb::GetResourceIdentitySchemas_Request&,
               tf::GetResourceIdentitySchemasRequest*) {}
void ToProto(const tf::GetResourceIdentitySchemasResponse& in,
             pb::GetResourceIdentitySchemas_Response* out) {
  // The map helper ends in the ResourceIdentitySchema overload above, picked by the value type of
  // the map.
  SchemaMapToProto(in.identity_schemas, out->mutable_identity_schemas());
  ToProto(in.diagnostics, out->mutable_diagnostics());
}
void FromProto(const pb::GetResourceIdentitySchemas_Response& in,
               tf::GetResourceIdentitySchemasResponse* out) {
  SchemaMapFromProto(in.identity_schemas(), &out->identity_schemas);
  FromProto(in.diagnostics(), &out->diagnostics);
}

void ToProto(const tf::UpgradeResourceIdentityRequest& in,
             pb::UpgradeResourceIdentity_Request* out) {
  out->set_type_name(in.type_name);
  out->set_version(in.version);
  // As with the state upgrade, the raw form is sent with its version, because the old identity may
  // not match the present schema.
  ToProto(in.raw_identity, out->mutable_raw_identity());
}
void FromProto(const pb::UpgradeResourceIdentity_Request& in,
               tf::UpgradeResourceIdentityRequest* out) {
  out->type_name = in.type_name();
  out->version = in.version();
  if (in.has_raw_identity()) FromProto(in.raw_identity(), &out->raw_identity);
}
void ToProto(const tf::UpgradeResourceIdentityResponse& in,
             pb::UpgradeResourceIdentity_Response* out) {
  // The result is a complete identity again and no longer raw data; a failed upgrade leaves it
  // unset.
  PUT_IDENTITY(in.upgraded_identity, out, upgraded_identity);
  ToProto(in.diagnostics, out->mutable_diagnostics());
}
void FromProto(const pb::UpgradeResourceIdentity_Response& in,
               tf::UpgradeResourceIdentityResponse* out) {
  GET_IDENTITY(in, upgraded_identity, out->upgraded_identity);
  FromProto(in.diagnostics(), &out->diagnostics);
}

// ---- Data sources ----

void ToProto(const tf::ValidateDataSourceConfigRequest& in,
             pb::ValidateDataSourceConfig_Request* out) {
  out->set_type_name(in.type_name);
  // Client capabilities are not part of this request, unlike the check of a managed resource's
  // config.
  PUT_VALUE(in.config, out, config);
}
void FromProto(const pb::ValidateDataSourceConfig_Request& in,
               tf::ValidateDataSourceConfigRequest* out) {
  out->type_name = in.type_name();
  GET_VALUE(in, config, out->config);
}
void ToProto(const tf::ValidateDataSourceConfigResponse& in,
             pb::ValidateDataSourceConfig_Response* out) {
  ToProto(in.diagnostics, out->mutable_diagnostics());
}
void FromProto(const pb::ValidateDataSourceConfig_Response& in,
               tf::ValidateDataSourceConfigResponse* out) {
  FromProto(in.diagnostics(), &out->diagnostics);
}

// A data source has no prior state or private data, so the config and the provider's meta block
// are the whole input.
void ToProto(const tf::ReadDataSourceRequest& in, pb::ReadDataSource_Request* out) {
  out->set_type_name(in.type_name);
  PUT_VALUE(in.config, out, config);
  PUT_VALUE(in.provider_meta, out, provider_meta);
  ToProto(in.client_capabilities, out->mutable_client_capabilities());
}
void FromProto(const pb::ReadDataSource_Request& in, tf::ReadDataSourceRequest* out) {
  out->type_name = in.type_name();
  GET_VALUE(in, config, out->config);
  GET_VALUE(in, provider_meta, out->provider_meta);
  FromProto(in.client_capabilities(), &out->client_capabilities);
}
void ToProto(const tf::ReadDataSourceResponse& in, pb::ReadDataSource_Response* out) {
  // A deferred or failed read may have no state; the field is then left out and the reader sees an
  // empty value.
  PUT_VALUE(in.state, out, state);
  ToProto(in.diagnostics, out->mutable_diagnostics());
  PutDeferred(in.deferred, out);
}
void FromProto(const pb::ReadDataSource_Response& in, tf::ReadDataSourceResponse* out) {
  GET_VALUE(in, state, out->state);
  FromProto(in.diagnostics(), &out->diagnostics);
  GetDeferred(in, &out->deferred);
}

// ---- Ephemeral resources ----

void ToProto(const tf::ValidateEphemeralResourceConfigRequest& in,
             pb::ValidateEphemeralResourceConfig_Request* out) {
  out->set_type_name(in.type_name);
  // Like the data source check, this sends the type name and config and no capabilities.
  PUT_VALUE(in.config, out, config);
}
void FromProto(const pb::ValidateEphemeralResourceConfig_Request& in,
               tf::ValidateEphemeralResourceConfigRequest* out) {
  out->type_name = in.type_name();
  GET_VALUE(in, config, out->config);
}
void ToProto(const tf::ValidateEphemeralResourceConfigResponse& in,
             pb::ValidateEphemeralResourceConfig_Response* out) {
  ToProto(in.diagnostics, out->mutable_diagnostics());
}
void FromProto(const pb::ValidateEphemeralResourceConfig_Response& in,
               tf::ValidateEphemeralResourceConfigResponse* out) {
  FromProto(in.diagnostics(), &out->diagnostics);
}

void ToProto(const tf::OpenEphemeralResourceRequest& in, pb::OpenEphemeralResource_Request* out) {
  out->set_type_name(in.type_name);
  PUT_VALUE(in.config, out, config);
  // Tells the provider, among other things, whether it may answer with a deferral.
  ToProto(in.client_capabilities, out->mutable_client_capabilities());
}
void FromProto(const pb::OpenEphemeralResource_Request& in, tf::OpenEphemeralResourceRequest* out) {
  out->type_name = in.type_name();
  GET_VALUE(in, config, out->config);
  FromProto(in.client_capabilities(), &out->client_capabilities);
}
void ToProto(const tf::OpenEphemeralResourceResponse& in, pb::OpenEphemeralResource_Response* out) {
  ToProto(in.diagnostics, out->mutable_diagnostics());
  // No time means that no renewal is asked for. The optional keeps that apart from a real time,
  // since a zero Timestamp would mean the start of 1970.
  if (in.renew_at) ToProto(*in.renew_at, out->mutable_renew_at());
  PUT_VALUE(in.result, out, result);
  // For ephemeral resources the private data has presence, unlike that of managed ones: set but
  // empty is sent, and unset is left out.
  if (in.private_state) out->set_private_(*in.private_state);
  PutDeferred(in.deferred, out);
}
void FromProto(const pb::OpenEphemeralResource_Response& in,
               tf::OpenEphemeralResourceResponse* out) {
  FromProto(in.diagnostics(), &out->diagnostics);
  // emplace puts in a default time point, which the conversion overwrites at once.
  if (in.has_renew_at()) FromProto(in.renew_at(), &out->renew_at.emplace());
  GET_VALUE(in, result, out->result);
  // Without the check, missing private data would turn into a set but empty string and the
  // difference would be lost.
  if (in.has_private_()) out->private_state = in.private_();
  GetDeferred(in, &out->deferred);
}

void ToProto(const tf::RenewEphemeralResourceRequest& in, pb::RenewEphemeralResource_Request* out) {
  out->set_type_name(in.type_name);
  // Returns the data that the open call, or the latest renewal, handed out; it is how the provider
  // recognises the resource.
  if (in.private_state) out->set_private_(*in.private_state);
}
void FromProto(const pb::RenewEphemeralResource_Request& in,
               tf::RenewEphemeralResourceRequest* out) {
  out->type_name = in.type_name();
  if (in.has_private_()) out->private_state = in.private_();
}
void ToProto(const tf::RenewEphemeralResourceResponse& in,
             pb::RenewEphemeralResource_Response* out) {
  ToProto(in.diagnostics, out->mutable_diagnostics());
  // A renewal can name the next time to renew, so the cycle goes on until a response leaves it
  // out.
  if (in.renew_at) ToProto(*in.renew_at, out->mutable_renew_at());
  if (in.private_state) out->set_private_(*in.private_state);
}
void FromProto(const pb::RenewEphemeralResource_Response& in,
               tf::RenewEphemeralResourceResponse* out) {
  FromProto(in.diagnostics(), &out->diagnostics);
  if (in.has_renew_at()) FromProto(in.renew_at(), &out->renew_at.emplace());
  if (in.has_private_()) out->private_state = in.private_();
}

void ToProto(const tf::CloseEphemeralResourceRequest& in, pb::CloseEphemeralResource_Request* out) {
  out->set_type_name(in.type_name);
  // Closing needs nothing but the type and the private data; the config is not sent again.
  if (in.private_state) out->set_private_(*in.private_state);
}
void FromProto(const pb::CloseEphemeralResource_Request& in,
               tf::CloseEphemeralResourceRequest* out) {
  out->type_name = in.type_name();
  if (in.has_private_()) out->private_state = in.private_();
}
void ToProto(const tf::CloseEphemeralResourceResponse& in,
             pb::CloseEphemeralResource_Response* out) {
  // Closing gives no value back, so problems can be seen in the diagnostics alone.
  ToProto(in.diagnostics, out->mutable_diagnostics());
}
void FromProto(const pb::CloseEphemeralResource_Response& in,
               tf::CloseEphemeralResourceResponse* out) {
  FromProto(in.diagnostics(), &out->diagnostics);
}

// ---- Draining forms ----
// Each moves the large values aside, lets the copying form do the rest (the values it then sees
// are empty), and puts the values back in place; the result equals the copying form's.

namespace {

// Moves the payload out of a message field that is set; an unset field gives an empty value.
tf::DynamicValue Take(bool has, pb::DynamicValue* field) {
  if (!has) return {};
  // The braces fill the members by position, so DynamicValue must keep msgpack before json. The
  // strings are moved, which hands over their buffers without copying the text.
  return tf::DynamicValue{std::move(*field->mutable_msgpack()), std::move(*field->mutable_json())};
}

// The mutable accessor creates the submessage if it was missing, so the field may read as present
// afterwards. The outcome is the same, as a missing and an empty message both become an empty
// plain value.
#define TAKE_VALUE(in, field) Take((in).has_##field(), (in).mutable_##field())
// Has to come after the copying form, which assigns the emptied field to the plain value and would
// wipe out an earlier restore.
#define RESTORE_VALUE(in, field, taken, plain) \
  if ((in).has_##field()) (plain) = std::move(taken)

// Takes over both strings; plain must not be read afterwards.
void Give(tf::DynamicValue&& plain, pb::DynamicValue* out) {
  out->set_msgpack(std::move(plain.msgpack));
  out->set_json(std::move(plain.json));
}

// Leaves the plain value empty, so that the copying form skips the field, and returns it.
tf::DynamicValue Aside(tf::DynamicValue& plain) {
  // exchange leaves a properly reset value behind, whereas a plain move would leave the strings in
  // an unspecified state. Empty() must hold for PUT_VALUE to skip the field.
  return std::exchange(plain, {});
}

// Tests for emptiness as PUT_VALUE does, so an empty value creates no field here either and the
// message equals the one from the copying form.
#define GIVE_VALUE(taken, out, field) \
  if (!(taken).Empty()) Give(std::move(taken), (out)->mutable_##field())

}  // namespace

void FromProto(pb::ValidateResourceTypeConfig_Request&& in,
               tf::ValidateResourceTypeConfigRequest* out) {
  auto config = TAKE_VALUE(in, config);
  // The const view selects the copying overload, so this does not call itself again. The drains
  // below rely on the same step.
  FromProto(std::as_const(in), out);
  RESTORE_VALUE(in, config, config, out->config);
}

void FromProto(pb::UpgradeResourceState_Request&& in, tf::UpgradeResourceStateRequest* out) {
  // The presence test comes before the mutable accessor, so a missing raw_state is not created.
  // Only the JSON is moved; a flat map is still copied entry by entry.
  std::string json = in.has_raw_state() ? std::move(*in.mutable_raw_state()->mutable_json()) : "";
  FromProto(std::as_const(in), out);
  if (in.has_raw_state()) out->raw_state.json = std::move(json);
}

void FromProto(pb::ReadResource_Request&& in, tf::ReadResourceRequest* out) {
  // The current state is the one payload moved; private data, provider meta and identity go
  // through the copying form as usual.
  auto current = TAKE_VALUE(in, current_state);
  FromProto(std::as_const(in), out);
  RESTORE_VALUE(in, current_state, current, out->current_state);
}

void FromProto(pb::PlanResourceChange_Request&& in, tf::PlanResourceChangeRequest* out) {
  // The three values can each be as large as the whole resource, so moving them saves three copies
  // per plan. provider_meta is still copied.
  auto prior = TAKE_VALUE(in, prior_state);
  auto proposed = TAKE_VALUE(in, proposed_new_state);
  auto config = TAKE_VALUE(in, config);
  // This is a plain bytes field without a submessage, so it needs no presence test: an empty one
  // is moved out and put back empty.
  std::string priv = std::move(*in.mutable_prior_private());
  FromProto(std::as_const(in), out);
  RESTORE_VALUE(in, prior_state, prior, out->prior_state);
  RESTORE_VALUE(in, proposed_new_state, proposed, out->proposed_new_state);
  RESTORE_VALUE(in, config, config, out->config);
  // Must follow the copying form, which has just assigned the drained field to prior_private.
  out->prior_private = std::move(priv);
}

void FromProto(pb::ApplyResourceChange_Request&& in, tf::ApplyResourceChangeRequest* out) {
  // The order of taking does not matter, but all of it has to happen before the copying form runs,
  // or the values would be copied after all.
  auto prior = TAKE_VALUE(in, prior_state);
  auto planned = TAKE_VALUE(in, planned_state);
  auto config = TAKE_VALUE(in, config);
  // The planned private data carries the planned texts of StateFunc attributes: large too.
  std::string priv = std::move(*in.mutable_planned_private());
  FromProto(std::as_const(in), out);
  RESTORE_VALUE(in, prior_state, prior, out->prior_state);
  RESTORE_VALUE(in, planned_state, planned, out->planned_state);
  RESTORE_VALUE(in, config, config, out->config);
  out->planned_private = std::move(priv);
}

void ToProto(tf::UpgradeResourceStateResponse&& in, pb::UpgradeResourceState_Response* out) {
  // The response is left without its state, so a caller should not read in.upgraded_state after
  // this call.
  auto upgraded = Aside(in.upgraded_state);
  ToProto(std::as_const(in), out);
  GIVE_VALUE(upgraded, out, upgraded_state);
}

void ToProto(tf::ReadResourceResponse&& in, pb::ReadResource_Response* out) {
  // Only new_state is moved; private_state is copied by the const form, and in still holds it
  // afterwards.
  auto state = Aside(in.new_state);
  ToProto(std::as_const(in), out);
  GIVE_VALUE(state, out, new_state);
}

void ToProto(tf::PlanResourceChangeResponse&& in, pb::PlanResourceChange_Response* out) {
  auto planned = Aside(in.planned_state);
  // The copying form then writes an empty string to planned_private, which the last line replaces
  // with the real data.
  std::string priv = std::exchange(in.planned_private, {});
  ToProto(std::as_const(in), out);
  GIVE_VALUE(planned, out, planned_state);
  // Set without a test, just as the copying form sets it, so an empty value gives the same
  // message.
  out->set_planned_private(std::move(priv));
}

void ToProto(tf::ApplyResourceChangeResponse&& in, pb::ApplyResourceChange_Response* out) {
  // Unlike the plan response, the private data here stays in place and is copied; only the state
  // takes the moving route.
  auto state = Aside(in.new_state);
  ToProto(std::as_const(in), out);
  GIVE_VALUE(state, out, new_state);
}

#undef TAKE_VALUE
#undef RESTORE_VALUE
#undef GIVE_VALUE

}  // namespace sdk::plugin
