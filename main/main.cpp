// terraform-provider-korvel: started by Terraform, served over plugin protocol 5.
#include "main/schema_answer.h"
#include "pkg/korvel/serve/serve.h"
#include "pkg/providers/registry/registry.h"
#include "sdk/plugin/plugin.h"

int main(int argc, char** argv) {
  sdk::plugin::UsePrebuiltSchemaAnswer(
      {korvel_main::kSchemaAnswer, korvel_main::kSchemaAnswerSize});
  return korvel::Serve(argc, argv, registry::AllProviders());
}
