#include "pkg/config/config.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/tools/tools.h"

namespace config {
namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

std::vector<std::string> envNames(std::string_view block, std::string_view suffix) {
  std::string upper(block);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<std::string> names;
  if (!upper.empty()) names.push_back(base::Sprintf("KORVEL_%s_%s", upper, suffix));
  names.push_back(base::Sprintf("KORVEL_%s", suffix));
  return names;
}

const char* firstSet(const std::vector<std::string>& names) {
  for (const auto& n : names) {
    if (const char* v = std::getenv(n.c_str()); v && *v) return v;
  }
  return nullptr;
}

// A text from the environment; with none set, the failure "<field> not set" (or a fallback).
Schema text(std::string_view block, std::string_view suffix, std::string field,
            std::optional<std::string> fallback, bool sensitive) {
  Schema s;
  s.Type = sdk::schema::TypeString;
  s.Optional = true;
  s.Sensitive = sensitive;
  s.DefaultFunc = [names = envNames(block, suffix), field = std::move(field),
                   fallback = std::move(fallback)]() -> base::Result<Any> {
    if (const char* v = firstSet(names)) return {Any(std::string(v)), nullptr};
    if (fallback) return {Any(*fallback), nullptr};
    return {Any(), base::New(field + " not set")};
  };
  return s;
}

Schema maxBody(std::string_view block) {
  Schema s;
  s.Type = sdk::schema::TypeInt;
  s.Optional = true;
  s.DefaultFunc = [names = envNames(block, "MAX_SIZE")]() -> base::Result<Any> {
    const char* v = firstSet(names);
    if (!v) return {Any(DefaultMaxBody), nullptr};
    auto [n, err] = tools::GetIntID(v, "");
    if (err) return {Any(), err};
    return {Any(n), nullptr};
  };
  return s;
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> Options(std::string_view block) {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["host"] = text(block, "HOST", "host", std::nullopt, false);
  r->Schema["access_token"] = text(block, "ACCESS_TOKEN", "access_token", std::nullopt, true);
  r->Schema["client_token"] = text(block, "CLIENT_TOKEN", "client_token", std::nullopt, true);
  r->Schema["client_secret"] = text(block, "CLIENT_SECRET", "client_secret", std::nullopt, true);
  r->Schema["max_body"] = maxBody(block);
  r->Schema["account_key"] = text(block, "ACCOUNT_KEY", "account_key", "", false);
  return r;
}

}  // namespace config
