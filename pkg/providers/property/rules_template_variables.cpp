// The variables of the rules template: typed values from `variables` blocks or from a
// definitions file and a values file, and the check that no variable refers back to itself.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/property/data_korvel_property_rules_template.h"
#include "pkg/providers/property/rules_template_text.h"
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {

namespace {

using base::tmpl::Value;
using sdk::schema::Any;
using sdk::schema::AnyMap;

// Builds the map of typed variables for the rules template and refuses a map whose references
// cannot be resolved. getVariables drives it: blocks go through convertToTypedMap, which parses
// each text by its declared type, while files go through getVarsFromFile and formatValue, which
// follow the JSON kind of each value. Both routes store strings with surrounding quotes and JSON
// objects or arrays as text. The finished map is passed to checkCircularDependency once per
// variable, and a failure at any step gives the caller an empty map with the error.
struct variableDefinition {
  std::string Type;
  base::json::Value Default;
};
KORVEL_JSON_RECORD(variableDefinition, (Type, "type"), (Default, "default"))

struct variableDefinitions {
  // Matches a file such as {"definitions":{"ttl":{"type":"number","default":5}}}. The std::map
  // sorts by name, so variables are handled in name order, not in file order.
  std::map<std::string, variableDefinition> Definitions;
};
KORVEL_JSON_RECORD(variableDefinitions, (Definitions, "definitions"))

std::string variableQuoted(std::string_view s) {
  // The stored text carries its own quotes; checkCircularDependency takes one such pair off again
  // before it puts a resolved value inside another text.
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

// Go's strconv.ParseBool.
base::Result<bool> parseBool(const std::string& s) {
  // The spellings are matched exactly: "True" passes, while "tRUE", "yes" and the empty string end
  // in the error below.
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") {
    return {true, nullptr};
  }
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") {
    return {false, nullptr};
  }
  return {false, base::New("strconv.ParseBool: parsing " + base::Quote(s) + ": invalid syntax")};
}

bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for a negative char, which a byte above 127 can
    // be.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The forms Go's strconv.ParseFloat accepts: decimal with optional fraction and exponent,
// hexadecimal with a mandatory binary exponent (underscores between its digits), infinities and
// NaN.
bool floatSyntax(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::string_view rest = s.substr(i);
  if (equalFold(rest, "inf") || equalFold(rest, "infinity")) return true;
  // NaN takes no sign, so "nan" passes here and "-nan" falls through to the digit scan and fails.
  if (i == 0 && equalFold(rest, "nan")) return true;
  // A bare "0x" is too short to count as hexadecimal; it is scanned as the decimal 0 and then
  // fails on the leftover "x".
  bool hex = rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X');
  if (hex) i += 2;
  auto isDigit = [hex](char c) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
  };
  bool digits = false;
  char prev = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (isDigit(c)) {
      digits = true;
    } else if (c == '_' && hex && isDigit(prev)) {
    } else {
      break;
    }
    prev = c;
  }
  // prev is the last character the loop accepted, so an underscore here was not followed by a
  // digit: "0x1_p0" and "0x1__0p0" are both refused.
  if (prev == '_') return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    for (; i < s.size() && isDigit(s[i]); ++i) digits = true;
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, "." does not.
  if (!digits) return false;
  // In hexadecimal "e" is a digit, so the exponent letter has to be "p". Its digits are decimal in
  // both forms.
  char e = hex ? 'p' : 'e';
  if (i < s.size() && std::tolower(static_cast<unsigned char>(s[i])) == e) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t start = i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    }
    if (i == start) return false;
  } else if (hex) {
    return false;
  }
  // Leftover characters make the text invalid. This is also what refuses "1_000", as the digit
  // loop stops at an underscore in a decimal number.
  return i == s.size();
}

// Go's strconv.ParseFloat(s, 64).
base::Result<double> parseFloat(const std::string& s) {
  auto fail = [&](const char* why) {
    return base::Result<double>{
        0, base::New("strconv.ParseFloat: parsing " + base::Quote(s) + ": " + why)};
  };
  // The syntax check comes first because strtod is more lenient: it skips leading spaces and takes
  // "0x10" without an exponent.
  if (!floatSyntax(s)) return fail("invalid syntax");
  // strtod does not know underscores, so they are dropped once floatSyntax has approved their
  // places: "0x1_0p4" becomes "0x10p4", which is 16 * 16 = 256.
  std::string plain;
  for (char c : s) {
    if (c != '_') plain += c;
  }
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise be taken for this call's.
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(plain.c_str(), &end);
  if (end != plain.c_str() + plain.size()) return fail("invalid syntax");
  // ERANGE is also reported for underflow, which is accepted: "1e400" is an error, while "1e-400"
  // yields zero. A literal "inf" passes because it does not set ERANGE.
  if (errno == ERANGE && std::isinf(v)) return fail("value out of range");
  return {v, nullptr};
}

}  // namespace

// The text that replaces a reference to v during the check. Strings come back as stored, quotes
// included; other kinds are printed.
std::string valueText(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::String:
      return v.AsString();
    default:
      return v.Print();
  }
}

// Turns each block into one entry and stops at the first bad one, returning no partial map. Name,
// type and value must all be present and be strings, whatever the type; if two blocks share a
// name, the one later in the list wins.
base::Result<variableMap> convertToTypedMap(const sdk::schema::AnyList& variables) {
  variableMap vars;
  for (const Any& element : variables) {
    const AnyMap* m = element.AsMap();
    if (!m) {
      return {{},
              base::Errorf("%w: unable to convert map entry to data object: %v", tf::ErrValueType,
                           element)};
    }
    auto field = [m](const char* key) -> const Any* {
      auto it = m->find(key);
      return it == m->end() ? nullptr : &it->second;
    };
    const Any* name = field("name");
    if (!name) {
      return {{},
              base::Errorf("%w: 'name' argument is required in variable definition",
                           tf::ErrValueMissing)};
    }
    if (!name->AsString()) {
      return {{},
              base::Errorf("%w: 'name' argument should be a string: %v", tf::ErrValueType, *name)};
    }
    const std::string& n = *name->AsString();
    const Any* type = field("type");
    if (!type) {
      return {{},
              base::Errorf("%w: 'type' argument is required in variable definition: %s",
                           tf::ErrValueMissing, n)};
    }
    if (!type->AsString()) {
      return {{}, base::Errorf("%w: 'type' argument should be a string: %s", tf::ErrValueType, n)};
    }
    const Any* value = field("value");
    if (!value) {
      return {{},
              base::Errorf("%w: 'value' argument is required in variable definition: %s",
                           tf::ErrValueMissing, n)};
    }
    if (!value->AsString()) {
      return {{}, base::Errorf("%w: 'value' argument should be a string: %s", tf::ErrValueType, n)};
    }
    const std::string& t = *type->AsString();
    const std::string& v = *value->AsString();
    if (t == "bool") {
      auto [b, err] = parseBool(v);
      if (err) {
        return {{},
                base::Errorf("%w: value could not be represented as boolean: %s", tf::ErrValueType,
                             err)};
      }
      vars[n] = Value(b);
    } else if (t == "number") {
      auto [f, err] = parseFloat(v);
      if (err) {
        return {{},
                base::Errorf("%w: value could not be represented as number: %s", tf::ErrValueType,
                             err)};
      }
      vars[n] = Value(f);
    } else if (t == "string") {
      vars[n] = Value(variableQuoted(v));
    } else if (t == "jsonBlock") {
      base::json::Value doc;
      base::error err = base::json::Unmarshal(v, doc);
      // Bare scalars such as 5 or "x" are valid JSON but refused; null is let through. The text
      // must parse before expansion, so a reference has to sit inside a JSON string:
      // {"a":"${env.b}"} passes, {"a":${env.b}} does not.
      if (err || !(doc.IsObject() || doc.IsArray() || doc.IsNull())) {
        return {{},
                base::Errorf("%w: 'jsonBlock` argument is not a valid json object: %s: %s",
                             ErrUnmarshalingValue, n, v)};
      }
      // The original text is kept, not a re-marshaled doc, so its spacing and key order survive.
      vars[n] = Value(v);
    } else {
      return {{}, base::Errorf("%w: %s", ErrUnknownVarType, t)};
    }
  }
  return {std::move(vars), nullptr};
}

// Null stays a Nil value here rather than text; getVarsFromFile turns it into "null" once
// overrides are applied.
base::Result<Value> formatValue(const base::json::Value& v) {
  switch (v.type()) {
    case base::json::Value::Type::Null:
      return {Value::Nil(), nullptr};
    case base::json::Value::Type::String:
      return {Value(variableQuoted(v.AsString())), nullptr};
    case base::json::Value::Type::Object:
    case base::json::Value::Type::Array: {
      auto [text, err] = base::json::Marshal(v);
      if (err) return {Value(), err};
      return {Value(std::move(text)), nullptr};
    }
    case base::json::Value::Type::Number:
      return {Value(v.AsNumber()), nullptr};
    case base::json::Value::Type::Bool:
      return {Value(v.AsBool()), nullptr};
  }
  return {Value(), nullptr};
}

base::Result<variableMap> getVarsFromFile(const std::string& definitions_path,
                                          const std::string& values_path) {
  auto [defsText, readErr] = readFile(definitions_path);
  if (readErr) return {{}, base::Errorf("%w: %s", ErrReadingFile, readErr)};
  variableDefinitions defs;
  if (auto err = base::json::Unmarshal(defsText, defs)) {
    return {{}, base::Errorf("%w: %s", ErrUnmarshalingValue, err)};
  }
  variableMap vars;
  // The defaults go in first, so that the values file can overwrite them by name.
  for (const auto& [name, def] : defs.Definitions) {
    auto [v, err] = formatValue(def.Default);
    if (err) return {{}, base::Errorf("%w: %s", ErrFormattingValue, err)};
    vars[name] = std::move(v);
  }
  if (!values_path.empty()) {
    auto [valuesText, err] = readFile(values_path);
    if (err) return {{}, base::Errorf("%w: %s", ErrReadingFile, err)};
    std::map<std::string, base::json::Value> values;
    if (auto uerr = base::json::Unmarshal(valuesText, values)) {
      return {{}, base::Errorf("%w: %s", ErrUnmarshalingValue, uerr)};
    }
    for (const auto& [name, value] : values) {
      // A value without a definition is ignored without an error, and a null value leaves the
      // default in place.
      if (!defs.Definitions.contains(name) || value.IsNull()) continue;
      auto [v, ferr] = formatValue(value);
      if (ferr) return {{}, base::Errorf("%w: %s", ErrFormattingValue, ferr)};
      vars[name] = std::move(v);
    }
  }
  // Runs after the overrides: a null default that nothing replaced becomes the text null.
  for (auto& [name, v] : vars) {
    if (v.kind() == Value::Kind::Nil) v = Value("null");
  }
  return {std::move(vars), nullptr};
}

// Expands text depth first and returns it without its outer quotes. path holds the names being
// resolved, from the starting variable to the current one. With a = "${env.b}" and b = "${env.a}",
// the path grows from {a} to {a, b}, and meeting a again is the error. Two uses of one variable
// side by side are no cycle.
base::Result<std::string> checkCircularDependency(const std::string& text,
                                                  std::vector<std::string>& path,
                                                  const variableMap& vars) {
  if (path.size() > kMaxReferenceDepth) {
    return {"", base::Errorf("variable references nest deeper than %d levels", kMaxReferenceDepth)};
  }
  std::string out = text;
  variablePopulator::match m;
  int64_t rounds = 0;
  // The search restarts on the changed text because a replacement can complete a new reference:
  // with x = "y", "${env.${env.x}}" becomes "${env.y}", which the next round resolves.
  while (findReference(out, m)) {
    if (++rounds > kMaxExpansionRounds) {
      return {"", base::Errorf("variable expansion exceeds %d replacements", kMaxExpansionRounds)};
    }
    for (const auto& seen : path) {
      if (seen == m.name) return {"", base::Errorf("hit cyclic dependency ending at %q", m.name)};
    }
    auto it = vars.find(m.name);
    if (it == vars.end()) return {"", base::Errorf("could not find variable %q", m.name)};
    path.push_back(m.name);
    auto [resolved, err] = checkCircularDependency(valueText(it->second), path, vars);
    // Popped before the error check, so path is back to the caller's state on success and failure
    // alike.
    path.pop_back();
    if (err) return {"", err};
    std::string matched = out.substr(m.pos, m.len);
    // Replaces every copy of this reference at once, so repeated use of a variable costs a single
    // round.
    auto [replaced, rerr] = replaceAllLimited(out, matched, resolved);
    if (rerr) return {"", rerr};
    out = std::move(replaced);
  }
  if (!out.empty() && out.front() == '"') out.erase(0, 1);
  if (!out.empty() && out.back() == '"') out.pop_back();
  return {std::move(out), nullptr};
}

base::Result<variableMap> getVariables(sdk::schema::ResourceData* d, const base::log::Logger& log) {
  variableMap vars;
  auto [set, setErr] = tf::GetSetValue("variables", d);
  // A missing argument only means that this source is not in use; other errors end the call.
  if (setErr && !base::Is(setErr, tf::ErrValueMissing)) return {{}, setErr};
  if (!setErr) {
    auto [typed, err] = convertToTypedMap(set.List());
    if (err) return {{}, err};
    vars = std::move(typed);
  }
  auto [defs, defsErr] = tf::GetStringValue("var_definition_file", d);
  if (defsErr && !base::Is(defsErr, tf::ErrValueMissing)) return {{}, defsErr};
  if (!defsErr) {
    log.Debugf("Fetching variable definitions from file: %s", defs);
    auto [values, valuesErr] = tf::GetStringValue("var_values_file", d);
    if (valuesErr && !base::Is(valuesErr, tf::ErrValueMissing)) return {{}, valuesErr};
    auto [fromFile, err] = getVarsFromFile(defs, values);
    if (err) return {{}, err};
    // The definitions file replaces the block variables as a whole, with no merging, though bad
    // blocks have already failed above.
    vars = std::move(fromFile);
  }
  for (const auto& [name, value] : vars) {
    // The path starts with the variable's own name, so a direct self-reference is caught at once.
    // The resolved text is dropped: the returned map keeps its references unexpanded.
    std::vector<std::string> path{name};
    auto [resolved, err] = checkCircularDependency(valueText(value), path, vars);
    if (err) return {{}, err};
  }
  return {std::move(vars), nullptr};
}

}  // namespace providers::property
