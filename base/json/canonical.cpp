// The canonical text of a decoded document: what a stored document is compared and kept as.
#include <cmath>

#include "base/json/canonical.h"

#include "base/json/internal.h"

namespace base::json {
namespace {

// Recursion follows the document's depth, which decoding already bounds.
error appendCanonical(std::string& out, const Value& v) {
  switch (v.type()) {
    case Value::Type::Null:
      out += "null";
      return nullptr;
    case Value::Type::Bool:
      out += v.AsBool() ? "true" : "false";
      return nullptr;
    case Value::Type::Number: {
      double n = v.AsNumber();
      // An integer keeps its digits where ECMAScript writes them plain (below 1e21).
      if (std::string_view digits = v.IntegerText(); !digits.empty() && std::fabs(n) < 1e21) {
        out += digits == "-0" ? "0" : digits;
        return nullptr;
      }
      // ECMAScript writes negative zero as "0"; every other finite number as Go does.
      if (n == 0) n = 0;
      if (!detail::appendFloat(out, n, 64)) {
        return New(std::string("json: unsupported value: ") +
                   (std::isnan(n) ? "NaN" : (n > 0 ? "+Inf" : "-Inf")));
      }
      return nullptr;
    }
    case Value::Type::String:
      detail::appendString(out, v.AsString(), true);
      return nullptr;
    case Value::Type::Array: {
      out += '[';
      bool first = true;
      for (const Value& e : v.AsArray()) {
        if (!first) out += ',';
        first = false;
        if (auto err = appendCanonical(out, e)) return err;
      }
      out += ']';
      return nullptr;
    }
    case Value::Type::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, e] : v.AsObject()) {
        if (!first) out += ',';
        first = false;
        detail::appendString(out, k, true);
        out += ':';
        if (auto err = appendCanonical(out, e)) return err;
      }
      out += '}';
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

Result<std::string> Canonical(const Value& v) {
  ++detail::tPasses.encodes;
  std::string out;
  if (auto err = appendCanonical(out, v)) return {std::string(), err};
  return {std::move(out), nullptr};
}

Result<std::string> Canonical(const Value::Object& members) {
  ++detail::tPasses.encodes;
  std::string out = "{";
  bool first = true;
  for (const auto& [k, e] : members) {
    if (!first) out += ',';
    first = false;
    detail::appendString(out, k, true);
    out += ':';
    if (auto err = appendCanonical(out, e)) return {std::string(), err};
  }
  out += '}';
  return {std::move(out), nullptr};
}

}  // namespace base::json
