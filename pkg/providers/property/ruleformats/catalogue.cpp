#include "pkg/providers/property/ruleformats/catalogue.h"

#include <algorithm>

#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"
#include "sdk/validation/validation.h"

namespace providers::property::ruleformats::catalogue {

using sdk::schema::Resource;
using sdk::schema::Schema;
using sdk::schema::SchemaValidateDiagFunc;
using sdk::schema::SchemaValidateFunc;
using sdk::schema::ValidateResult;

namespace {

sdk::schema::ValueType valueType(Kind k) {
  switch (k) {
    case Kind::Bool:
      return sdk::schema::TypeBool;
    case Kind::Int:
      return sdk::schema::TypeInt;
    case Kind::Float:
      return sdk::schema::TypeFloat;
    case Kind::String:
      return sdk::schema::TypeString;
    case Kind::Strings:
    case Kind::Block:
    case Kind::Blocks:
      return sdk::schema::TypeList;
  }
  return sdk::schema::TypeInvalid;
}

template <class T>
std::span<const T> slice(std::span<const T> all, Span s) {
  if (s.first > all.size() || s.count > all.size() - s.first) return {};
  return all.subspan(s.first, s.count);
}

template <class T>
const T* at(std::span<const T> all, size_t i) {
  return i < all.size() ? &all[i] : nullptr;
}

std::vector<std::string> textList(const Tables& t, uint16_t i) {
  const Span* s = at(t.textLists, i);
  std::vector<std::string> out;
  if (!s) return out;
  for (const char* v : slice(t.texts, *s)) out.emplace_back(v);
  return out;
}

std::vector<int64_t> intList(const Tables& t, uint16_t i) {
  const Span* s = at(t.intLists, i);
  if (!s) return {};
  auto v = slice(t.ints, *s);
  return {v.begin(), v.end()};
}

ValidateResult fail(std::string text) {
  ValidateResult r;
  r.errors.push_back(base::New(std::move(text)));
  return r;
}

// The stock rules' counterparts for secrets: the same checks and messages without the value.
SchemaValidateFunc secretInSlice(std::vector<std::string> valid) {
  return [valid = std::move(valid)](const sdk::schema::Any& i, const std::string& k) {
    const std::string* v = i.AsString();
    if (!v) return fail(base::Sprintf("expected type of %s to be string", k));
    if (std::find(valid.begin(), valid.end(), *v) != valid.end()) return ValidateResult{};
    return fail(base::Sprintf("expected %s to be one of %v", k, valid));
  };
}

SchemaValidateFunc secretLenBetween(int64_t min, int64_t max) {
  return [min, max](const sdk::schema::Any& i, const std::string& k) {
    const std::string* v = i.AsString();
    if (!v) return fail(base::Sprintf("expected type of %s to be string", k));
    auto n = static_cast<int64_t>(v->size());
    if (n < min || n > max) {
      return fail(base::Sprintf("expected length of %s to be in the range (%d - %d)", k, min, max));
    }
    return ValidateResult{};
  };
}

SchemaValidateFunc secretIntBetween(int64_t min, int64_t max) {
  return [min, max](const sdk::schema::Any& i, const std::string& k) {
    const int64_t* v = i.AsInt();
    if (!v) return fail(base::Sprintf("expected type of %s to be integer", k));
    if (*v < min || *v > max) {
      return fail(base::Sprintf("expected %s to be in the range (%d - %d)", k, min, max));
    }
    return ValidateResult{};
  };
}

SchemaValidateFunc secretIntInSlice(std::vector<int64_t> valid) {
  return [valid = std::move(valid)](const sdk::schema::Any& i, const std::string& k) {
    const int64_t* v = i.AsInt();
    if (!v) return fail(base::Sprintf("expected type of %s to be integer", k));
    if (std::find(valid.begin(), valid.end(), *v) != valid.end()) return ValidateResult{};
    return fail(base::Sprintf("expected %s to be one of %v", k, valid));
  };
}

SchemaValidateDiagFunc pattern(const Tables& t, size_t i, bool sensitive) {
  const Pattern* p = at(t.patterns, i);
  // A table that names no pattern is a generator fault; refuse every value rather than none.
  std::string_view text = p ? std::string_view(p->text) : std::string_view("(?!)");
  return sensitive ? validateSensitiveRegex(text) : validateRegex(text);
}

SchemaMap fields(const Tables& t, Span span);

Schema entrySchema(const Tables& t, const Entry& e) {
  Schema s{.Type = valueType(e.kind), .Optional = true, .Description = e.description};
  switch (e.kind) {
    case Kind::Strings:
      s.Elem = Schema{.Type = sdk::schema::TypeString};
      break;
    case Kind::Block:
    case Kind::Blocks:
      s.Elem =
          std::make_shared<const Resource>(Resource{.Schema = fields(t, Span{e.first, e.count})});
      if (e.kind == Kind::Block) s.MaxItems = 1;
      break;
    default:
      break;
  }
  s.ValidateDiagFunc = buildValidator(t, e);
  s.Sensitive = e.sensitive;
  return s;
}

SchemaMap fields(const Tables& t, Span span) {
  SchemaMap out;
  for (const Entry& e : slice(t.entries, span)) out.emplace(e.key, entrySchema(t, e));
  return out;
}

std::string tablePlatformName(const Tables& t, std::string_view key) {
  std::string camel = base::strcase::ToLowerCamel(key);
  for (const Rename& r : t.renames) {
    if (camel == r.plain) return r.platform;
  }
  return camel;
}

void flattenPaths(const Tables& t, Span span, const std::string& path,
                  std::vector<std::string>& out) {
  for (const Entry& e : slice(t.entries, span)) {
    if (e.kind != Kind::Block && e.kind != Kind::Blocks) continue;
    std::string here = path + "." + tablePlatformName(t, e.key);
    if (e.kind == Kind::Block) out.push_back(here);
    flattenPaths(t, Span{e.first, e.count}, here, out);
  }
}

}  // namespace

SchemaValidateDiagFunc buildValidator(const Tables& t, const Entry& e) {
  using sdk::validation::ToDiagFunc;
  switch (e.rule) {
    case Rule::None:
      return nullptr;
    case Rule::Pattern:
      return pattern(t, e.arg, e.sensitive);
    case Rule::AnyOf: {
      std::vector<SchemaValidateDiagFunc> members;
      for (int64_t i : intList(t, e.arg)) {
        members.push_back(pattern(t, static_cast<size_t>(i), e.sensitive));
      }
      return validateAny(std::move(members));
    }
    case Rule::Enum:
      return ToDiagFunc(e.sensitive ? secretInSlice(textList(t, e.arg))
                                    : sdk::validation::StringInSlice(textList(t, e.arg), false));
    case Rule::IntSet:
      return ToDiagFunc(e.sensitive ? secretIntInSlice(intList(t, e.arg))
                                    : sdk::validation::IntInSlice(intList(t, e.arg)));
    case Rule::IntRange: {
      const Range* r = at(t.ranges, e.arg);
      Range bounds = r ? *r : Range{1, 0};
      return ToDiagFunc(e.sensitive ? secretIntBetween(bounds.min, bounds.max)
                                    : sdk::validation::IntBetween(bounds.min, bounds.max));
    }
    case Rule::Length: {
      const Range* r = at(t.ranges, e.arg);
      Range bounds = r ? *r : Range{1, 0};
      if (e.sensitive) return ToDiagFunc(secretLenBetween(bounds.min, bounds.max));
      return ToDiagFunc(sdk::validation::StringLenBetween(static_cast<int>(bounds.min),
                                                          static_cast<int>(bounds.max)));
    }
  }
  return nullptr;
}

SchemaMap buildBehaviors(const Tables& t) {
  SchemaMap out;
  for (const Behavior& b : t.behaviors) {
    SchemaMap options = fields(t, t.common);
    SchemaMap own = fields(t, Span{b.first, b.count});
    options.merge(own);
    out.emplace(
        b.key,
        Schema{.Type = sdk::schema::TypeList,
               .Optional = true,
               .Description = b.description,
               .Elem = std::make_shared<const Resource>(Resource{.Schema = std::move(options)}),
               .MaxItems = 1});
  }
  return out;
}

FormatTables buildFormatTables(const Tables& t) {
  FormatTables out;
  for (const Behavior& b : t.behaviors) {
    flattenPaths(t, Span{b.first, b.count}, tablePlatformName(t, b.key), out.shouldFlatten);
  }
  for (const Rename& r : t.renames) out.nameMappings.emplace(r.plain, r.platform);
  for (const Conversion& c : t.conversions) {
    out.typeMappings.emplace(
        tablePlatformName(t, c.behavior) + "." + tablePlatformName(t, c.option) + "." + c.text,
        base::json::Value(c.value));
  }
  return out;
}

SchemaMap buildRecord(const Tables& t, std::string_view name) {
  for (const RecordRow& r : t.records) {
    if (name == r.name) return fields(t, Span{r.first, r.count});
  }
  return {};
}

}  // namespace providers::property::ruleformats::catalogue
