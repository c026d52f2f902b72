/*
 * Builds attribute validators as closures: a factory takes over its bounds, list or pattern and
 * returns a function of a value and its attribute name. That function first asks the value for the
 * kind it needs and fails with a type error when it gets a null pointer, then tests the value
 * itself. An empty ValidateResult means the value passed, and a failure carries one error made by
 * Fail. All and Any merge the results of other validators, ToDiagFunc adapts one to a path and
 * diagnostics, and AllDiag and AnyDiag combine those in the same two ways.
 */
#include "sdk/validation/validation.h"

#include <algorithm>
#include <cctype>

#include "base/fmt/fmt.h"
#include "base/json/json.h"

namespace sdk::validation {

using schema::ValidateResult;

namespace {

// Turns a formatted message into a result with exactly one error and no warnings. Callers return
// it at once, so a plain validator stops at its first complaint.
ValidateResult Fail(std::string text) {
  ValidateResult r;
  r.errors.push_back(base::New(std::move(text)));
  return r;
}

// Folds byte by byte with the C locale's tolower, so texts of different byte length can't match
// and return early. The casts matter: tolower is undefined for a negative char, which bytes above
// 0x7F are where char is signed.
bool EqualFold(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

SchemaValidateFunc StringInSlice(std::vector<std::string> valid, bool ignore_case) {
  // The list is moved into the closure, which usually runs long after the factory's argument is
  // gone.
  return [valid = std::move(valid), ignore_case](const schema::Any& i, const std::string& k) {
    const std::string* v = i.AsString();
    if (!v) return Fail(base::Sprintf("expected type of %s to be string", k));
    for (const auto& s : valid) {
      if (*v == s || (ignore_case && EqualFold(*v, s))) return ValidateResult{};
    }
    return Fail(base::Sprintf("expected %s to be one of %v, got %s", k, valid, *v));
  };
}

SchemaValidateFunc StringNotInSlice(std::vector<std::string> invalid, bool ignore_case) {
  return [invalid = std::move(invalid), ignore_case](const schema::Any& i, const std::string& k) {
    const std::string* v = i.AsString();
    if (!v) return Fail(base::Sprintf("expected type of %s to be string", k));
    // The list is searched for a reason to fail, so an empty list accepts any string.
    for (const auto& s : invalid) {
      if (*v == s || (ignore_case && EqualFold(*v, s))) {
        return Fail(base::Sprintf("expected %s to not be any of %v, got %s", k, invalid, *v));
      }
    }
    return ValidateResult{};
  };
}

SchemaValidateFunc StringLenBetween(int min, int max) {
  return [min, max](const schema::Any& i, const std::string& k) {
    const std::string* v = i.AsString();
    if (!v) return Fail(base::Sprintf("expected type of %s to be string", k));
    // The length is made signed before it meets the int bounds. Compared as size_t, a min of -1
    // would convert to the largest unsigned value and even a long text would count as too short.
    // Both bounds are inclusive: with 1 and 3, "abc" passes and "abcd" fails.
    int64_t n = static_cast<int64_t>(v->size());
    if (n < min || n > max) {
      return Fail(base::Sprintf("expected length of %s to be in the range (%d - %d), got %s", k,
                                min, max, *v));
    }
    return ValidateResult{};
  };
}

SchemaValidateFunc StringIsNotEmpty() {
  return [](const schema::Any& i, const std::string& k) {
    const std::string* v = i.AsString();
    if (!v) return Fail(base::Sprintf("expected type of %q to be string", k));
    if (v->empty())
      return Fail(base::Sprintf("expected %q to not be an empty string, got %v", k, *v));
    return ValidateResult{};
  };
}

SchemaValidateFunc StringIsNotWhiteSpace() {
  return [](const schema::Any& i, const std::string& k) {
    const std::string* v = i.AsString();
    if (!v) return Fail(base::Sprintf("expected type of %q to be string", k));
    // all_of is true for an empty range, so "" is reported here as well as "  ". The lambda takes
    // unsigned char because isspace is undefined for negative values.
    bool blank =
        std::all_of(v->begin(), v->end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank) return Fail(base::Sprintf("expected %q to not be an empty string or whitespace", k));
    return ValidateResult{};
  };
}

SchemaValidateFunc StringIsJSON() {
  return [](const schema::Any& i, const std::string& k) {
    const std::string* v = i.AsString();
    if (!v) return Fail(base::Sprintf("expected type of %s to be string", k));
    // An empty text is no JSON document, so it has to return before the syntax check.
    if (v->empty()) return ValidateResult{};
    // Go's syntax-error texts, which users of the platform's tooling know.
    if (auto err = base::json::CheckValid(*v)) {
      return Fail(base::Sprintf("%q contains an invalid JSON: %s", k, err->Text()));
    }
    return ValidateResult{};
  };
}

SchemaValidateFunc StringMatch(base::regex::RegexpPtr re, std::string message) {
  return [re = std::move(re), message = std::move(message)](const schema::Any& i,
                                                            const std::string& k) {
    const std::string* v = i.AsString();
    if (!v) return Fail(base::Sprintf("expected type of %s to be string", k));
    // A null pattern matches nothing: the check falls through to an error, with the caller's
    // message if there is one. The default message therefore tests re again before asking for its
    // text.
    if (re && re->Match(*v)) return ValidateResult{};
    if (!message.empty()) return Fail(base::Sprintf("invalid value for %s (%s)", k, message));
    return Fail(base::Sprintf("expected value of %s to match regular expression %q, got %v", k,
                              re ? re->String() : std::string(), *v));
  };
}

SchemaValidateFunc IntBetween(int64_t min, int64_t max) {
  return [min, max](const schema::Any& i, const std::string& k) {
    const int64_t* v = i.AsInt();
    if (!v) return Fail(base::Sprintf("expected type of %s to be integer", k));
    // Both ends belong to the range, so 1 and 5 pass for (1, 5). With min above max no integer
    // passes.
    if (*v < min || *v > max) {
      return Fail(
          base::Sprintf("expected %s to be in the range (%d - %d), got %d", k, min, max, *v));
    }
    return ValidateResult{};
  };
}

SchemaValidateFunc IntAtLeast(int64_t min) {
  return [min](const schema::Any& i, const std::string& k) {
    const int64_t* v = i.AsInt();
    if (!v) return Fail(base::Sprintf("expected type of %s to be integer", k));
    if (*v < min) return Fail(base::Sprintf("expected %s to be at least (%d), got %d", k, min, *v));
    return ValidateResult{};
  };
}

SchemaValidateFunc IntAtMost(int64_t max) {
  return [max](const schema::Any& i, const std::string& k) {
    const int64_t* v = i.AsInt();
    if (!v) return Fail(base::Sprintf("expected type of %s to be integer", k));
    if (*v > max) return Fail(base::Sprintf("expected %s to be at most (%d), got %d", k, max, *v));
    return ValidateResult{};
  };
}

SchemaValidateFunc IntInSlice(std::vector<int64_t> valid) {
  return [valid = std::move(valid)](const schema::Any& i, const std::string& k) {
    const int64_t* v = i.AsInt();
    if (!v) return Fail(base::Sprintf("expected type of %s to be integer", k));
    if (std::find(valid.begin(), valid.end(), *v) != valid.end()) return ValidateResult{};
    return Fail(base::Sprintf("expected %s to be one of %v, got %d", k, valid, *v));
  };
}

SchemaValidateFunc FloatBetween(double min, double max) {
  return [min, max](const schema::Any& i, const std::string& k) {
    double v;
    // v is set only on this branch; the other one returns, so the range check below never reads it
    // uninitialised.
    if (auto* f = i.AsFloat()) {
      v = *f;
    } else {
      return Fail(base::Sprintf("expected type of %s to be float64", k));
    }
    if (v < min || v > max) {
      return Fail(
          base::Sprintf("expected %s to be in the range (%f - %f), got %f", k, min, max, v));
    }
    return ValidateResult{};
  };
}

// Already has the signature of a validator, so it is passed as it stands, without a factory call.
// Kinds other than String, Int and Float pass unchecked through the default case, and a float of
// -0.0 counts as zero.
ValidateResult NoZeroValues(const schema::Any& v, const std::string& k) {
  switch (v.kind()) {
    case schema::Any::Kind::String:
      if (v.StringValue().empty())
        return Fail(base::Sprintf("%s must not be empty, got %v", k, v.String()));
      break;
    case schema::Any::Kind::Int:
      if (v.IntValue() == 0)
        return Fail(base::Sprintf("%s must not be zero, got %v", k, v.String()));
      break;
    case schema::Any::Kind::Float:
      if (v.FloatValue() == 0)
        return Fail(base::Sprintf("%s must not be zero, got %v", k, v.String()));
      break;
    default:
      break;
  }
  return ValidateResult{};
}

// Collects in list order and doesn't stop at a failure: for 3, IntAtLeast(5) and IntAtMost(1) give
// two errors. Empty entries are skipped, and a list without usable entries passes.
SchemaValidateFunc All(std::vector<SchemaValidateFunc> validators) {
  return [validators = std::move(validators)](const schema::Any& i, const std::string& k) {
    ValidateResult out;
    for (const auto& f : validators) {
      if (!f) continue;
      ValidateResult r = f(i, k);
      out.warnings.insert(out.warnings.end(), r.warnings.begin(), r.warnings.end());
      out.errors.insert(out.errors.end(), r.errors.begin(), r.errors.end());
    }
    return out;
  };
}

// Stops at the first validator without errors and returns that result alone, which drops the
// errors and warnings gathered from earlier ones. For 3, IntAtLeast(5) fails, IntAtMost(3) passes,
// and the result is clear. When no usable validator is given, nothing is collected and the value
// passes.
SchemaValidateFunc Any(std::vector<SchemaValidateFunc> validators) {
  return [validators = std::move(validators)](const schema::Any& i, const std::string& k) {
    ValidateResult out;
    for (const auto& f : validators) {
      if (!f) continue;
      ValidateResult r = f(i, k);
      if (r.errors.empty()) return r;
      out.warnings.insert(out.warnings.end(), r.warnings.begin(), r.warnings.end());
      out.errors.insert(out.errors.end(), r.errors.begin(), r.errors.end());
    }
    return out;
  };
}

SchemaValidateDiagFunc ToDiagFunc(SchemaValidateFunc validator) {
  return [validator = std::move(validator)](const schema::Any& i, const values::Path& p) {
    std::string key;
    // Walks from the end of the path to skip index and other steps that have no attribute name:
    // rules[2].kind gives "kind", and rules[2] gives "rules". Without an attribute step the key
    // stays empty.
    for (auto it = p.steps().rbegin(); it != p.steps().rend(); ++it) {
      if (it->kind() == values::PathStep::Kind::Attribute) {
        key = it->name();
        break;
      }
    }
    diag::Diagnostics diags;
    if (!validator) return diags;
    ValidateResult r = validator(i, key);
    // Warnings go in before errors. The text names only the short key, while the diagnostic
    // carries the full path p, which tells apart elements that share an attribute name.
    for (const auto& w : r.warnings) diags.Append(diag::NewWarning(w, "", p));
    for (const auto& e : r.errors) diags.Append(diag::NewError(base::Text(e), "", p));
    return diags;
  };
}

SchemaValidateDiagFunc AllDiag(std::vector<SchemaValidateDiagFunc> validators) {
  return [validators = std::move(validators)](const schema::Any& i, const values::Path& p) {
    diag::Diagnostics out;
    for (const auto& f : validators) {
      if (f) out.Append(f(i, p));
    }
    return out;
  };
}

SchemaValidateDiagFunc AnyDiag(std::vector<SchemaValidateDiagFunc> validators) {
  return [validators = std::move(validators)](const schema::Any& i, const values::Path& p) {
    diag::Diagnostics out;
    for (const auto& f : validators) {
      if (!f) continue;
      diag::Diagnostics d = f(i, p);
      // Only errors count as failure, so a validator that merely warns passes and its warnings are
      // returned, without the diagnostics of those tried before it.
      if (!d.HasError()) return d;
      out.Append(d);
    }
    return out;
  };
}

}  // namespace sdk::validation
