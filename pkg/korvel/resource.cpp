#include "pkg/korvel/resource.h"

#include "apiclient/pkg/operation/operation.h"
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/provider.h"
#include "pkg/tools/tools.h"

namespace korvel {

base::error SetFailed(const base::error& err, SetFailure form) {
  const std::string text = base::Text(err);
  switch (form) {
    case SetFailure::Plain:
      return base::Errorf("%v: %s", tf::ErrValueSetFailed, text);
    case SetFailure::Quoted:
      return base::Errorf("%w: %q", tf::ErrValueSetFailed, text);
    case SetFailure::QuotedTight:
      return base::Errorf("%w:%q", tf::ErrValueSetFailed, text);
    case SetFailure::Wrapped:
      break;
  }
  return base::Errorf("%w: %s", tf::ErrValueSetFailed, text);
}

base::error SetValues(sdk::schema::ResourceData* d, StoreList values, SetFailure form) {
  for (const auto& [key, value] : values) {
    if (auto err = d->Set(key, value)) return SetFailed(err, form);
  }
  return nullptr;
}

base::error AttributeTarget::Read(tf::ResourceDataFetcher d) const {
  auto keep = [this]<class T>(base::Result<T> got, auto* out) -> base::error {
    if (optional_) got = OrZero(std::move(got));
    if (got.err) return got.err;
    *out = static_cast<std::remove_pointer_t<decltype(out)>>(std::move(got.value));
    return nullptr;
  };
  return std::visit(
      [&](auto* out) -> base::error {
        using T = std::remove_pointer_t<decltype(out)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return keep(tf::GetStringValue(key_, d), out);
        } else if constexpr (std::is_same_v<T, bool>) {
          return keep(tf::GetBoolValue(key_, d), out);
        } else if constexpr (std::is_same_v<T, sdk::schema::Set>) {
          return keep(tf::GetSetValue(key_, d), out);
        } else {
          return keep(tf::GetIntValue(key_, d), out);
        }
      },
      target_);
}

base::error GetValues(tf::ResourceDataFetcher d, std::initializer_list<AttributeTarget> targets) {
  for (const auto& t : targets) {
    if (auto err = t.Read(d)) return err;
  }
  return nullptr;
}

std::vector<std::string> SplitID(std::string_view id, char separator) {
  std::vector<std::string> out;
  for (size_t start = 0;;) {
    size_t at = id.find(separator, start);
    out.emplace_back(id.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

base::Result<std::vector<std::string>> SplitImportID(std::string_view id, char separator,
                                                     size_t parts, std::string_view failure) {
  std::vector<std::string> out = SplitID(id, separator);
  if (out.size() != parts) return {{}, base::New(std::string(failure))};
  return {std::move(out), nullptr};
}

sdk::schema::SchemaStateFunc addPrefixToState(std::string prefix) {
  return [prefix = std::move(prefix)](const sdk::schema::Any& v) -> std::string {
    const std::string* s = v.AsString();
    if (!s) return v.String();
    return tools::AddPrefix(*s, prefix);
  };
}

sdk::schema::Schema IdentifierSchema(std::string_view prefix, std::vector<std::string> exactlyOneOf,
                                     std::string_view deprecatedName) {
  sdk::schema::Schema s{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .ExactlyOneOf = std::move(exactlyOneOf),
  };
  if (!prefix.empty()) s.StateFunc = addPrefixToState(std::string(prefix));
  if (!deprecatedName.empty()) s.Deprecated = DeprecatedSettingNotice(deprecatedName);
  return s;
}

void AddIdentifierPair(SchemaMap& into, std::string_view legacy, std::string_view current,
                       std::string_view prefix) {
  into[std::string(legacy)] = IdentifierSchema(prefix, {}, legacy);
  into[std::string(current)] =
      IdentifierSchema(prefix, {std::string(current), std::string(legacy)});
}

std::string StringAt(sdk::schema::ResourceData* d, std::string_view key) {
  sdk::schema::Any v = d->Get(key);
  const std::string* s = v.AsString();
  return s ? *s : std::string();
}

std::string IdentifierPairValue(sdk::schema::ResourceData* d, std::string_view current,
                                std::string_view legacy, std::string_view prefix) {
  std::string v = StringAt(d, current);
  if (v.empty()) v = StringAt(d, legacy);
  return tools::AddPrefix(v, prefix);
}

sdk::schema::SchemaValidateFunc PathSegmentValue() {
  return [](const sdk::schema::Any& v, const std::string&) {
    sdk::schema::ValidateResult out;
    if (const std::string* text = v.AsString()) {
      if (auto err = operation::CheckPathSegment(*text)) out.errors.push_back(std::move(err));
    }
    return out;
  };
}

bool IsZeroValue(const sdk::schema::Any& value) {
  if (value.IsNil()) return true;
  if (const auto* b = value.AsBool()) return !*b;
  if (const auto* i = value.AsInt()) return *i == 0;
  if (const auto* f = value.AsFloat()) return *f == 0;
  if (const auto* s = value.AsString()) return s->empty();
  if (const auto* l = value.AsList()) return l->empty();
  if (const auto* m = value.AsMap()) return m->empty();
  if (const auto* set = value.AsSet()) return set->Len() == 0;
  return false;
}

bool KeptOnImport(const sdk::schema::ResourceData* d, const sdk::schema::Any& value) {
  return d->IsImporting() && (value.AsBool() || value.AsInt() || value.AsFloat());
}

base::error StoreUnlessNull(sdk::schema::ResourceData* d, std::string_view key,
                            const sdk::schema::Any& value) {
  return StoreUnlessNull(d, key, value, IsZeroValue(value));
}

base::error StoreUnlessNull(sdk::schema::ResourceData* d, std::string_view key,
                            const sdk::schema::Any& value, bool empty) {
  if (empty && !KeptOnImport(d, value)) {
    // What the resource is written from: the plan during an apply, else the prior state.
    sdk::values::Value from = d->GetRawPlan();
    if (from.IsNull()) from = d->GetRawState();
    const sdk::values::Value* held =
        from.IsNull() || !from.IsKnown() ? nullptr : from.FindAttr(key);
    if (!held || held->IsNull()) return nullptr;
  }
  return SetValues(d, {{key, value}});
}

}  // namespace korvel
