// Conversion between the plain protocol values of sdk/tfprotov5 and the generated wire
// messages, both ways: the server reads requests and writes responses, the test host the
// reverse. Conversions are total: any wire message has a plain form and back.
#pragma once

#include "sdk/proto/tfplugin5.pb.h"
#include "sdk/tfprotov5/tfprotov5.h"

namespace sdk::plugin {

namespace tf = ::sdk::tfprotov5;
namespace pb = ::tfplugin5;

// Each use declares a matched pair of overloads, so a type can't gain one direction without the
// other. PLAIN is looked up in tf and WIRE in pb, and the two names may differ:
// (StopProviderRequest, Stop_Request) gives ToProto(const tf::StopProviderRequest&,
// pb::Stop_Request*) and FromProto(const pb::Stop_Request&, tf::StopProviderRequest*). The
// expansion carries its own semicolons, so uses have none. The source is taken by const reference
// and stays intact, while the caller owns the target and passes its address.
#define KORVEL_PLUGIN_CONVERT(PLAIN, WIRE)          \
  void ToProto(const tf::PLAIN& in, pb::WIRE* out); \
  void FromProto(const pb::WIRE& in, tf::PLAIN* out);

// These first six are values that travel inside requests and responses rather than messages of a
// call. Their own pairs let the conversion of a larger message hand over a nested field by plain
// overload resolution. In the list below, an underscore in a wire name comes from protobuf, which
// flattens a nested message: Request inside ReadResource becomes ReadResource_Request.
KORVEL_PLUGIN_CONVERT(DynamicValue, DynamicValue)
KORVEL_PLUGIN_CONVERT(RawState, RawState)
KORVEL_PLUGIN_CONVERT(AttributePath, AttributePath)
KORVEL_PLUGIN_CONVERT(Diagnostic, Diagnostic)
KORVEL_PLUGIN_CONVERT(Schema, Schema)
KORVEL_PLUGIN_CONVERT(Function, Function)

KORVEL_PLUGIN_CONVERT(GetMetadataRequest, ProviderMetadata_Request)
KORVEL_PLUGIN_CONVERT(GetMetadataResponse, ProviderMetadata_Response)
KORVEL_PLUGIN_CONVERT(GetProviderSchemaRequest, GetProviderSchema_Request)
KORVEL_PLUGIN_CONVERT(GetProviderSchemaResponse, GetProviderSchema_Response)
KORVEL_PLUGIN_CONVERT(PrepareProviderConfigRequest, PrepareProviderConfig_Request)
KORVEL_PLUGIN_CONVERT(PrepareProviderConfigResponse, PrepareProviderConfig_Response)
KORVEL_PLUGIN_CONVERT(ValidateResourceTypeConfigRequest, ValidateResourceTypeConfig_Request)
KORVEL_PLUGIN_CONVERT(ValidateResourceTypeConfigResponse, ValidateResourceTypeConfig_Response)
KORVEL_PLUGIN_CONVERT(ValidateDataSourceConfigRequest, ValidateDataSourceConfig_Request)
KORVEL_PLUGIN_CONVERT(ValidateDataSourceConfigResponse, ValidateDataSourceConfig_Response)
KORVEL_PLUGIN_CONVERT(UpgradeResourceStateRequest, UpgradeResourceState_Request)
KORVEL_PLUGIN_CONVERT(UpgradeResourceStateResponse, UpgradeResourceState_Response)
KORVEL_PLUGIN_CONVERT(ConfigureRequest, Configure_Request)
KORVEL_PLUGIN_CONVERT(ConfigureResponse, Configure_Response)
KORVEL_PLUGIN_CONVERT(ReadResourceRequest, ReadResource_Request)
KORVEL_PLUGIN_CONVERT(ReadResourceResponse, ReadResource_Response)
KORVEL_PLUGIN_CONVERT(PlanResourceChangeRequest, PlanResourceChange_Request)
KORVEL_PLUGIN_CONVERT(PlanResourceChangeResponse, PlanResourceChange_Response)
KORVEL_PLUGIN_CONVERT(ApplyResourceChangeRequest, ApplyResourceChange_Request)
KORVEL_PLUGIN_CONVERT(ApplyResourceChangeResponse, ApplyResourceChange_Response)
KORVEL_PLUGIN_CONVERT(ImportResourceStateRequest, ImportResourceState_Request)
KORVEL_PLUGIN_CONVERT(ImportResourceStateResponse, ImportResourceState_Response)
KORVEL_PLUGIN_CONVERT(MoveResourceStateRequest, MoveResourceState_Request)
KORVEL_PLUGIN_CONVERT(MoveResourceStateResponse, MoveResourceState_Response)
KORVEL_PLUGIN_CONVERT(ReadDataSourceRequest, ReadDataSource_Request)
KORVEL_PLUGIN_CONVERT(ReadDataSourceResponse, ReadDataSource_Response)
KORVEL_PLUGIN_CONVERT(StopProviderRequest, Stop_Request)
KORVEL_PLUGIN_CONVERT(StopProviderResponse, Stop_Response)
KORVEL_PLUGIN_CONVERT(GetResourceIdentitySchemasRequest, GetResourceIdentitySchemas_Request)
KORVEL_PLUGIN_CONVERT(GetResourceIdentitySchemasResponse, GetResourceIdentitySchemas_Response)
KORVEL_PLUGIN_CONVERT(UpgradeResourceIdentityRequest, UpgradeResourceIdentity_Request)
KORVEL_PLUGIN_CONVERT(UpgradeResourceIdentityResponse, UpgradeResourceIdentity_Response)
KORVEL_PLUGIN_CONVERT(ValidateEphemeralResourceConfigRequest,
                      ValidateEphemeralResourceConfig_Request)
KORVEL_PLUGIN_CONVERT(ValidateEphemeralResourceConfigResponse,
                      ValidateEphemeralResourceConfig_Response)
KORVEL_PLUGIN_CONVERT(OpenEphemeralResourceRequest, OpenEphemeralResource_Request)
KORVEL_PLUGIN_CONVERT(OpenEphemeralResourceResponse, OpenEphemeralResource_Response)
KORVEL_PLUGIN_CONVERT(RenewEphemeralResourceRequest, RenewEphemeralResource_Request)
KORVEL_PLUGIN_CONVERT(RenewEphemeralResourceResponse, RenewEphemeralResource_Response)
KORVEL_PLUGIN_CONVERT(CloseEphemeralResourceRequest, CloseEphemeralResource_Request)
KORVEL_PLUGIN_CONVERT(CloseEphemeralResourceResponse, CloseEphemeralResource_Response)
KORVEL_PLUGIN_CONVERT(GetFunctionsRequest, GetFunctions_Request)
KORVEL_PLUGIN_CONVERT(GetFunctionsResponse, GetFunctions_Response)
KORVEL_PLUGIN_CONVERT(CallFunctionRequest, CallFunction_Request)
KORVEL_PLUGIN_CONVERT(CallFunctionResponse, CallFunction_Response)

#undef KORVEL_PLUGIN_CONVERT

// Draining forms for the messages that carry whole resource values (megabytes for a large
// document): the values are moved, not copied, and the source is left with them empty.
void FromProto(pb::ValidateResourceTypeConfig_Request&& in,
               tf::ValidateResourceTypeConfigRequest* out);
// Overload resolution picks a draining form only for an rvalue, so a caller must write
// std::move(request). A named message, even one declared as an rvalue reference, binds to the
// const overload above and is copied without any warning. Whatever is still needed from the
// carried values must be read before the call.
void FromProto(pb::UpgradeResourceState_Request&& in, tf::UpgradeResourceStateRequest* out);
void FromProto(pb::ReadResource_Request&& in, tf::ReadResourceRequest* out);
// A plan request gains most from moving, as it carries the prior state, the proposed new state and
// the configuration, each a whole resource value.
void FromProto(pb::PlanResourceChange_Request&& in, tf::PlanResourceChangeRequest* out);
void FromProto(pb::ApplyResourceChange_Request&& in, tf::ApplyResourceChangeRequest* out);
// Responses drain in the opposite direction to requests, which matches the server: it consumes
// wire requests and gives up plain responses. The reverse directions have no draining form, so
// ToProto(std::move(plain_request), &wire) still compiles but binds to the const overload and
// copies. The same holds for messages missing from this group, such as ReadDataSourceResponse.
void ToProto(tf::UpgradeResourceStateResponse&& in, pb::UpgradeResourceState_Response* out);
void ToProto(tf::ReadResourceResponse&& in, pb::ReadResource_Response* out);
void ToProto(tf::PlanResourceChangeResponse&& in, pb::PlanResourceChange_Response* out);
// A new draining form needs its const counterpart in the macro list as well, or callers holding a
// const or named message have no overload to bind to.
void ToProto(tf::ApplyResourceChangeResponse&& in, pb::ApplyResourceChange_Response* out);

}  // namespace sdk::plugin
