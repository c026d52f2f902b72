// terraform-provider-korvel: started by Terraform, served over plugin protocol 5.
#include "pkg/korvel/serve/serve.h"
#include "pkg/providers/registry/registry.h"

int main(int argc, char** argv) { return korvel::Serve(argc, argv, registry::AllProviders()); }
