// korvel_schema_answer <out.cpp> <out.bin>: builds the provider as the binary does and writes
// its serialized GetSchema answer, as C++ data for the binary and as raw bytes for the tests.
// Every GetSchema then costs nothing but sending those bytes.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "pkg/korvel/provider.h"
#include "pkg/providers/registry/registry.h"
#include "sdk/plugin/plugin.h"
#include "sdk/schema/grpc_provider.h"

namespace {

// A required attribute with a default function is declared optional when the function gives
// a value at the moment the host asks: such a schema is only known at run time.
bool ReadsEnvironment(const std::map<std::string, sdk::schema::Schema>& schemas) {
  for (const auto& [name, s] : schemas) {
    if (s.Required && s.DefaultFunc) return true;
    if (const auto* nested = s.Elem.resource(); nested && ReadsEnvironment(nested->Schema)) {
      return true;
    }
  }
  return false;
}

bool ReadsEnvironment(const sdk::schema::Provider& p) {
  if (ReadsEnvironment(p.Schema)) return true;
  for (const auto* types : {&p.ResourcesMap, &p.DataSourcesMap}) {
    for (const auto& [name, r] : *types) {
      if (ReadsEnvironment(r->Schema)) return true;
    }
  }
  return false;
}

// Printable bytes as they are, every other one as a three-digit octal escape (which no
// following digit can extend), in lines of about 100 characters.
std::string CppLiteral(const std::string& bytes) {
  std::string out = "\"";
  size_t line = 0;
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
    if (out.size() - line > 100) {
      out += "\"\n    \"";
      line = out.size();
    }
  }
  return out + "\"";
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  f.close();
  return !f.fail();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: korvel_schema_answer <out.cpp> <out.bin>\n");
    return 2;
  }
  auto provider = korvel::NewPluginProvider(registry::AllProviders())();
  std::string bytes;
  if (!ReadsEnvironment(*provider)) {
    auto [answer, err] = sdk::plugin::BuildSchemaAnswer(
        [provider] { return sdk::schema::NewGRPCProviderServer(provider); });
    if (err) {
      std::fprintf(stderr, "korvel_schema_answer: %s\n", err->Text().c_str());
      return 1;
    }
    bytes = std::move(answer);
  }
  std::string cpp =
      "// Made by korvel_schema_answer when the binary is built.\n"
      "#include \"main/schema_answer.h\"\n\n"
      "namespace korvel_main {\n\n"
      "const char kSchemaAnswer[] =\n    " +
      CppLiteral(bytes) +
      ";\nconst std::size_t kSchemaAnswerSize = sizeof kSchemaAnswer - 1;\n\n"
      "}  // namespace korvel_main\n";
  if (!WriteFile(argv[1], cpp) || !WriteFile(argv[2], bytes)) {
    std::fprintf(stderr, "korvel_schema_answer: cannot write %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
