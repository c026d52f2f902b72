// The provider binary of the products' end-to-end tests: the shipped binary's frame, serving
// and products, with sessions that speak plain HTTP to the tests' loopback fake APIs and waits
// shortened so that no test waits for real.
#include "apiclient/pkg/session/session.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/serve/serve.h"
#include "pkg/providers/property/activation.h"
#include "pkg/providers/property/include_activation.h"
#include "pkg/providers/property/resource_korvel_cp_code.h"
#include "pkg/providers/registry/registry.h"

namespace {

// The waits of the products, all in this one place.
void shortenWaits() {
  const base::time::Duration interval = base::time::Millisecond * 5;
  providers::property::cpCodeUpdatePollInterval = interval;
  providers::property::cpCodeUpdatePollMinimum = interval;
  providers::property::activationPollInterval = interval;
  providers::property::activationPollMinimum = interval;
  providers::property::includeActivationWaits = {interval, interval};
}

}  // namespace

int main(int argc, char** argv) {
  shortenWaits();
  korvel::SetSessionOptionsForTesting({session::WithTestScheme("http")});
  return korvel::Serve(argc, argv, registry::AllProviders());
}
