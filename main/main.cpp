// The provider's entry point. Until the provider frame is in place it serves a provider with no
// resources, so that the plugin contract (handshake, mTLS, services, debug mode) is complete.
#include <memory>

#include "sdk/plugin/plugin.h"
#include "sdk/tfprotov5/tfprotov5.h"

namespace {

namespace tf = sdk::tfprotov5;

tf::Diagnostics UnknownType(const std::string& kind, const std::string& name) {
  return {tf::Diagnostic::Error("Unknown " + kind + " type",
                                "This provider has no " + kind + " type \"" + name + "\".")};
}

class EmptyProvider final : public tf::ProviderServer {
 public:
  tf::GetProviderSchemaResponse GetProviderSchema(const base::Context&,
                                                  const tf::GetProviderSchemaRequest&) override {
    return {};
  }
  tf::PrepareProviderConfigResponse PrepareProviderConfig(
      const base::Context&, const tf::PrepareProviderConfigRequest& req) override {
    return {req.config, {}};
  }
  tf::ConfigureResponse ConfigureProvider(const base::Context&,
                                          const tf::ConfigureRequest&) override {
    return {};
  }
  tf::StopProviderResponse StopProvider(const base::Context&,
                                        const tf::StopProviderRequest&) override {
    return {};
  }
  tf::ValidateResourceTypeConfigResponse ValidateResourceTypeConfig(
      const base::Context&, const tf::ValidateResourceTypeConfigRequest& req) override {
    return {UnknownType("resource", req.type_name)};
  }
  tf::UpgradeResourceStateResponse UpgradeResourceState(
      const base::Context&, const tf::UpgradeResourceStateRequest& req) override {
    return {{}, UnknownType("resource", req.type_name)};
  }
  tf::ReadResourceResponse ReadResource(const base::Context&,
                                        const tf::ReadResourceRequest& req) override {
    tf::ReadResourceResponse resp;
    resp.diagnostics = UnknownType("resource", req.type_name);
    return resp;
  }
  tf::PlanResourceChangeResponse PlanResourceChange(
      const base::Context&, const tf::PlanResourceChangeRequest& req) override {
    tf::PlanResourceChangeResponse resp;
    resp.diagnostics = UnknownType("resource", req.type_name);
    return resp;
  }
  tf::ApplyResourceChangeResponse ApplyResourceChange(
      const base::Context&, const tf::ApplyResourceChangeRequest& req) override {
    tf::ApplyResourceChangeResponse resp;
    resp.diagnostics = UnknownType("resource", req.type_name);
    return resp;
  }
  tf::ImportResourceStateResponse ImportResourceState(
      const base::Context&, const tf::ImportResourceStateRequest& req) override {
    tf::ImportResourceStateResponse resp;
    resp.diagnostics = UnknownType("resource", req.type_name);
    return resp;
  }
  tf::ValidateDataSourceConfigResponse ValidateDataSourceConfig(
      const base::Context&, const tf::ValidateDataSourceConfigRequest& req) override {
    return {UnknownType("data source", req.type_name)};
  }
  tf::ReadDataSourceResponse ReadDataSource(const base::Context&,
                                            const tf::ReadDataSourceRequest& req) override {
    tf::ReadDataSourceResponse resp;
    resp.diagnostics = UnknownType("data source", req.type_name);
    return resp;
  }
};

}  // namespace

int main(int argc, char** argv) {
  return sdk::plugin::Main(argc, argv, [] { return std::make_shared<EmptyProvider>(); });
}
