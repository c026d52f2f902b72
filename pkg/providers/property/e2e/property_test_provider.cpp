// The provider binary of the property package's end-to-end tests: the real frame and serving
// with the property sub-provider, whose sessions speak plain HTTP to a loopback fake API.
#include "apiclient/pkg/session/session.h"
#include "base/time/time.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/serve/serve.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/registry/registry.h"

int main(int argc, char** argv) {
  // Every wait is cut short so the tests never wait for real.
  korvel::SetTestWaits(base::time::Millisecond * 5);
  korvel::SetSessionOptionsForTesting({session::WithTestScheme("http")});
  return korvel::Serve(argc, argv, registry::AllProviders());
}
