// The provider binary of the products' end-to-end tests: the shipped binary's frame, serving
// and products, with sessions that speak plain HTTP to the tests' loopback fake APIs and waits
// shortened so that no test waits for real.
#include "apiclient/pkg/session/session.h"
#include "base/time/time.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/serve/serve.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/registry/registry.h"

int main(int argc, char** argv) {
  // Every wait of every product is cut short so that no test waits for real.
  korvel::SetTestWaits(base::time::Millisecond * 5);
  korvel::SetSessionOptionsForTesting({session::WithTestScheme("http")});
  return korvel::Serve(argc, argv, registry::AllProviders());
}
