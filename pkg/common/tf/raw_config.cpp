/*
 * Looks up dotted keys in the raw configuration, where a configured zero value can still be told
 * from an absent one. RawConfig::GetOk walks down from the root one key part at a time, choosing
 * the lookup by the type of the value it stands on. Where the key ends, toAny converts that value
 * and everything nested in it.
 */
#include <charconv>

#include "pkg/common/tf/tf.h"

namespace tf {
namespace {

using sdk::values::Type;
using sdk::values::Value;

Any toAny(const Value& v) {
  if (v.IsNull() || v.IsUnknown()) return Any();
  const Type& t = v.type();
  switch (t.kind()) {
    case Type::Kind::String:
      return Any(v.AsString());
    case Type::Kind::Bool:
      return Any(v.AsBool());
    case Type::Kind::Number: {
      const auto& n = v.AsNumber();
      if (n.IsInteger()) {
        auto [i, err] = n.ToInt64();
        // A whole number that does not fit in 64 bits falls through and is given as a float, and
        // one that cannot be converted to that either becomes 0.0.
        if (!err) return Any(i);
      }
      auto [d, err] = n.ToDouble();
      return Any(err ? 0.0 : d);
    }
    case Type::Kind::List:
    case Type::Kind::Set:
    case Type::Kind::Tuple: {
      AnyList out;
      out.reserve(v.Elements().size());
      // Null members become nil entries instead of being dropped, so [1, null, 3] still has three
      // entries and positions hold.
      for (const auto& e : v.Elements()) out.push_back(toAny(e));
      return Any(std::move(out));
    }
    case Type::Kind::Map: {
      AnyMap out;
      for (const auto& [k, e] : v.MapEntries()) out.emplace(k, toAny(e));
      return Any(std::move(out));
    }
    case Type::Kind::Object: {
      AnyMap out;
      const auto& attrs = t.Attributes();
      const auto& vals = v.Elements();
      // Names come from the type and values from the object, paired by position; the loop ends
      // with the shorter of the two.
      for (size_t i = 0; i < attrs.size() && i < vals.size(); ++i) {
        out.emplace(attrs[i].first, toAny(vals[i]));
      }
      return Any(std::move(out));
    }
    case Type::Kind::Dynamic:
      return Any();
  }
  return Any();
}

bool parseIndex(std::string_view part, int64_t* out) {
  if (part.empty()) return false;
  auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), *out);
  // The whole part must be a number: "0" and "12" pass, while "1x", "-1" and a number too large
  // for 64 bits do not.
  return ec == std::errc() && p == part.data() + part.size() && *out >= 0;
}

}  // namespace

GetOkResult RawConfig::GetOk(std::string_view key) const {
  const Value* cur = &raw_;
  while (true) {
    size_t dot = key.find('.');
    std::string_view part = key.substr(0, dot);
    // Checked only when a part is still to be followed. If a is null, "a" is present with no
    // value, but "a.b" is not present.
    if (cur->IsNull() || cur->IsUnknown()) return {};
    const Type& t = cur->type();
    const Value* next = nullptr;
    int64_t index = 0;
    if (t.IsList() || t.IsSet() || t.IsTuple()) {
      if (!parseIndex(part, &index)) return {};
      const auto& elems = cur->Elements();
      if (index >= static_cast<int64_t>(elems.size())) return {};
      next = &elems[static_cast<size_t>(index)];
    } else if (t.IsObject()) {
      next = cur->FindAttr(part);
    } else if (t.IsMap()) {
      next = cur->FindKey(part);
    }
    // Also reached when the current value is a plain text, number or boolean, which has nothing
    // beneath it to follow.
    if (!next) return {};
    cur = next;
    if (dot == std::string_view::npos) break;
    key.remove_prefix(dot + 1);
  }
  return {toAny(*cur), true};
}

RawConfig NewRawConfig(const sdk::schema::ResourceData* d) {
  return RawConfig(d ? d->GetRawConfig() : Value());
}
RawConfig NewRawConfig(const sdk::schema::ResourceDiff* d) {
  return RawConfig(d ? d->GetRawConfig() : Value());
}
RawConfig NewRawConfig(const sdk::schema::ResourceData& d) {
  return RawConfig(d.GetRawConfig());
}
RawConfig NewRawConfig(const sdk::schema::ResourceDiff& d) {
  return RawConfig(d.GetRawConfig());
}

}  // namespace tf
