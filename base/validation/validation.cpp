/*
 * Runs validation rules against type-erased views of values (Subject) and reports failures as
 * coded errors, gathered by field, list index or map key. A Rule holds a shared, constant RuleImpl
 * whose type tag selects the branch in Rule::Check; modifiers copy it, change the copy and wrap
 * that in a new Rule, so shared constants such as Required are never altered. ValidateStruct calls
 * ValidateSubject for each field, which runs the rules in order and then the value's own validate
 * hook. Each and When rules call ValidateSubject again, so nested rules recurse. Rule constants
 * are built from the error constants, which must therefore be defined first.
 */
#include "base/validation/validation.h"

#include <algorithm>
#include <array>

#include "base/fmt/fmt.h"

namespace base::validation {

// One struct serves all rule types: Check looks at condition and type, then reads only the fields
// that type needs, and the others keep their defaults.
struct RuleImpl {
  enum class Type : uint8_t {
    Required,
    NotNil,
    Absent,
    Skip,
    Length,
    Threshold,
    In,
    NotIn,
    Match,
    Date,
    Each,
    When,
    By,
    Text,
  };
  Type type;
  // When false, Check passes at once; on a Skip rule it means that the rules after it still run.
  bool condition = true;
  bool skip_nil = false;  // Required: NilOrNotEmpty; Absent: Empty
  // Null for Required and Absent rules unless the caller sets an error; Check then picks the
  // default from skip_nil.
  ErrorPtr err;
  // Length
  int min = 0, max = 0;
  bool rune = false;
  // Threshold
  Scalar threshold;
  bool is_min = false;
  bool exclusive = false;
  // Set by Error and ErrorObject so that a later Exclusive keeps the caller's error instead of
  // putting in its own.
  bool custom_err = false;
  // In / NotIn
  std::vector<Scalar> elements;
  // Date
  std::string layout;
  ::base::time::Time date_min, date_max;
  // Reported when a date parses but lies outside the bounds; a date that doesn't parse reports
  // err.
  ErrorPtr range_err;
  // Each / When
  bool pick = true;  // When: run rules (else else_rules)
  std::vector<Rule> rules, else_rules;
  // By / Text / Match
  std::function<error(const Subject&)> fn;
  std::function<bool(std::string_view)> test;
};

namespace {

using Type = RuleImpl::Type;

// The implementation becomes const here, so copies of a Rule can share it; any change has to go
// through a fresh copy.
Rule make(RuleImpl impl) {
  return Rule(std::make_shared<const RuleImpl>(std::move(impl)));
}

RuleImpl base(Type t, ErrorPtr err = nullptr) {
  RuleImpl r{};
  r.type = t;
  r.err = std::move(err);
  return r;
}

// ozzo's Indirect: absent optionals, and plain lists / maps that are empty (Go's nil slices and
// maps), are nil.
bool isNil(const Subject& v) {
  if (v.IsNil()) return true;
  // With pointer set, an empty container is present but empty; without it, empty means nil. NotNil
  // and NilOrNotEmpty depend on this difference.
  return !v.pointer && (v.kind == Subject::Kind::List || v.kind == Subject::Kind::Map) &&
         v.len == 0;
}

// Gives the Go kind name used in type mismatch messages; times and records are both structs there.
const char* goKind(const Subject& v) {
  switch (v.kind) {
    case Subject::Kind::Nil:
      return "invalid";
    case Subject::Kind::Bool:
      return "bool";
    case Subject::Kind::Int:
      return "int64";
    case Subject::Kind::Uint:
      return "uint64";
    case Subject::Kind::Float:
      return "float64";
    case Subject::Kind::String:
      return "string";
    case Subject::Kind::List:
      return "slice";
    case Subject::Kind::Map:
      return "map";
    case Subject::Kind::Time:
    case Subject::Kind::Record:
      return "struct";
  }
  return "invalid";
}

bool isNumber(Subject::Kind k) {
  return k == Subject::Kind::Int || k == Subject::Kind::Uint || k == Subject::Kind::Float;
}

// -1, 0, 1 comparing a number subject with a number scalar.
int compareNumber(const Subject& v, const Scalar& t) {
  auto cmp = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
  using K = Scalar::Kind;
  // A Float on either side moves the comparison to double, so the integer 3 equals 3.0.
  if (v.kind == Subject::Kind::Float || t.kind == K::Float) {
    double a = v.kind == Subject::Kind::Float ? v.f
               : v.kind == Subject::Kind::Int ? double(v.i)
                                              : double(v.u);
    double b = t.kind == K::Float ? t.f : t.kind == K::Int ? double(t.i) : double(t.u);
    return cmp(a, b);
  }
  if (v.kind == Subject::Kind::Int && t.kind == K::Int) return cmp(v.i, t.i);
  if (v.kind == Subject::Kind::Uint && t.kind == K::Uint) return cmp(v.u, t.u);
  // For mixed signedness the sign is tested before the cast: converting -1 to uint64_t first would
  // make it the largest value instead of one below every unsigned number.
  if (v.kind == Subject::Kind::Int) return v.i < 0 ? -1 : cmp(uint64_t(v.i), t.u);
  return t.i < 0 ? 1 : cmp(v.u, uint64_t(t.i));
}

// Kinds must agree, except that the three number kinds compare by value, so an Int 5 matches a
// Float 5.0 in a list.
bool equals(const Subject& v, const Scalar& s) {
  using K = Scalar::Kind;
  switch (s.kind) {
    case K::String:
      return v.kind == Subject::Kind::String && v.text == s.s;
    case K::Bool:
      return v.kind == Subject::Kind::Bool && v.boolean == s.b;
    case K::Time:
      return v.kind == Subject::Kind::Time && v.time->Equal(s.t);
    case K::Int:
    case K::Uint:
    case K::Float:
      return isNumber(v.kind) && compareNumber(v, s) == 0;
  }
  return false;
}

error lengthCheck(const RuleImpl& r, const Subject& v) {
  // Nil and empty values pass, here and in the other value checks, so a field that must be filled
  // in also needs Required.
  if (isNil(v) || v.IsEmpty()) return nullptr;
  size_t l = 0;
  switch (v.kind) {
    case Subject::Kind::String:
      if (r.rune) {
        // Counts code points by lead byte, so the two bytes C3 A9 count as one. The min keeps a
        // sequence cut off at the end from stepping past the text.
        for (size_t i = 0; i < v.text.size(); ++l) {
          unsigned char c = static_cast<unsigned char>(v.text[i]);
          size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
          i += std::min(n, v.text.size() - i);
        }
      } else {
        l = v.len;
      }
      break;
    case Subject::Kind::List:
    case Subject::Kind::Map:
      l = v.len;
      break;
    default:
      return New(std::string("cannot get the length of ") + goKind(v));
  }
  // Negative bounds are raised to 0 before the cast, which would otherwise turn them into huge
  // sizes.
  const size_t mn = size_t(std::max(r.min, 0)), mx = size_t(std::max(r.max, 0));
  // A zero bound is no limit on that side: 2 and 0 reject only lengths below 2. If both are zero,
  // any length above 0 fails.
  if ((mn > 0 && l < mn) || (mx > 0 && l > mx) || (mn == 0 && mx == 0 && l > 0)) return r.err;
  return nullptr;
}

error thresholdCheck(const RuleImpl& r, const Subject& v) {
  // Zero counts as empty, so a 0 passes even a minimum of 5.
  if (isNil(v) || v.IsEmpty()) return nullptr;
  // Holds -1, 0 or 1 for a value below, at or above the threshold, which lets times and numbers
  // share the test further down.
  int c;
  if (r.threshold.kind == Scalar::Kind::Time) {
    if (v.kind != Subject::Kind::Time)
      return New(std::string("cannot convert ") + goKind(v) + " to time.Time");
    c = v.time->Before(r.threshold.t) ? -1 : (v.time->After(r.threshold.t) ? 1 : 0);
  } else if (isNumber(v.kind) && r.threshold.kind != Scalar::Kind::String &&
             r.threshold.kind != Scalar::Kind::Bool) {
    c = compareNumber(v, r.threshold);
  } else {
    return New(std::string("cannot convert ") + goKind(v) + " to a number");
  }
  // With a minimum of 10, the value 10 gives c = 0 and passes, but fails once the rule is
  // exclusive.
  bool ok = r.is_min ? (r.exclusive ? c > 0 : c >= 0) : (r.exclusive ? c < 0 : c <= 0);
  if (ok) return nullptr;
  // SetParams makes a new error, so the shared constant keeps its {{.threshold}} placeholder for
  // other rules.
  return r.err->SetParams({{"threshold", r.threshold.Print()}});
}

error dateCheck(const RuleImpl& r, const Subject& v) {
  if (isNil(v) || v.IsEmpty()) return nullptr;
  if (v.kind != Subject::Kind::String) return New("must be either a string or byte slice");
  auto [t, err] = ::base::time::Parse(r.layout, v.text);
  if (err) return r.err;
  // A zero time means no bound. Both bounds are inclusive, since After is false for equal times.
  if ((!r.date_min.IsZero() && r.date_min.After(t)) ||
      (!r.date_max.IsZero() && t.After(r.date_max))) {
    return r.range_err;
  }
  return nullptr;
}

// Runs the rules on every element and collects the failures instead of stopping at the first; the
// keys are list indexes such as "0" or the map's own keys.
error eachCheck(const RuleImpl& r, const Subject& v) {
  Errors errs;
  if (v.kind == Subject::Kind::List) {
    for (size_t i = 0; i < v.len; ++i) {
      if (auto err = ValidateSubject(v.elem(v.ptr, i), r.rules)) errs[std::to_string(i)] = err;
    }
  } else if (v.kind == Subject::Kind::Map) {
    // The callback is a lambda without captures, so the rule and the error map reach it through
    // the void pointer.
    struct Ctx {
      const RuleImpl* r;
      Errors* errs;
    } ctx{&r, &errs};
    v.entries(v.ptr, &ctx, [](void* c, std::string_view key, const Subject& s) {
      auto* x = static_cast<Ctx*>(c);
      if (auto err = ValidateSubject(s, x->r->rules)) (*x->errs)[std::string(key)] = err;
    });
  } else if (v.IsNil()) {
    return nullptr;
  } else {
    return New("must be an iterable (map, slice or array)");
  }
  // Success has to be a null error; an empty Errors object would read as a failure.
  if (errs.empty()) return nullptr;
  return std::make_shared<const Errors>(std::move(errs));
}

// Bytes from 0x80 up are accepted so that UTF-8 names pass. The dot is left out because isEmail
// checks its placement itself.
bool isEmailLocalChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
         std::string_view("!#$%&'*+/=?^_`{|}~-").find(char(c)) != std::string_view::npos;
}

bool isLabelChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
         c == '-';
}

bool isLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

// A local part of dot-separated atoms, "@", and a domain of two or more labels whose last one
// starts with a letter; a final dot of the domain is allowed.
bool isEmail(std::string_view s) {
  if (s.size() > 254) return false;
  // Splits at the last @; an earlier one stays in the local part and is refused by the character
  // check. The local part may have 1 to 64 bytes.
  size_t at = s.rfind('@');
  if (at == std::string_view::npos || at == 0 || at > 64) return false;
  std::string_view local = s.substr(0, at), domain = s.substr(at + 1);
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) {
    return false;
  }
  for (char c : local) {
    if (c != '.' && !isEmailLocalChar(static_cast<unsigned char>(c))) return false;
  }
  if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  if (domain.empty() || domain.size() > 253) return false;
  size_t labels = 0;
  std::string_view last;
  // The <= gives a domain that still ends in a dot one more, empty label, which is rejected. For
  // "example.com" the labels start at 0 and 8, and start = 12 ends the loop.
  for (size_t start = 0; start <= domain.size();) {
    size_t dot = domain.find('.', start);
    if (dot == std::string_view::npos) dot = domain.size();
    std::string_view label = domain.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
      return false;
    }
    for (char c : label) {
      if (!isLabelChar(static_cast<unsigned char>(c))) return false;
    }
    ++labels;
    last = label;
    start = dot + 1;
  }
  // The domain isn't empty and empty labels have already returned, so last has a first character.
  return labels >= 2 && isLetter(static_cast<unsigned char>(last.front()));
}

// ISO 3166-1 alpha-2, officially assigned codes.
constexpr std::string_view kCountries =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ "
    "BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM "
    "DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS "
    "GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH KI KM KN "
    "KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO MP MQ "
    "MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM "
    "PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV "
    "SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI "
    "VN VU WF WS YE YT ZA ZM ZW";

bool isCountryCode2(std::string_view s) {
  if (s.size() != 2) return false;
  // Entries are two letters and a space, so steps of 3 look only at whole codes and never at a
  // pair that spans two of them. The match is case-sensitive: "us" fails.
  for (size_t i = 0; i + 1 < kCountries.size(); i += 3) {
    if (kCountries.substr(i, 2) == s) return true;
  }
  return false;
}

// Replaces {{.name}} with the parameter of that name: "no less than {{.min}}" with min = 2 gives
// "no less than 2". Text after an unclosed {{ is copied as it is, and inserted values aren't
// scanned again.
std::string fillTemplate(const std::string& message, const Error::Params& params) {
  std::string out;
  size_t i = 0;
  while (i < message.size()) {
    size_t open = message.find("{{", i);
    if (open == std::string::npos) break;
    size_t close = message.find("}}", open + 2);
    if (close == std::string::npos) break;
    std::string_view inner(message.data() + open + 2, close - open - 2);
    while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
    while (!inner.empty() && inner.back() == ' ') inner.remove_suffix(1);
    out.append(message, i, open - i);
    if (!inner.empty() && inner.front() == '.') {
      auto it = params.find(std::string(inner.substr(1)));
      // An unknown name prints the same marker as Go's templates instead of failing.
      out += it == params.end() ? "<no value>" : it->second;
    } else {
      // Braces whose content doesn't start with a dot aren't placeholders and stay in the text.
      out.append(message, open, close + 2 - open);
    }
    i = close + 2;
  }
  out.append(message, i, std::string::npos);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Errors

std::string Error::Text() const {
  // Without parameters the message is returned untouched, placeholders included.
  if (params_.empty()) return message_;
  return fillTemplate(message_, params_);
}

// Compares codes only, so an error with a changed message or parameters still matches its
// constant. A null target, or one of another type, doesn't match.
bool Error::Matches(const error& target) const {
  auto* other = dynamic_cast<const Error*>(target.get());
  return other && other->code_ == code_;
}

// Keeps the code and the parameters, so a replacement message can still use placeholders such as
// {{.min}}.
ErrorPtr Error::SetMessage(std::string message) const {
  return std::make_shared<const Error>(code_, std::move(message), params_);
}

// Replaces the whole parameter set; earlier parameters aren't merged in.
ErrorPtr Error::SetParams(Params params) const {
  return std::make_shared<const Error>(code_, message_, std::move(params));
}

ErrorPtr NewError(std::string code, std::string message) {
  return std::make_shared<const Error>(std::move(code), std::move(message));
}

// Shared error constants. Some have the same text but different codes, and the code is what
// Matches compares, so changing one affects callers that test for it.
const ErrorPtr ErrRequired = NewError("validation_required", "cannot be blank");
const ErrorPtr ErrNilOrNotEmpty =
    NewError("validation_nil_or_not_empty_required", "cannot be blank");
const ErrorPtr ErrNotNilRequired = NewError("validation_not_nil_required", "is required");
const ErrorPtr ErrNil = NewError("validation_nil", "must be blank");
const ErrorPtr ErrEmpty = NewError("validation_empty", "must be blank");
const ErrorPtr ErrInInvalid = NewError("validation_in_invalid", "must be a valid value");
const ErrorPtr ErrNotInInvalid = NewError("validation_not_in_invalid", "must not be in list");
const ErrorPtr ErrMatchInvalid = NewError("validation_match_invalid", "must be in a valid format");
const ErrorPtr ErrLengthTooLong =
    NewError("validation_length_too_long", "the length must be no more than {{.max}}");
const ErrorPtr ErrLengthTooShort =
    NewError("validation_length_too_short", "the length must be no less than {{.min}}");
// Length uses this when both bounds are equal, so naming min alone is enough.
const ErrorPtr ErrLengthInvalid =
    NewError("validation_length_invalid", "the length must be exactly {{.min}}");
const ErrorPtr ErrLengthOutOfRange =
    NewError("validation_length_out_of_range", "the length must be between {{.min}} and {{.max}}");
const ErrorPtr ErrLengthEmptyRequired =
    NewError("validation_length_empty_required", "the value must be empty");
const ErrorPtr ErrMinGreaterEqualThanRequired =
    NewError("validation_min_greater_equal_than_required", "must be no less than {{.threshold}}");
const ErrorPtr ErrMinGreaterThanRequired =
    NewError("validation_min_greater_than_required", "must be greater than {{.threshold}}");
const ErrorPtr ErrMaxLessEqualThanRequired =
    NewError("validation_max_less_equal_than_required", "must be no greater than {{.threshold}}");
const ErrorPtr ErrMaxLessThanRequired =
    NewError("validation_max_less_than_required", "must be less than {{.threshold}}");
const ErrorPtr ErrDateInvalid = NewError("validation_date_invalid", "must be a valid date");
const ErrorPtr ErrDateOutOfRange =
    NewError("validation_date_out_of_range", "the date is out of range");
const ErrorPtr ErrEmail = NewError("validation_is_email", "must be a valid email address");
const ErrorPtr ErrCountryCode2 =
    NewError("validation_is_country_code_2_letter", "must be a valid two-letter country code");

std::string Errors::Text() const {
  if (empty()) return "";
  std::string s;
  bool first = true;
  for (const auto& [key, err] : *this) {
    if (!first) s += "; ";
    first = false;
    s += key;
    s += ": ";
    // Nested errors go in parentheses and keep their own final dot, as in "address: (zip: cannot
    // be blank.)."
    if (dynamic_cast<const Errors*>(err.get())) {
      s += "(";
      s += err->Text();
      s += ")";
    } else {
      s += base::Text(err);
    }
  }
  s += ".";
  return s;
}

// Removes the null entries from this object itself, then returns a copy of what is left, or null
// if nothing is.
error Errors::Filter() {
  std::erase_if(*this, [](const auto& kv) { return kv.second == nullptr; });
  if (empty()) return nullptr;
  return std::make_shared<const Errors>(*this);
}

// ---------------------------------------------------------------------------------------------
// Subjects

bool Subject::IsEmpty() const {
  switch (kind) {
    case Kind::Nil:
      return true;
    // False and zero count as empty, so Required rejects them; a record never does.
    case Kind::Bool:
      return !boolean;
    case Kind::Int:
      return i == 0;
    case Kind::Uint:
      return u == 0;
    case Kind::Float:
      return f == 0;
    case Kind::String:
    case Kind::List:
    case Kind::Map:
      return len == 0;
    case Kind::Time:
      return time->IsZero();
    case Kind::Record:
      return false;
  }
  return false;
}

namespace detail {

// Wraps a JSON value without copying it: ptr points at v, which must outlive the Subject. JSON
// null gives a default Subject with no pointer.
Subject valueSubject(const json::Value& v) {
  Subject s;
  using T = json::Value::Type;
  if (v.type() == T::Null) return s;
  s.ptr = &v;
  s.type = &typeid(json::Value);
  switch (v.type()) {
    case T::Null:
      break;
    case T::Bool:
      s.kind = Subject::Kind::Bool;
      s.boolean = v.AsBool();
      break;
    case T::Number:
      // JSON numbers are always Float here, so comparing them with integer scalars relies on the
      // double path in compareNumber.
      s.kind = Subject::Kind::Float;
      s.f = v.AsNumber();
      break;
    case T::String:
      s.kind = Subject::Kind::String;
      s.text = v.AsString();
      s.len = s.text.size();
      break;
    case T::Array:
      s.kind = Subject::Kind::List;
      s.len = v.size();
      // Elements are wrapped only when asked for, and p must be the ptr of this same Subject.
      s.elem = [](const void* p, size_t i) {
        return valueSubject(static_cast<const json::Value*>(p)->AsArray()[i]);
      };
      break;
    case T::Object:
      s.kind = Subject::Kind::Map;
      s.len = v.size();
      s.entries = [](const void* p, void* ctx,
                     void (*fn)(void*, std::string_view, const Subject&)) {
        for (const auto& [k, e] : static_cast<const json::Value*>(p)->AsObject()) {
          fn(ctx, k, valueSubject(e));
        }
      };
      break;
  }
  // A value of a container type that was given as null still counts as present.
  s.pointer = true;
  return s;
}

}  // namespace detail

// Supplies the text that thresholdCheck puts into its message.
std::string Scalar::Print() const {
  switch (kind) {
    case Kind::Bool:
      return b ? "true" : "false";
    case Kind::Int:
      return std::to_string(i);
    case Kind::Uint:
      return std::to_string(u);
    case Kind::Float:
      return FormatFloatV(f, 64);
    case Kind::String:
      return s;
    case Kind::Time:
      return t.String();
  }
  return "";
}

// ---------------------------------------------------------------------------------------------
// Rules

const Rule Required = make(base(Type::Required));
// Shares the Required type; skip_nil makes it let nil pass and reject only values that are present
// but empty.
const Rule NilOrNotEmpty = [] {
  RuleImpl r = base(Type::Required);
  r.skip_nil = true;
  return make(std::move(r));
}();
const Rule NotNil = make(base(Type::NotNil, ErrNotNilRequired));
const Rule Nil = make(base(Type::Absent));
// Differs from Nil in accepting a value that is present but empty, such as 0 or "".
const Rule Empty = [] {
  RuleImpl r = base(Type::Absent);
  r.skip_nil = true;
  return make(std::move(r));
}();
const Rule Skip = make(base(Type::Skip));
const Rule Email = StringRule(&isEmail, ErrEmail);
const Rule CountryCode2 = StringRule(&isCountryCode2, ErrCountryCode2);

error Rule::Check(const Subject& v) const {
  if (!impl_) return nullptr;
  const RuleImpl& r = *impl_;
  if (!r.condition) return nullptr;
  switch (r.type) {
    case Type::Required: {
      bool nil = isNil(v), empty = v.IsEmpty();
      // For a present empty string both rules fail; for nil only plain Required does.
      if ((r.skip_nil && !nil && empty) || (!r.skip_nil && (nil || empty))) {
        if (r.err) return r.err;
        return r.skip_nil ? ErrNilOrNotEmpty : ErrRequired;
      }
      return nullptr;
    }
    case Type::NotNil:
      return isNil(v) ? r.err : nullptr;
    case Type::Absent: {
      bool nil = isNil(v);
      if ((!r.skip_nil && !nil) || (r.skip_nil && !nil && !v.IsEmpty())) {
        if (r.err) return r.err;
        return r.skip_nil ? ErrEmpty : ErrNil;
      }
      return nullptr;
    }
    case Type::Skip:
      // Stopping the remaining rules is up to ValidateSubject; Check sees one rule at a time and
      // can only pass.
      return nullptr;
    case Type::Length:
      return lengthCheck(r, v);
    case Type::Threshold:
      return thresholdCheck(r, v);
    case Type::In:
    case Type::NotIn: {
      if (isNil(v) || v.IsEmpty()) return nullptr;
      bool found = std::any_of(r.elements.begin(), r.elements.end(),
                               [&](const Scalar& e) { return equals(v, e); });
      // In needs found to be true and NotIn needs it false. A NotIn hit compares true with false,
      // so the error is returned.
      return found == (r.type == Type::In) ? nullptr : r.err;
    }
    case Type::Match:
      if (v.IsNil()) return nullptr;
      // Empty text passes without calling test; a value that isn't a string gets the rule's error.
      if (v.kind == Subject::Kind::String && (v.text.empty() || r.test(v.text))) return nullptr;
      return r.err;
    case Type::Date:
      return dateCheck(r, v);
    case Type::Each:
      return eachCheck(r, v);
    case Type::When:
      return ValidateSubject(v, r.pick ? r.rules : r.else_rules);
    case Type::By:
      return r.fn ? r.fn(v) : nullptr;
    case Type::Text:
      if (isNil(v) || v.IsEmpty()) return nullptr;
      if (v.kind != Subject::Kind::String) return New("must be either a string or byte slice");
      return r.test(v.text) ? nullptr : r.err;
  }
  return nullptr;
}

Rule Rule::Error(std::string message) const {
  if (!impl_) return *this;
  RuleImpl r = *impl_;
  ErrorPtr current = r.err;
  // Required and Absent rules may have no error yet, so the default Check would use is taken
  // first; the new message then keeps the right code.
  if (!current)
    current = r.type == Type::Absent ? (r.skip_nil ? ErrEmpty : ErrNil)
                                     : (r.skip_nil ? ErrNilOrNotEmpty : ErrRequired);
  r.err = current->SetMessage(std::move(message));
  r.custom_err = true;
  return make(std::move(r));
}

Rule Rule::ErrorObject(ErrorPtr err) const {
  if (!impl_) return *this;
  RuleImpl r = *impl_;
  r.err = std::move(err);
  r.custom_err = true;
  return make(std::move(r));
}

// Replaces the condition rather than combining it, so the last call wins.
Rule Rule::When(bool condition) const {
  if (!impl_) return *this;
  RuleImpl r = *impl_;
  r.condition = condition;
  return make(std::move(r));
}

Rule Rule::Exclusive() const {
  // Rules of another type come back unchanged, as they do from elseRules, Min and Max.
  if (!impl_ || impl_->type != Type::Threshold) return *this;
  RuleImpl r = *impl_;
  r.exclusive = true;
  if (!r.custom_err) r.err = r.is_min ? ErrMinGreaterThanRequired : ErrMaxLessThanRequired;
  return make(std::move(r));
}

Rule Rule::elseRules(std::vector<Rule> rules) const {
  if (!impl_ || impl_->type != Type::When) return *this;
  RuleImpl r = *impl_;
  r.else_rules = std::move(rules);
  return make(std::move(r));
}

Rule Rule::Min(const ::base::time::Time& t) const {
  if (!impl_ || impl_->type != Type::Date) return *this;
  RuleImpl r = *impl_;
  r.date_min = t;
  return make(std::move(r));
}

Rule Rule::Max(const ::base::time::Time& t) const {
  if (!impl_ || impl_->type != Type::Date) return *this;
  RuleImpl r = *impl_;
  r.date_max = t;
  return make(std::move(r));
}

// Chooses the message by which bounds are set, then fills in both: Length(2, 5) reads "the length
// must be between 2 and 5".
Rule Length(int min, int max) {
  RuleImpl r = base(Type::Length);
  r.min = min;
  r.max = max;
  ErrorPtr e;
  if (min == 0 && max > 0) {
    e = ErrLengthTooLong;
  } else if (min > 0 && max == 0) {
    e = ErrLengthTooShort;
  } else if (min > 0 && max > 0) {
    e = min == max ? ErrLengthInvalid : ErrLengthOutOfRange;
  } else {
    e = ErrLengthEmptyRequired;
  }
  r.err = e->SetParams({{"min", std::to_string(min)}, {"max", std::to_string(max)}});
  return make(std::move(r));
}

Rule RuneLength(int min, int max) {
  // Copies the whole implementation out of the temporary Rule; a kept pointer could dangle after
  // this statement. Going through Length gives the same choice of error.
  RuleImpl r = *Length(min, max).impl();
  r.rune = true;
  return make(std::move(r));
}

Rule MinScalar(Scalar threshold) {
  // Starts with the inclusive message; Exclusive swaps it for the strict one.
  RuleImpl r = base(Type::Threshold, ErrMinGreaterEqualThanRequired);
  r.threshold = std::move(threshold);
  r.is_min = true;
  return make(std::move(r));
}

Rule MaxScalar(Scalar threshold) {
  RuleImpl r = base(Type::Threshold, ErrMaxLessEqualThanRequired);
  r.threshold = std::move(threshold);
  return make(std::move(r));
}

Rule InList(std::vector<Scalar> values) {
  RuleImpl r = base(Type::In, ErrInInvalid);
  r.elements = std::move(values);
  return make(std::move(r));
}

Rule NotInList(std::vector<Scalar> values) {
  RuleImpl r = base(Type::NotIn, ErrNotInInvalid);
  r.elements = std::move(values);
  return make(std::move(r));
}

// The function must not be empty, since Check calls test without looking, unlike the fn of a By
// rule.
Rule MatchTest(std::function<bool(std::string_view)> matches) {
  RuleImpl r = base(Type::Match, ErrMatchInvalid);
  r.test = std::move(matches);
  return make(std::move(r));
}

Rule Date(std::string layout) {
  RuleImpl r = base(Type::Date, ErrDateInvalid);
  r.layout = std::move(layout);
  r.range_err = ErrDateOutOfRange;
  return make(std::move(r));
}

Rule EachList(std::vector<Rule> rules) {
  // Has no error of its own: failures come from the element rules.
  RuleImpl r = base(Type::Each);
  r.rules = std::move(rules);
  return make(std::move(r));
}

Rule WhenList(bool condition, std::vector<Rule> rules) {
  RuleImpl r = base(Type::When);
  // The flag goes into pick, not condition. A false condition would make Check pass at once, and
  // the else rules would never run.
  r.pick = condition;
  r.rules = std::move(rules);
  return make(std::move(r));
}

Rule By(std::function<error(const Subject&)> fn) {
  RuleImpl r = base(Type::By);
  r.fn = std::move(fn);
  return make(std::move(r));
}

Rule StringRule(std::function<bool(std::string_view)> test, ErrorPtr err) {
  RuleImpl r = base(Type::Text, std::move(err));
  r.test = std::move(test);
  return make(std::move(r));
}

// ---------------------------------------------------------------------------------------------
// Running rules

error ValidateSubject(const Subject& v, std::span<const Rule> rules) {
  for (const Rule& rule : rules) {
    const RuleImpl* r = rule.impl();
    if (!r) continue;
    if (r->type == Type::Skip) {
      // Returns from the whole function, so an active Skip also leaves out the value's own
      // validate hook below.
      if (r->condition) return nullptr;
      continue;
    }
    if (auto err = rule.Check(v)) return err;
  }
  if (v.IsNil()) return nullptr;
  // Reached only when all rules passed, so a value's own errors never hide or mix with those of
  // its rules.
  if (v.validate) return v.validate(v.ptr);
  // For containers without a hook of their own, the elements' hooks run instead, if the Subject
  // asks for it; elements that are nil or have no hook are passed over.
  if (!v.elems_validate) return nullptr;
  Errors errs;
  if (v.kind == Subject::Kind::List) {
    for (size_t i = 0; i < v.len; ++i) {
      Subject e = v.elem(v.ptr, i);
      if (e.IsNil() || !e.validate) continue;
      if (auto err = e.validate(e.ptr)) errs[std::to_string(i)] = err;
    }
  } else if (v.kind == Subject::Kind::Map) {
    v.entries(v.ptr, &errs, [](void* c, std::string_view key, const Subject& e) {
      if (e.IsNil() || !e.validate) return;
      if (auto err = e.validate(e.ptr)) (*static_cast<Errors*>(c))[std::string(key)] = err;
    });
  }
  if (errs.empty()) return nullptr;
  return std::make_shared<const Errors>(std::move(errs));
}

// Checks all fields even after a failure, so the caller gets one error per failing field, stored
// under its key.
error ValidateStruct(std::initializer_list<FieldRules> fields) {
  Errors errs;
  for (const FieldRules& f : fields) {
    error err = ValidateSubject(f.subject, f.rules);
    if (!err) continue;
    // An empty key merges a nested struct's errors into this level: its "zip" appears as "zip"
    // here, replacing an earlier entry of that name. An error that isn't an Errors map has no keys
    // to merge and is stored under the empty key.
    if (f.key.empty()) {
      if (auto* nested = dynamic_cast<const Errors*>(err.get())) {
        for (const auto& [k, e] : *nested) errs[k] = e;
        continue;
      }
    }
    errs[f.key] = err;
  }
  if (errs.empty()) return nullptr;
  return std::make_shared<const Errors>(std::move(errs));
}

}  // namespace base::validation
