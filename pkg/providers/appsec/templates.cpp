/*
 * Turns a value into output text by running a keyed template over it. RenderTemplates looks the
 * key up in the caller's map, then runs either the catalogue form that parsed() prepared once or a
 * form parsed for that call. Both routes use the functions from TemplateFuncs, whose wrappers
 * check the argument count, convert the template value and hand the work to the escaping,
 * labelling and merging functions further down. A lookup, parse or execution failure comes out as
 * empty text with a null error.
 */
#include "pkg/providers/appsec/templates.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <span>
#include <utility>

#include "base/crypto/crypto.h"
#include "base/fmt/fmt.h"
#include "base/log/log.h"
#include "base/utf8/utf8.h"
#include "pkg/providers/appsec/templates_catalogue.h"

namespace providers::appsec {
namespace {

using base::tmpl::Value;
using korvel::outputtemplates::WantArgs;

// The security tables are titled by their own name and widen to the key asked for.
constexpr korvel::outputtemplates::Layout kLayout{.titleIsKey = false, .widenToKey = true};

// The value's generic JSON document (objects as sorted maps); a value that cannot be encoded
// leaves nothing, which then fails to decode.
base::Result<base::json::Value> reencode(const Value& v) {
  auto [text, err] = v.ToJSON();
  if (err) text.clear();
  base::json::Value doc;
  if (auto derr = base::json::Unmarshal(text, doc)) return {{}, derr};
  return {std::move(doc), nullptr};
}

base::Result<std::string> encode(const base::json::Value& doc, bool escapeHTML) {
  return base::json::Marshal(doc, {.escape_html = escapeHTML});
}

// The result is a view into the argument, so the caller's buffer has to outlive it.
std::string_view trimSpace(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Encodes the argument directly instead of going through a decoded document, so an encoding
// failure reaches the template as that error.
base::Result<Value> json(std::span<const Value> args) {
  if (auto err = WantArgs(args, 1)) return {{}, err};
  auto [text, err] = args[0].ToJSON({.escape_html = false});
  if (err) return {{}, err};
  return {Value(trimSpace(text)), nullptr};
}

// The re-encoded value with only the top-level change `edit` made.
template <class Edit>
base::Result<Value> reencoded(std::span<const Value> args, bool escapeHTML, Edit edit) {
  if (auto err = WantArgs(args, 1)) return {{}, err};
  auto [doc, err] = reencode(args[0]);
  if (err) return {{}, err};
  // Arrays, scalars and null skip the edit and are encoded as they are.
  if (doc.IsObject()) edit(doc.MutableObject());
  auto [text, eerr] = encode(doc, escapeHTML);
  // A failed encode gives the template an empty string, whereas a failed decode above is returned
  // as an error.
  if (eerr) return {Value(""), nullptr};
  return {Value(escapeHTML ? std::string(text) : std::string(trimSpace(text))), nullptr};
}

// Erasing a missing key does nothing, so objects without an id pass unchanged. Ids inside nested
// objects stay.
void dropID(base::json::Value::Object& o) {
  o.erase("id");
}

base::Result<Value> jsonwithoutid(std::span<const Value> args) {
  return reencoded(args, false, dropID);
}

// Differs from jsonwithoutid in two ways: HTML characters are escaped, and white space at the ends
// of the encoded text is kept.
base::Result<Value> marshalwithoutid(std::span<const Value> args) {
  return reencoded(args, true, dropID);
}

base::Result<Value> marshalconditionexception(std::span<const Value> args) {
  return reencoded(args, true, [](base::json::Value::Object& o) {
    // This is a list of what to keep, so a new member is dropped from the output until it is named
    // here.
    std::erase_if(o, [](const auto& kv) {
      return kv.first != "conditions" && kv.first != "exception" &&
             kv.first != "advancedExceptions";
    });
  });
}

base::Result<Value> marshalruleupgradedetails(std::span<const Value> args) {
  if (auto err = WantArgs(args, 1)) return {{}, err};
  auto [doc, err] = reencode(args[0]);
  if (err) return {{}, err};
  std::string out;
  // The order of the keys fixes the order of the flags. A document in which only EvalToEvalUpdates
  // has entries gives "False|True|False", and one that is not an object gives three times False.
  for (std::string_view key : {"TRSToEvalUpdates", "EvalToEvalUpdates", "TRSToLatestUpdates"}) {
    if (!out.empty()) out += "|";
    const base::json::Value* member = nullptr;
    if (doc.IsObject()) {
      auto it = doc.AsObject().find(std::string(key));
      if (it != doc.AsObject().end()) member = &it->second;
    }
    // A missing member, null, an array and an empty object all count as False.
    out +=
        member != nullptr && member->IsObject() && !member->AsObject().empty() ? "True" : "False";
  }
  return {Value(std::move(out)), nullptr};
}

base::Result<Value> textFunc(std::span<const Value> args, std::string (*escape)(std::string_view),
                             bool quoted) {
  if (auto err = WantArgs(args, 1)) return {{}, err};
  auto [s, err] = args[0].Indirect().ToText();
  if (err) return {{}, err};
  std::string out = escape(s);
  // The quotes go on after escaping, otherwise they would be escaped themselves.
  if (quoted) out = "\"" + out + "\"";
  return {Value(std::move(out)), nullptr};
}

bool labelCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

base::Result<Value> labelFunc(std::span<const Value> args) {
  if (auto err = WantArgs(args, 1)) return {{}, err};
  auto [s, err] = args[0].Indirect().ToText();
  if (err) return {{}, err};
  return {Value(TerraformLabel(s)), nullptr};
}

base::Result<Value> importIDFunc(std::span<const Value> args) {
  if (auto err = WantArgs(args, 1)) return {{}, err};
  auto [s, err] = args[0].Indirect().ToText();
  if (err) return {{}, err};
  return {Value(ImportIdentifier(s)), nullptr};
}

base::Result<Value> collectQEL(std::span<const Value> args) {
  if (auto err = WantArgs(args, 1)) return {{}, err};
  Value v = args[0].Indirect();
  // The typed response is read in place; only other forms pay for the JSON round trip below.
  if (const auto* r =
          v.AsRef().Valid() ? v.AsRef().As<::appsec::GetExportConfigurationResponse>() : nullptr) {
    return {Value::Owned(collectQELHostnameInfo(*r)), nullptr};
  }
  // Another form of the answer (a generic document): read it through its JSON.
  auto [text, err] = v.ToJSON();
  if (err) return {{}, err};
  ::appsec::GetExportConfigurationResponse r;
  if (auto uerr = base::json::Unmarshal(text, r)) return {{}, uerr};
  return {Value::Owned(collectQELHostnameInfo(r)), nullptr};
}

// The set holds parsed forms under the same keys as the map. The map stays so that RenderTemplates
// can compare a caller's text with the text that was parsed.
struct Parsed {
  TemplateMap map;
  base::tmpl::Set set;
};

// The catalogue, each template parsed once under its key. A template that does not parse is
// logged and left out, so that it renders as the empty text instead of stopping the plugin.
const Parsed& parsed() {
  static std::once_flag once;
  static Parsed* p = nullptr;
  // Concurrent first callers wait here until the catalogue is filled, and later calls only read
  // it.
  std::call_once(once, [] {
    p = new Parsed;  // lives for the process; never destroyed while renderings may run
    InitTemplates(p->map);
    p->set.Funcs(TemplateFuncs());
    for (const auto& [key, t] : p->map) {
      if (auto err = p->set.Parse(key, t.TemplateString)) {
        base::log::Host().Errorf("output template %s does not parse: %s", key, err->Text());
      }
    }
  });
  return *p;
}

}  // namespace

std::string EscapeHCLString(std::string_view s) {
  // HCL's quoted-string escapes include JSON's; only the template introducers are HCL's own.
  std::string quoted;
  base::utf8::AppendJSONString(quoted, s, {.html = false});
  // The JSON writer adds surrounding quotes, which are cut off here before the introducers are
  // doubled. For example, a"${b} becomes a\"$${b}.
  return EscapeHCLHeredoc(std::string_view(quoted).substr(1, quoted.size() - 2));
}

std::string EscapeHCLHeredoc(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    out.push_back(s[i]);
    // Doubles the sign only directly before a brace: ${x} becomes $${x} and %{if} becomes %%{if},
    // while $5 or a sign at the very end stays single.
    if ((s[i] == '$' || s[i] == '%') && i + 1 < s.size() && s[i + 1] == '{') out.push_back(s[i]);
  }
  return out;
}

std::vector<qelHostnames> collectQELHostnameInfo(
    const ::appsec::GetExportConfigurationResponse& r) {
  // Ordered maps make the output independent of the response's order. Policies with protected
  // hosts come first, sorted by ID, then those found only under evaluation. Protected b and a with
  // evaluated c and a give a (both lists), b, c.
  std::map<std::string, std::vector<std::string>> protectedHosts, evalHosts;
  for (const auto& t : r.MatchTargets.WebsiteTargets) {
    protectedHosts[t.SecurityPolicy.PolicyID] = t.Hostnames;
  }
  for (const auto& p : r.Evaluating.SecurityPolicies) evalHosts[p.SecurityPolicyID] = p.Hostnames;
  std::vector<qelHostnames> out;
  for (auto& [id, hosts] : protectedHosts) {
    qelHostnames q{.ID = id, .ProtectedHosts = std::move(hosts)};
    if (auto it = evalHosts.find(id); it != evalHosts.end()) {
      q.EvalHosts = std::move(it->second);
      // Removing the matched policy keeps the last loop from listing it a second time.
      evalHosts.erase(it);
    }
    out.push_back(std::move(q));
  }
  for (auto& [id, hosts] : evalHosts) out.push_back({.ID = id, .EvalHosts = std::move(hosts)});
  return out;
}

const base::tmpl::FuncMap& TemplateFuncs() {
  static const base::tmpl::FuncMap all = [] {
    base::tmpl::FuncMap f = korvel::outputtemplates::CommonFuncs();
    f.emplace("json", json);
    f.emplace("jsonwithoutid", jsonwithoutid);
    f.emplace("marshalwithoutid", marshalwithoutid);
    f.emplace("marshalconditionexception", marshalconditionexception);
    f.emplace("marshalruleupgradedetails", marshalruleupgradedetails);
    f.emplace("collectQELHostnameInfo", collectQEL);
    // What the Terraform templates write platform texts with.
    f.emplace("hcl", [](std::span<const Value> a) { return textFunc(a, EscapeHCLString, false); });
    f.emplace("hclquote",
              [](std::span<const Value> a) { return textFunc(a, EscapeHCLString, true); });
    f.emplace("tflabel", labelFunc);
    f.emplace("importid", importIDFunc);
    f.emplace("heredoc",
              [](std::span<const Value> a) { return textFunc(a, EscapeHCLHeredoc, false); });
    return f;
  }();
  return all;
}

std::string TerraformLabel(std::string_view id) {
  // An empty id also takes this path and comes back empty.
  if (std::all_of(id.begin(), id.end(), labelCharacter)) return std::string(id);
  std::string out(id);
  // Replacement works byte by byte, so a two-byte UTF-8 character becomes two underscores.
  for (char& c : out) {
    if (!labelCharacter(c)) c = '_';
  }
  // Identifiers that differ only in the replaced characters keep labels of their own.
  return base::Sprintf("%s_%08x", out, base::crypto::Crc32(id));
}

std::string ImportIdentifier(std::string_view id) {
  std::string out;
  out.reserve(id.size());
  for (char c : id) {
    // Without the unsigned cast, bytes from 0x80 up could compare as negative and be escaped; this
    // way UTF-8 text passes through intact. A newline becomes the four visible characters \x0a.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += base::Sprintf("\\x%02x", u);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void InitTemplates(TemplateMap& templates) {
  for (const auto& e : Catalogue()) {
    // Overwrites an entry already under this key and leaves the map's other keys alone. An entry
    // without a name takes its key as the name.
    templates[std::string(e.key)] = OutputTemplate{
        .TemplateName = std::string(e.name.empty() ? e.key : e.name),
        .TemplateType = std::string(e.type),
        .TableTitle = std::string(e.titles),
        .TemplateString = std::string(e.text),
    };
  }
}

base::Result<OutputTemplate> GetTemplate(const TemplateMap& templates, std::string_view key) {
  auto it = templates.find(key);
  // An entry that is present but empty is reported the same way as a missing one.
  if (it == templates.end() || it->second.empty()) {
    return {{}, base::Errorf("template %s not found", key)};
  }
  return {it->second, nullptr};
}

base::Result<std::string> RenderTemplates(const TemplateMap& templates, std::string_view key,
                                          const base::tmpl::Value& value) {
  auto [tmpl, err] = GetTemplate(templates, key);
  // The error slot is null on every return of this function, so empty text is a caller's only sign
  // of failure.
  if (err) return {std::string(), nullptr};
  const Parsed& cat = parsed();
  // The catalogue's own entry runs on its parsed form; another text is parsed for this call.
  if (auto it = cat.map.find(key);
      it != cat.map.end() && it->second.TemplateString == tmpl.TemplateString && cat.set.Has(key)) {
    std::string executed;
    // Whatever was written before the failure is discarded, so no partial output gets out.
    if (cat.set.Execute(key, value, executed)) return {std::string(), nullptr};
    return {korvel::outputtemplates::Finish(tmpl, key, executed, kLayout), nullptr};
  }
  // A catalogue entry that failed to parse also lands here, since the set does not have its key;
  // it is then parsed and logged again on each call.
  auto rendered = korvel::outputtemplates::Render(tmpl, key, value, TemplateFuncs(), kLayout);
  if (!rendered.parsed) {
    base::log::Host().Errorf("output template %s does not parse: %s", key, rendered.err->Text());
  }
  if (rendered.err) return {std::string(), nullptr};
  return {std::move(rendered.text), nullptr};
}

std::string RenderTemplates(std::string_view key, const base::tmpl::Value& data) {
  const Parsed& cat = parsed();
  return RenderTemplates(cat.map, key, data).value;
}

}  // namespace providers::appsec
