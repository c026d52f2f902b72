// The provider binary of the property package's end-to-end tests: the real frame and serving
// with the property sub-provider, whose sessions speak plain HTTP to a loopback fake API.
#include "apiclient/pkg/session/session.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/serve/serve.h"
#include "pkg/providers/property/activation.h"
#include "pkg/providers/property/include_activation.h"
#include "pkg/providers/property/resource_korvel_cp_code.h"
#include "pkg/providers/registry/registry.h"

int main(int argc, char** argv) {
  // Renames are awaited with a short interval so the tests never wait for real.
  providers::property::cpCodeUpdatePollInterval = base::time::Millisecond * 5;
  providers::property::cpCodeUpdatePollMinimum = base::time::Millisecond * 5;
  providers::property::activationPollInterval = base::time::Millisecond * 5;
  providers::property::activationPollMinimum = base::time::Millisecond * 5;
  providers::property::includeActivationWaits = {base::time::Millisecond * 5,
                                                 base::time::Millisecond * 5};
  korvel::SetSessionOptionsForTesting({session::WithTestScheme("http")});
  return korvel::Serve(argc, argv, registry::AllProviders());
}
