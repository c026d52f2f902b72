// The frame and the shared tools of every bot management type.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/json/canonical.h"
#include "base/json/json.h"
#include "base/json/passes.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/snarv/provider.h"
#include "pkg/tools/tools.h"
#include "sdk/validation/validation.h"

namespace providers::snarv {

constinit LatestVersionFunc latestVersionLookup = &appsec::getLatestConfigVersion;
constinit ModifiableVersionFunc modifiableVersionLookup = &appsec::getModifiableConfigVersion;

Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function,
                         bool entry) {
  Operation op(ctx, m, *Subprovider(), LogTag, function, korvel::LogPlacement::None);
  if (op && entry) op.Log().Debugf("in %s", function);
  return op;
}

sdk::diag::Diagnostics callFailed(const Operation& op, std::string_view label,
                                  const base::error& err) {
  op.Log().Errorf("calling '%s': %s", label, base::Text(err));
  return sdk::diag::FromErr(err);
}

base::Result<std::vector<std::string>> splitID(std::string_view id, size_t parts,
                                               std::string_view form) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t colon = id.find(':', start);
    out.emplace_back(id.substr(start, colon == std::string_view::npos ? colon : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (out.size() != parts) {
    return {{}, base::Errorf("ID '%s' incorrectly formatted: should be of form '%s'", id, form)};
  }
  return {std::move(out), nullptr};
}

base::Result<int64_t> parseConfigID(std::string_view text) {
  auto [n, err] = tools::GetIntID(text, "");
  if (err) return {0, err};
  return {n, nullptr};
}

base::Result<ParsedID> parseID(std::string_view id, size_t parts, std::string_view form) {
  ParsedID out;
  std::string config(id);
  if (parts > 1) {
    auto [split, err] = splitID(id, parts, form);
    if (err) return {out, err};
    config = split[0];
    out.rest.assign(std::make_move_iterator(split.begin() + 1),
                    std::make_move_iterator(split.end()));
  }
  auto [n, err] = parseConfigID(config);
  if (err) return {out, err};
  out.configID = n;
  return {std::move(out), nullptr};
}

namespace {

// The first character of a JSON text that is no blank.
char leading(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return c;
  }
  return 0;
}

}  // namespace

base::Result<std::string> getJSONPayload(sdk::schema::ResourceData* d, std::string_view attribute,
                                         std::string_view idKey, std::string_view idValue) {
  auto [text, err] = tf::GetStringValue(attribute, d);
  if (err) return {std::string(), err};
  // Null decodes to no members: sending it, or an empty object, would replace the object with
  // nothing the user wrote.
  const bool object = leading(text) == '{';
  if (!object || idKey.empty()) {
    if (auto syntax = base::json::CheckValid(text)) return {std::string(), syntax};
    if (!object) return {std::string(), base::Errorf("%s must be a JSON object", attribute)};
    return {std::move(text), nullptr};
  }
  // Members as raw text: a number keeps its digits, so 2^53+1 reaches the platform unrounded.
  // The decoding checks the syntax first, with the checker's own error.
  std::map<std::string, base::json::RawMessage> members;
  if (auto decode = base::json::Unmarshal(text, members)) return {std::string(), decode};
  auto [quoted, qerr] = base::json::Marshal(std::string(idValue));
  if (qerr) return {std::string(), qerr};
  members[std::string(idKey)] = base::json::RawMessage(std::move(quoted));
  // The members' texts as written, in key order: the client compacts the body as it sends it,
  // so compacting here as well would only read the document once more.
  std::string body;
  body.reserve(text.size() + idKey.size() + idValue.size() + 8);
  body += '{';
  for (const auto& [key, raw] : members) {
    if (body.size() > 1) body += ',';
    auto [name, nerr] = base::json::Marshal(key);
    if (nerr) return {std::string(), nerr};
    body += name;
    body += ':';
    body += raw.bytes();
  }
  body += '}';
  return {std::move(body), nullptr};
}

// A text that is no JSON does not decode: each text is read once.
bool suppressEquivalentJSONDiffsGeneric(const std::string&, const std::string& oldValue,
                                        const std::string& newValue, sdk::schema::ResourceData*) {
  return base::json::SameValue(oldValue, newValue);
}

base::Result<std::string> storedDocument(::snarv::Document answer,
                                         std::initializer_list<std::string_view> dropKeys) {
  if (!answer) return {std::string(), base::New("the answer holds no JSON object")};
  for (auto key : dropKeys) answer->erase(std::string(key));
  return base::json::Canonical(*answer);
}

sdk::schema::Schema documentSchema(bool required) {
  sdk::schema::Schema s{.Type = sdk::schema::TypeString};
  if (required) {
    s.Required = true;
    s.ValidateDiagFunc = sdk::validation::ToDiagFunc(sdk::validation::StringIsJSON());
    s.DiffSuppressFunc = suppressEquivalentJSONDiffsGeneric;
  } else {
    s.Computed = true;
  }
  return s;
}

sdk::schema::Schema documentSchema(std::vector<std::string> storedWithout) {
  sdk::schema::Schema s = documentSchema(true);
  // What the read drops never comes back, whatever a write sent: a configured document holding
  // it (as the list data sources render objects) is the stored one once it is gone.
  s.DiffSuppressFunc = [dropped = std::move(storedWithout)](
                           const std::string&, const std::string& oldValue,
                           const std::string& newValue, sdk::schema::ResourceData*) {
    base::json::Value stored, configured;
    if (base::json::Unmarshal(oldValue, stored) || base::json::Unmarshal(newValue, configured)) {
      return false;
    }
    for (base::json::Value* doc : {&stored, &configured}) {
      if (!doc->IsObject()) continue;
      for (const auto& key : dropped) doc->MutableObject().erase(key);
    }
    return stored == configured;
  };
  return s;
}

base::Result<std::string> createdID(const ::snarv::Document& answer, std::string_view key,
                                    bool textOnly) {
  const base::json::Value* v = nullptr;
  if (answer) {
    auto it = answer->find(std::string(key));
    if (it != answer->end()) v = &it->second;
  }
  if (v && v->IsString()) return {v->AsString(), nullptr};
  if (v && !textOnly && v->IsNumber()) {
    double n = v->AsNumber();
    if (std::trunc(n) == n && std::fabs(n) < 9.2e18) {
      return {base::Sprintf("%d", static_cast<int64_t>(n)), nullptr};
    }
  }
  return {std::string(),
          base::Errorf("the create answer holds no usable identifier under \"%s\"", key)};
}

namespace {

std::string printed(const sdk::schema::Any& v) {
  if (const int64_t* n = v.AsInt()) return base::Sprintf("%d", *n);
  if (const std::string* s = v.AsString()) return *s;
  return "<nil>";
}

}  // namespace

base::error verifyIDUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                              const std::any& meta, std::string_view attribute) {
  auto op = beginOperation(ctx, meta, "verifyIDUnchanged", false);
  if (d->Id().empty()) return nullptr;
  // A value made in the same apply is judged by the plan Terraform makes at apply, once known.
  if (!d->HasChange(attribute) || !d->NewValueKnown(attribute)) return nullptr;
  auto [prior, planned] = d->GetChange(attribute);
  std::string text =
      base::Sprintf("%s value %s specified in configuration differs from resource ID's value %s",
                    attribute, printed(planned), printed(prior));
  if (op) op.Log().Error(text);
  return base::New(text);
}

#define SNARV_VERIFY(Name, attribute)                                                           \
  base::error Name(const base::Context& ctx, sdk::schema::ResourceDiff* d, const std::any& m) { \
    return verifyIDUnchanged(ctx, d, m, attribute);                                             \
  }
SNARV_VERIFY(verifyConfigIDUnchanged, "config_id")
SNARV_VERIFY(verifySecurityPolicyIDUnchanged, "security_policy_id")
SNARV_VERIFY(verifyCategoryIDUnchanged, "category_id")
SNARV_VERIFY(verifyDetectionIDUnchanged, "detection_id")
SNARV_VERIFY(verifyBotIDUnchanged, "bot_id")
SNARV_VERIFY(verifyOperationIDUnchanged, "operation_id")
#undef SNARV_VERIFY

}  // namespace providers::snarv
