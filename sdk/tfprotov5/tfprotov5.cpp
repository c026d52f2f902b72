/*
 * Supplies default answers for the protocol calls a provider may leave out, so a subclass has to
 * write only the pure virtual ones. GetMetadata is derived from the subclass's own schema, while
 * the calls that list functions or identity schemas answer with nothing. Calls that need a missing
 * feature report failure inside the response instead of throwing. No state is kept between calls.
 */
#include "sdk/tfprotov5/tfprotov5.h"

namespace sdk::tfprotov5 {

namespace {

// Takes the start of the sentence and returns a list of one error, so HasError is true for it.
Diagnostics Unsupported(const std::string& what) {
  return {Diagnostic::Error(what + " is not supported by this provider")};
}

}  // namespace

GetMetadataResponse ProviderLevelServer::GetMetadata(const base::Context& ctx,
                                                     const GetMetadataRequest&) {
  // A virtual call, so the subclass builds its full schema each time, though only names,
  // capabilities and diagnostics are kept.
  GetProviderSchemaResponse schema = GetProviderSchema(ctx, GetProviderSchemaRequest{});
  GetMetadataResponse resp;
  resp.server_capabilities = schema.server_capabilities;
  // Errors from building the schema are passed on, so a failed schema does not look like an empty
  // provider.
  resp.diagnostics = std::move(schema.diagnostics);
  // The maps are ordered, so names come out sorted: korvel_test_thing before korvel_test_wait.
  for (const auto& [name, _] : schema.resource_schemas) resp.resources.push_back(name);
  for (const auto& [name, _] : schema.data_source_schemas) resp.data_sources.push_back(name);
  for (const auto& [name, _] : schema.functions) resp.functions.push_back(name);
  for (const auto& [name, _] : schema.ephemeral_resource_schemas) {
    resp.ephemeral_resources.push_back(name);
  }
  return resp;
}

GetFunctionsResponse ProviderLevelServer::GetFunctions(const base::Context&,
                                                       const GetFunctionsRequest&) {
  return {};
}

CallFunctionResponse ProviderLevelServer::CallFunction(const base::Context&,
                                                       const CallFunctionRequest& req) {
  CallFunctionResponse resp;
  // The empty braces leave function_argument unset: the error concerns the call, not one argument.
  resp.error = FunctionError{"function \"" + req.name + "\" is not defined by this provider", {}};
  return resp;
}

MoveResourceStateResponse ResourceServer::MoveResourceState(const base::Context&,
                                                            const MoveResourceStateRequest& req) {
  MoveResourceStateResponse resp;
  // target_state stays empty, which stands for "not sent".
  resp.diagnostics = Unsupported("moving state into \"" + req.target_type_name + "\"");
  return resp;
}

GetResourceIdentitySchemasResponse ResourceServer::GetResourceIdentitySchemas(
    const base::Context&, const GetResourceIdentitySchemasRequest&) {
  // An empty map without diagnostics: asking is not an error.
  return {};
}

UpgradeResourceIdentityResponse ResourceServer::UpgradeResourceIdentity(
    const base::Context&, const UpgradeResourceIdentityRequest& req) {
  UpgradeResourceIdentityResponse resp;
  resp.diagnostics = Unsupported("resource identity of \"" + req.type_name + "\"");
  return resp;
}

ValidateEphemeralResourceConfigResponse EphemeralResourceServer::ValidateEphemeralResourceConfig(
    const base::Context&, const ValidateEphemeralResourceConfigRequest& req) {
  return {Unsupported("ephemeral resource \"" + req.type_name + "\"")};
}

OpenEphemeralResourceResponse EphemeralResourceServer::OpenEphemeralResource(
    const base::Context&, const OpenEphemeralResourceRequest& req) {
  OpenEphemeralResourceResponse resp;
  // With renew_at and private_state unset, the answer offers nothing to renew or close.
  resp.diagnostics = Unsupported("ephemeral resource \"" + req.type_name + "\"");
  return resp;
}

RenewEphemeralResourceResponse EphemeralResourceServer::RenewEphemeralResource(
    const base::Context&, const RenewEphemeralResourceRequest& req) {
  RenewEphemeralResourceResponse resp;
  resp.diagnostics = Unsupported("ephemeral resource \"" + req.type_name + "\"");
  return resp;
}

CloseEphemeralResourceResponse EphemeralResourceServer::CloseEphemeralResource(
    const base::Context&, const CloseEphemeralResourceRequest& req) {
  return {Unsupported("ephemeral resource \"" + req.type_name + "\"")};
}

}  // namespace sdk::tfprotov5
