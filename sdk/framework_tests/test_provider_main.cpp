// The framework's test plugin.
#include "sdk/framework_tests/test_provider.h"
#include "sdk/plugin/plugin.h"
#include "sdk/schema/grpc_provider.h"

// The provider and its server are built inside the lambda, so when Main calls it.
int main(int argc, char** argv) {
  return sdk::plugin::Main(argc, argv, [] {
    return sdk::schema::NewGRPCProviderServer(sdk::framework_tests::TestProvider());
  });
}
