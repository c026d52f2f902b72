/*
 * Checks single configuration values and reports problems as diagnostics tied to the value's path;
 * an empty result means the value is accepted. The checks look at the value's type first, so a
 * wrong type becomes a message rather than a bad read. Some validators are called directly, while
 * others are built by functions that return a closure holding its settings. AggregateValidations
 * joins the results of several validators for one value.
 */
#include <algorithm>
#include <cctype>
#include <climits>

#include "base/fmt/fmt.h"
#include "base/validation/validation.h"
#include "pkg/common/tf/tf.h"

namespace tf {
namespace {

using sdk::diag::Diagnostics;
using sdk::values::Path;

// Wraps one message as a whole result, so a validator can return it directly and use {} for
// success.
Diagnostics failure(std::string summary, const Path& path) {
  return Diagnostics{sdk::diag::NewError(std::move(summary), {}, path)};
}

// The value as Go's fmt sees the interface{} it stands for (so "%s" of a number reads
// "%!s(int=5)").
base::FmtArg goValue(const Any& v) {
  switch (v.kind()) {
    case Any::Kind::Nil:
      return base::FmtArg(nullptr);
    case Any::Kind::Bool:
      return base::FmtArg(v.BoolValue());
    case Any::Kind::Int: {
      int64_t i = v.IntValue();
      // Passing an int makes the text name that type, as in "%!s(int=5)". A value beyond its
      // range, such as 1 << 40, keeps its full width instead of being cut by the cast.
      if (i >= INT_MIN && i <= INT_MAX) return base::FmtArg(static_cast<int>(i));
      return base::FmtArg(static_cast<long long>(i));
    }
    case Any::Kind::Float:
      return base::FmtArg(v.FloatValue());
    case Any::Kind::String:
      return base::FmtArg(v.StringValue());
    default:
      return base::FmtArg(v);
  }
}

// The verb decides how a number reads: 5 gives "5" with %v but "%!s(int=5)" with %s.
std::string sprintfAny(std::string_view format, const Any& v) {
  const base::FmtArg args[] = {goValue(v)};
  return base::SprintfArgs(format, args);
}

// The attribute's name for messages: the path's last attribute step, else the path's text.
std::string attributeName(const Path& path) {
  // The lookup fails when the path ends in an index, so list, 2 is named by its full text and not
  // as "list".
  auto [name, err] = GetSchemaFieldNameFromPath(path);
  return err ? path.String() : name;
}

// Checks the shape and not the calendar, so "v2023-99-99" passes. The length is tested first,
// which keeps the fixed indexes in range.
bool isRuleFormat(std::string_view s) {
  // ^v[0-9]{4}-[0-9]{2}-[0-9]{2}$
  if (s.size() != 11 || s[0] != 'v' || s[5] != '-' || s[8] != '-') return false;
  // These are the digit places; 0, 5 and 8 were compared above.
  for (size_t i : {1, 2, 3, 4, 6, 7, 9, 10}) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// The order matters: empty text is accepted at once, and "latest" is settled before the shape
// check, which would reject it.
Diagnostics validateRuleFormat(const Any& value, const Path& path, bool accept_latest) {
  const std::string* s = value.AsString();
  if (!s) return failure(base::Sprintf("expected string, got %s", value.TypeName()), path);
  if (s->empty()) return {};
  if (*s == "latest") {
    if (accept_latest) return {};
    return failure(base::Sprintf("\"rule_format\" 'latest' is not valid, must be of the form "
                                 "vYYYY-MM-DD (with a leading \"v\") see %s",
                                 RuleFormatDocumentationURL),
                   path);
  }
  if (!isRuleFormat(*s)) {
    return failure(base::Sprintf("\"rule_format\" must be of the form vYYYY-MM-DD (with a "
                                 "leading \"v\") see %s",
                                 RuleFormatDocumentationURL),
                   path);
  }
  return {};
}

}  // namespace

Diagnostics ValidateNetwork(const Any& value, const Path& path) {
  const std::string* s = value.AsString();
  if (!s) return failure(sprintfAny("'network' value is not a string: %v", value), path);
  std::string lower = *s;
  // Lowers a copy, so the message can quote the input as written. The unsigned char parameter is
  // needed because std::tolower is undefined for negative values other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view ok : {"production", "prod", "p", "staging", "stag", "s"}) {
    if (lower == ok) return {};
  }
  return failure(base::Sprintf("'%s' is an invalid network value: should be 'production', "
                               "'prod', 'p', 'staging', 'stag' or 's'",
                               *s),
                 path);
}

Diagnostics ValidateEmail(const Any& value, const Path& path) {
  const std::string* s = value.AsString();
  if (!s) return failure(sprintfAny("value is not a string: %s", value), path);
  namespace v = base::validation;
  // Empty text fails as "cannot be blank", not as a malformed address.
  if (auto err = v::Validate(*s, v::Required, v::Email)) return failure(err->Text(), path);
  return {};
}

Diagnostics ValidateRuleFormat(const Any& value, const Path& path) {
  return validateRuleFormat(value, path, false);
}

Diagnostics ValidateRuleFormatAcceptLatest(const Any& value, const Path& path) {
  return validateRuleFormat(value, path, true);
}

// Blank means the zero value of the kind, so false and 0 fail. Text is not trimmed, so "  "
// passes.
Diagnostics IsNotBlank(const Any& value, const Path& path) {
  bool blank = false;
  switch (value.kind()) {
    case Any::Kind::Nil:
      blank = true;
      break;
    case Any::Kind::Bool:
      blank = !value.BoolValue();
      break;
    case Any::Kind::Int:
      blank = value.IntValue() == 0;
      break;
    case Any::Kind::Float:
      blank = value.FloatValue() == 0;
      break;
    case Any::Kind::String:
      blank = value.StringValue().empty();
      break;
    case Any::Kind::List:
      blank = value.ListValue().empty();
      break;
    case Any::Kind::Map:
      blank = value.MapValue().empty();
      break;
    case Any::Kind::Set:
      blank = value.SetValue().Len() == 0;
      break;
  }
  if (blank) return failure("provided value cannot be blank", path);
  return {};
}

// The closure owns the list, so it can outlive the caller's vector. Matching respects case.
sdk::schema::SchemaValidateDiagFunc ValidateStringInSlice(std::vector<std::string> allowed) {
  return [allowed = std::move(allowed)](const Any& value, const Path& path) -> Diagnostics {
    std::string name = attributeName(path);
    const std::string* s = value.AsString();
    if (!s) return failure(base::Sprintf("expected type of %s to be string", name), path);
    if (std::find(allowed.begin(), allowed.end(), *s) != allowed.end()) return {};
    std::string joined;
    // The separator brings the inner quotes and the format the outer ones: A and B join to A', 'B
    // and print as ['A', 'B'].
    for (size_t i = 0; i < allowed.size(); ++i) {
      if (i) joined += "', '";
      joined += allowed[i];
    }
    return failure(base::Sprintf("expected %s to be one of ['%s'], got %s", name, joined, *s),
                   path);
  };
}

sdk::schema::SchemaValidateDiagFunc ValidateMapMinimalLength(int min) {
  return [min](const Any& value, const Path& path) -> Diagnostics {
    const AnyMap* m = value.AsMap();
    if (!m) {
      return failure(
          base::Sprintf("expected type of %s to be map[string]interface{}", attributeName(path)),
          path);
    }
    // The cast keeps the comparison signed; as an unsigned number, a negative min would become
    // huge and reject every map.
    if (static_cast<int64_t>(m->size()) < min) {
      return failure(
          base::Sprintf("map must contain at least %d element(s), but has %d", min, m->size()),
          path);
    }
    return {};
  };
}

// Runs the validators in order and keeps all their diagnostics instead of stopping at the first
// failure. Empty functions are skipped, and an empty list accepts any value.
sdk::schema::SchemaValidateDiagFunc AggregateValidations(
    std::vector<sdk::schema::SchemaValidateDiagFunc> validators) {
  return [validators = std::move(validators)](const Any& value, const Path& path) {
    Diagnostics out;
    for (const auto& f : validators) {
      if (f) out.Append(f(value, path));
    }
    return out;
  };
}

}  // namespace tf
