#include "pkg/providers/imaging/imagewriter_readers.h"

#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/providers/imaging/blocks_validators.h"

namespace providers::imaging::imagewriter {

const base::error ErrUnsupportedType = base::New("unsupported type");

namespace {

using sdk::schema::Any;

// Zero, or a block (map) of zero values only.
bool emptyValue(const Any& v) {
  switch (v.kind()) {
    case Any::Kind::Nil:
      return true;
    case Any::Kind::Bool:
      return !*v.AsBool();
    case Any::Kind::Int:
      return *v.AsInt() == 0;
    case Any::Kind::Float:
      return *v.AsFloat() == 0;
    case Any::Kind::String:
      return v.AsString()->empty();
    case Any::Kind::List:
      return v.AsList()->empty();
    case Any::Kind::Set:
      return v.AsSet()->Len() == 0;
    case Any::Kind::Map:
      for (const auto& [k, member] : *v.AsMap()) {
        if (!emptyValue(member)) return false;
      }
      return true;
  }
  return true;
}

bool hasDigit(std::string_view s) {
  for (char c : s) {
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

}  // namespace

Extracted extract(Data d, std::string_view key) {
  auto got = d.GetOk(key);
  Extracted out{std::move(got.value), got.ok};
  if (out.set && out.value.kind() == Any::Kind::Map) out.set = !emptyValue(out.value);
  return out;
}

bool isSet(Data d, std::string_view key) {
  return extract(d, key).set;
}

std::string getKey(std::string_view key, int64_t index, std::string_view name) {
  return base::Sprintf("%s.%d.%s", key, index, name);
}

std::string decorateKeyForSlice(std::string_view key) {
  size_t dot = key.rfind('.');
  std::string_view last = dot == std::string_view::npos ? key : key.substr(dot + 1);
  if (hasDigit(last)) return std::string(key);
  return std::string(key) + ".0";
}

int64_t listLength(Data d, std::string_view key) {
  auto e = extract(d, key);
  if (!e.set) return 0;
  const auto* list = e.value.AsList();
  return list ? static_cast<int64_t>(list->size()) : 0;
}

std::optional<int64_t> intReaderPtr(Data d, std::string_view key) {
  auto text = detail::textAt(d, key);
  if (!text) return std::nullopt;
  ParsedInt n = parseDecimalInt(*text);
  if (!n.ok) return std::nullopt;
  return n.value;
}

std::string stringReader(Data d, std::string_view key) {
  auto text = detail::textAt(d, key);
  return text ? std::move(*text) : std::string();
}

std::optional<std::string> stringReaderPtr(Data d, std::string_view key) {
  return detail::textAt(d, key);
}

std::vector<std::string> interfaceSliceToStringSlice(Data d, std::string_view key) {
  std::vector<std::string> out;
  auto e = extract(d, key);
  if (!e.set || !e.value.AsList()) return out;
  for (const Any& v : *e.value.AsList()) {
    const std::string* s = v.AsString();
    out.push_back(s ? *s : std::string());
  }
  return out;
}

std::vector<int64_t> interfaceSliceToIntSlice(Data d, std::string_view key) {
  std::vector<int64_t> out;
  auto e = extract(d, key);
  if (!e.set || !e.value.AsList()) return out;
  for (const Any& v : *e.value.AsList()) {
    const int64_t* i = v.AsInt();
    out.push_back(i ? *i : 0);
  }
  return out;
}

namespace detail {

std::optional<std::string> textAt(Data d, std::string_view key) {
  auto e = extract(d, key);
  const std::string* s = e.set ? e.value.AsString() : nullptr;
  if (!s) return std::nullopt;
  return *s;
}

void convertLiteral(const std::string& text, std::string& out) {
  out = text;
}

void convertLiteral(const std::string& text, int64_t& out) {
  ParsedInt n = parseDecimalInt(text);
  out = n.ok || n.range ? n.value : 0;
}

void convertLiteral(const std::string& text, double& out) {
  ParsedFloat f = parseFloatText(text);
  out = f.ok || f.range ? f.value : 0;
}

void convertLiteral(const std::string& text, bool& out) {
  out = text == "1" || text == "t" || text == "T" || text == "TRUE" || text == "true" ||
        text == "True";
}

}  // namespace detail

std::optional<::imaging::QueryVariableInline> queryVariableInline(Data d, std::string_view key) {
  auto name = detail::textAt(d, std::string(key) + "_var");
  if (!name) return std::nullopt;
  ::imaging::QueryVariableInline out;
  out.Name = std::move(*name);
  return out;
}

std::optional<::imaging::Breakpoints> getBreakpoints(Data d, std::string_view key) {
  if (!isSet(d, key)) return std::nullopt;
  return ::imaging::Breakpoints{.Widths = interfaceSliceToIntSlice(d, getKey(key, 0, "widths"))};
}

std::vector<::imaging::Variable> getVariableList(Data d, std::string_view key) {
  std::vector<::imaging::Variable> out;
  int64_t n = listLength(d, key);
  for (int64_t i = 0; i < n; ++i) {
    ::imaging::Variable v;
    v.DefaultValue = stringReader(d, getKey(key, i, "default_value"));
    v.EnumOptions = getEnumOptionsList(d, getKey(key, i, "enum_options"));
    v.Name = stringReader(d, getKey(key, i, "name"));
    v.Postfix = stringReaderPtr(d, getKey(key, i, "postfix"));
    v.Prefix = stringReaderPtr(d, getKey(key, i, "prefix"));
    v.Type = stringReader(d, getKey(key, i, "type"));
    out.push_back(std::move(v));
  }
  return out;
}

std::vector<std::optional<::imaging::EnumOptions>> getEnumOptionsList(Data d,
                                                                      std::string_view key) {
  std::vector<std::optional<::imaging::EnumOptions>> out;
  int64_t n = listLength(d, key);
  for (int64_t i = 0; i < n; ++i) {
    out.push_back(::imaging::EnumOptions{.ID = stringReader(d, getKey(key, i, "id")),
                                         .Value = stringReader(d, getKey(key, i, "value"))});
  }
  return out;
}

}  // namespace providers::imaging::imagewriter
