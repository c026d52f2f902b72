// Plugin protocol 5 as plain C++ values: no gRPC or protobuf in here, so the provider framework
// and the test host never touch generated code. The gRPC server in sdk/plugin converts these to
// and from the wire messages at one boundary.
//
// Conventions:
// - Byte fields (msgpack, JSON, private state) are std::string holding raw bytes.
// - A DynamicValue with both encodings empty stands for "not sent" (the wire field is left out);
//   a null value is never empty (msgpack nil is "\xc0").
// - Optional wire messages (identity data, deferral) are std::optional.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/context/context.h"

namespace sdk::tfprotov5 {

// The protocol's opaque value: either encoding may be set; msgpack is the usual one.
struct DynamicValue {
  std::string msgpack;
  std::string json;

  bool Empty() const { return msgpack.empty() && json.empty(); }
  static DynamicValue Msgpack(std::string bytes) { return DynamicValue{std::move(bytes), {}}; }
  static DynamicValue Json(std::string text) { return DynamicValue{{}, std::move(text)}; }
  friend bool operator==(const DynamicValue&, const DynamicValue&) = default;
};

// A stored state as Terraform keeps it: JSON (current) or the legacy flat map.
struct RawState {
  std::string json;
  std::map<std::string, std::string> flatmap;
  friend bool operator==(const RawState&, const RawState&) = default;
};

enum class StringKind { kPlain = 0, kMarkdown = 1 };

// One step of a path into a value: an attribute, a map key or a list/tuple index.
struct AttributePathStep {
  enum class Kind { kAttributeName = 1, kElementKeyString = 2, kElementKeyInt = 3 };
  Kind kind = Kind::kAttributeName;
  std::string name;     // attribute name or string key
  int64_t int_key = 0;  // element_key_int

  static AttributePathStep AttributeName(std::string n) {
    return {Kind::kAttributeName, std::move(n), 0};
  }
  static AttributePathStep ElementKeyString(std::string k) {
    return {Kind::kElementKeyString, std::move(k), 0};
  }
  static AttributePathStep ElementKeyInt(int64_t i) { return {Kind::kElementKeyInt, {}, i}; }
  friend bool operator==(const AttributePathStep&, const AttributePathStep&) = default;
};

struct AttributePath {
  std::vector<AttributePathStep> steps;
  friend bool operator==(const AttributePath&, const AttributePath&) = default;
};

struct Diagnostic {
  enum class Severity { kInvalid = 0, kError = 1, kWarning = 2 };
  Severity severity = Severity::kError;
  std::string summary;
  std::string detail;
  std::optional<AttributePath> attribute;

  static Diagnostic Error(std::string summary, std::string detail = {}) {
    return {Severity::kError, std::move(summary), std::move(detail), std::nullopt};
  }
  static Diagnostic Warning(std::string summary, std::string detail = {}) {
    return {Severity::kWarning, std::move(summary), std::move(detail), std::nullopt};
  }
  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

using Diagnostics = std::vector<Diagnostic>;

// True when any diagnostic is an error.
inline bool HasError(const Diagnostics& diags) {
  for (const auto& d : diags) {
    if (d.severity == Diagnostic::Severity::kError) return true;
  }
  return false;
}

// ---- Schemas ----

struct NestedBlock;

struct Attribute {
  std::string name;
  // The type as its JSON text: "string", ["list","string"], ["object",{"a":"number"}].
  std::string type;
  std::string description;
  bool required = false;
  bool optional = false;
  bool computed = false;
  bool sensitive = false;
  StringKind description_kind = StringKind::kPlain;
  bool deprecated = false;
  bool write_only = false;
};

// Block's nested blocks are held in a vector, which may name the type before it is complete.
struct Block {
  int64_t version = 0;
  std::vector<Attribute> attributes;
  std::vector<NestedBlock> block_types;
  std::string description;
  StringKind description_kind = StringKind::kPlain;
  bool deprecated = false;
};

struct NestedBlock {
  enum class NestingMode { kInvalid = 0, kSingle = 1, kList = 2, kSet = 3, kMap = 4, kGroup = 5 };
  std::string type_name;
  Block block;
  NestingMode nesting = NestingMode::kList;
  int64_t min_items = 0;
  int64_t max_items = 0;
};

struct Schema {
  int64_t version = 0;
  Block block;
};

struct ServerCapabilities {
  bool plan_destroy = false;
  bool get_provider_schema_optional = false;
  bool move_resource_state = false;
};

struct ClientCapabilities {
  bool deferral_allowed = false;
  bool write_only_attributes_allowed = false;
};

struct Deferred {
  enum class Reason {
    kUnknown = 0,
    kResourceConfigUnknown = 1,
    kProviderConfigUnknown = 2,
    kAbsentPrereq = 3
  };
  Reason reason = Reason::kUnknown;
};

struct ResourceIdentityData {
  DynamicValue identity_data;
};

struct ResourceIdentitySchema {
  struct IdentityAttribute {
    std::string name;
    std::string type;  // JSON text, as in Attribute
    bool required_for_import = false;
    bool optional_for_import = false;
    std::string description;
  };
  int64_t version = 0;
  std::vector<IdentityAttribute> identity_attributes;
};

struct Function {
  struct Parameter {
    std::string name;
    std::string type;  // JSON text
    bool allow_null_value = false;
    bool allow_unknown_values = false;
    std::string description;
    StringKind description_kind = StringKind::kPlain;
  };
  std::vector<Parameter> parameters;
  std::optional<Parameter> variadic_parameter;
  std::string return_type;  // JSON text
  std::string summary;
  std::string description;
  StringKind description_kind = StringKind::kPlain;
  std::string deprecation_message;
};

struct FunctionError {
  std::string text;
  std::optional<int64_t> function_argument;
};

// ---- RPC messages ----

struct GetMetadataRequest {};
struct GetMetadataResponse {
  ServerCapabilities server_capabilities;
  Diagnostics diagnostics;
  std::vector<std::string> data_sources;         // type names
  std::vector<std::string> resources;            // type names
  std::vector<std::string> functions;            // names
  std::vector<std::string> ephemeral_resources;  // type names
};

struct GetProviderSchemaRequest {};
struct GetProviderSchemaResponse {
  Schema provider;
  std::map<std::string, Schema> resource_schemas;
  std::map<std::string, Schema> data_source_schemas;
  std::map<std::string, Function> functions;
  std::map<std::string, Schema> ephemeral_resource_schemas;
  Diagnostics diagnostics;
  std::optional<Schema> provider_meta;
  ServerCapabilities server_capabilities;
};

struct PrepareProviderConfigRequest {
  DynamicValue config;
};
struct PrepareProviderConfigResponse {
  DynamicValue prepared_config;
  Diagnostics diagnostics;
};

struct ValidateResourceTypeConfigRequest {
  std::string type_name;
  DynamicValue config;
  ClientCapabilities client_capabilities;
};
struct ValidateResourceTypeConfigResponse {
  Diagnostics diagnostics;
};

struct ValidateDataSourceConfigRequest {
  std::string type_name;
  DynamicValue config;
};
struct ValidateDataSourceConfigResponse {
  Diagnostics diagnostics;
};

struct UpgradeResourceStateRequest {
  std::string type_name;
  int64_t version = 0;
  RawState raw_state;
};
struct UpgradeResourceStateResponse {
  DynamicValue upgraded_state;
  Diagnostics diagnostics;
};

struct ConfigureRequest {
  std::string terraform_version;
  DynamicValue config;
  ClientCapabilities client_capabilities;
};
struct ConfigureResponse {
  Diagnostics diagnostics;
};

struct ReadResourceRequest {
  std::string type_name;
  DynamicValue current_state;
  std::string private_state;  // wire field "private"
  DynamicValue provider_meta;
  ClientCapabilities client_capabilities;
  std::optional<ResourceIdentityData> current_identity;
};
struct ReadResourceResponse {
  DynamicValue new_state;
  Diagnostics diagnostics;
  std::string private_state;  // wire field "private"
  std::optional<Deferred> deferred;
  std::optional<ResourceIdentityData> new_identity;
};

struct PlanResourceChangeRequest {
  std::string type_name;
  DynamicValue prior_state;
  DynamicValue proposed_new_state;
  DynamicValue config;
  std::string prior_private;
  DynamicValue provider_meta;
  ClientCapabilities client_capabilities;
  std::optional<ResourceIdentityData> prior_identity;
};
struct PlanResourceChangeResponse {
  DynamicValue planned_state;
  std::vector<AttributePath> requires_replace;
  std::string planned_private;
  Diagnostics diagnostics;
  bool legacy_type_system = false;
  std::optional<Deferred> deferred;
  std::optional<ResourceIdentityData> planned_identity;
};

struct ApplyResourceChangeRequest {
  std::string type_name;
  DynamicValue prior_state;
  DynamicValue planned_state;
  DynamicValue config;
  std::string planned_private;
  DynamicValue provider_meta;
  std::optional<ResourceIdentityData> planned_identity;
};
struct ApplyResourceChangeResponse {
  DynamicValue new_state;
  std::string private_state;  // wire field "private"
  Diagnostics diagnostics;
  bool legacy_type_system = false;
  std::optional<ResourceIdentityData> new_identity;
};

struct ImportResourceStateRequest {
  std::string type_name;
  std::string id;
  ClientCapabilities client_capabilities;
  std::optional<ResourceIdentityData> identity;
};
struct ImportedResource {
  std::string type_name;
  DynamicValue state;
  std::string private_state;  // wire field "private"
  std::optional<ResourceIdentityData> identity;
};
struct ImportResourceStateResponse {
  std::vector<ImportedResource> imported_resources;
  Diagnostics diagnostics;
  std::optional<Deferred> deferred;
};

struct MoveResourceStateRequest {
  std::string source_provider_address;
  std::string source_type_name;
  int64_t source_schema_version = 0;
  RawState source_state;
  std::string target_type_name;
  std::string source_private;
  std::optional<RawState> source_identity;
  int64_t source_identity_schema_version = 0;
};
struct MoveResourceStateResponse {
  DynamicValue target_state;
  Diagnostics diagnostics;
  std::string target_private;
  std::optional<ResourceIdentityData> target_identity;
};

struct ReadDataSourceRequest {
  std::string type_name;
  DynamicValue config;
  DynamicValue provider_meta;
  ClientCapabilities client_capabilities;
};
struct ReadDataSourceResponse {
  DynamicValue state;
  Diagnostics diagnostics;
  std::optional<Deferred> deferred;
};

struct StopProviderRequest {};
struct StopProviderResponse {
  std::string error;  // empty when stopping went well
};

struct GetResourceIdentitySchemasRequest {};
struct GetResourceIdentitySchemasResponse {
  std::map<std::string, ResourceIdentitySchema> identity_schemas;
  Diagnostics diagnostics;
};

struct UpgradeResourceIdentityRequest {
  std::string type_name;
  int64_t version = 0;
  RawState raw_identity;
};
struct UpgradeResourceIdentityResponse {
  std::optional<ResourceIdentityData> upgraded_identity;
  Diagnostics diagnostics;
};

struct ValidateEphemeralResourceConfigRequest {
  std::string type_name;
  DynamicValue config;
};
struct ValidateEphemeralResourceConfigResponse {
  Diagnostics diagnostics;
};

struct OpenEphemeralResourceRequest {
  std::string type_name;
  DynamicValue config;
  ClientCapabilities client_capabilities;
};
struct OpenEphemeralResourceResponse {
  Diagnostics diagnostics;
  std::optional<std::chrono::system_clock::time_point> renew_at;
  DynamicValue result;
  std::optional<std::string> private_state;
  std::optional<Deferred> deferred;
};

struct RenewEphemeralResourceRequest {
  std::string type_name;
  std::optional<std::string> private_state;
};
struct RenewEphemeralResourceResponse {
  Diagnostics diagnostics;
  std::optional<std::chrono::system_clock::time_point> renew_at;
  std::optional<std::string> private_state;
};

struct CloseEphemeralResourceRequest {
  std::string type_name;
  std::optional<std::string> private_state;
};
struct CloseEphemeralResourceResponse {
  Diagnostics diagnostics;
};

struct GetFunctionsRequest {};
struct GetFunctionsResponse {
  std::map<std::string, Function> functions;
  Diagnostics diagnostics;
};

struct CallFunctionRequest {
  std::string name;
  std::vector<DynamicValue> arguments;
};
struct CallFunctionResponse {
  DynamicValue result;
  std::optional<FunctionError> error;
};

// ---- The provider-server interface ----
//
// The gRPC server calls these concurrently from several threads (Terraform runs up to ten
// operations at once); implementations must be thread-safe. The context of each call ends when
// the call returns or the server shuts down. An exception thrown out of any of them becomes an
// error diagnostic on the wire, never a crash, but implementations should report failures as
// diagnostics themselves.

// Provider-wide calls.
class ProviderLevelServer {
 public:
  virtual ~ProviderLevelServer() = default;

  // Asked once per process: the server keeps the first answer without error diagnostics and
  // serves every later call from its serialized form.
  virtual GetProviderSchemaResponse GetProviderSchema(const base::Context& ctx,
                                                      const GetProviderSchemaRequest& req) = 0;
  virtual PrepareProviderConfigResponse PrepareProviderConfig(
      const base::Context& ctx, const PrepareProviderConfigRequest& req) = 0;
  virtual ConfigureResponse ConfigureProvider(const base::Context& ctx,
                                              const ConfigureRequest& req) = 0;
  // Terraform asks the provider to stop in-flight work (the user interrupted it).
  virtual StopProviderResponse StopProvider(const base::Context& ctx,
                                            const StopProviderRequest& req) = 0;

  // Optional. The default lists the type names of GetProviderSchema's answer.
  virtual GetMetadataResponse GetMetadata(const base::Context& ctx, const GetMetadataRequest& req);
  // Optional. The default has no functions.
  virtual GetFunctionsResponse GetFunctions(const base::Context& ctx,
                                            const GetFunctionsRequest& req);
  // Optional. The default answers that the function does not exist.
  virtual CallFunctionResponse CallFunction(const base::Context& ctx,
                                            const CallFunctionRequest& req);
};

// Managed resources.
class ResourceServer {
 public:
  virtual ~ResourceServer() = default;

  virtual ValidateResourceTypeConfigResponse ValidateResourceTypeConfig(
      const base::Context& ctx, const ValidateResourceTypeConfigRequest& req) = 0;
  virtual UpgradeResourceStateResponse UpgradeResourceState(
      const base::Context& ctx, const UpgradeResourceStateRequest& req) = 0;
  // These three take their request by value: its states can be megabytes, and the
  // implementation may release them as soon as it has decoded them.
  virtual ReadResourceResponse ReadResource(const base::Context& ctx, ReadResourceRequest req) = 0;
  virtual PlanResourceChangeResponse PlanResourceChange(const base::Context& ctx,
                                                        PlanResourceChangeRequest req) = 0;
  virtual ApplyResourceChangeResponse ApplyResourceChange(const base::Context& ctx,
                                                          ApplyResourceChangeRequest req) = 0;
  virtual ImportResourceStateResponse ImportResourceState(
      const base::Context& ctx, const ImportResourceStateRequest& req) = 0;

  // Optional. The default answers with an error diagnostic (no resource supports moves).
  virtual MoveResourceStateResponse MoveResourceState(const base::Context& ctx,
                                                      const MoveResourceStateRequest& req);
  // Optional. The default has no identity schemas.
  virtual GetResourceIdentitySchemasResponse GetResourceIdentitySchemas(
      const base::Context& ctx, const GetResourceIdentitySchemasRequest& req);
  // Optional. The default answers with an error diagnostic.
  virtual UpgradeResourceIdentityResponse UpgradeResourceIdentity(
      const base::Context& ctx, const UpgradeResourceIdentityRequest& req);
};

// Data sources.
class DataSourceServer {
 public:
  virtual ~DataSourceServer() = default;

  virtual ValidateDataSourceConfigResponse ValidateDataSourceConfig(
      const base::Context& ctx, const ValidateDataSourceConfigRequest& req) = 0;
  virtual ReadDataSourceResponse ReadDataSource(const base::Context& ctx,
                                                const ReadDataSourceRequest& req) = 0;
};

// Ephemeral resources. Optional: every default answers with an error diagnostic (the provider
// declares none, so Terraform does not call these).
class EphemeralResourceServer {
 public:
  virtual ~EphemeralResourceServer() = default;

  virtual ValidateEphemeralResourceConfigResponse ValidateEphemeralResourceConfig(
      const base::Context& ctx, const ValidateEphemeralResourceConfigRequest& req);
  virtual OpenEphemeralResourceResponse OpenEphemeralResource(
      const base::Context& ctx, const OpenEphemeralResourceRequest& req);
  virtual RenewEphemeralResourceResponse RenewEphemeralResource(
      const base::Context& ctx, const RenewEphemeralResourceRequest& req);
  virtual CloseEphemeralResourceResponse CloseEphemeralResource(
      const base::Context& ctx, const CloseEphemeralResourceRequest& req);
};

// What a provider implements to be served.
class ProviderServer : public ProviderLevelServer,
                       public ResourceServer,
                       public DataSourceServer,
                       public EphemeralResourceServer {};

}  // namespace sdk::tfprotov5
