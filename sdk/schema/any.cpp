/*
 * Gives a dynamically typed value its constructors, readers, text form and equality, and builds a
 * set of such values keyed by hash code. Strings, lists, maps and sets sit behind one shared
 * pointer to const data, and the kind tag decides which type it is cast back to. Readers fall back
 * to empty or nil values on a kind mismatch, so lookups chain without checks. The set's default
 * hash runs over the text form, which ties printing, hashing and set equality together: changing
 * how a value prints changes its code.
 */
#include "sdk/schema/any.h"

#include <algorithm>

#include "base/crypto/crypto.h"
#include "base/fmt/fmt.h"

namespace sdk::schema {

namespace {

// Allocated once and never freed, so a reference handed out stays valid even while other statics
// are destroyed at exit.
const std::string& EmptyString() {
  static const std::string* s = new std::string();
  return *s;
}
const AnyList& EmptyList() {
  static const AnyList* l = new AnyList();
  return *l;
}
const AnyMap& EmptyMap() {
  static const AnyMap* m = new AnyMap();
  return *m;
}
const Set& EmptySet() {
  static const Set* s = new Set();
  return *s;
}

}  // namespace

Any::Any(std::string s)
    : kind_(Kind::String), p_(std::make_shared<const std::string>(std::move(s))) {}
// Adopts the caller's string without copying its text. A null pointer becomes an empty String, not
// Nil.
Any Any::SharedString(std::shared_ptr<const std::string> s) {
  if (!s) return Any(std::string());
  Any out;
  out.kind_ = Kind::String;
  out.p_ = std::move(s);
  return out;
}
Any::Any(AnyList l) : kind_(Kind::List), p_(std::make_shared<const AnyList>(std::move(l))) {}
Any::Any(AnyMap m) : kind_(Kind::Map), p_(std::make_shared<const AnyMap>(std::move(m))) {}
Any::Any(Set s) : kind_(Kind::Set), p_(std::make_shared<const Set>(std::move(s))) {}

const std::string* Any::AsString() const {
  return kind_ == Kind::String ? static_cast<const std::string*>(p_.get()) : nullptr;
}
// The returned pointer shares ownership of the payload, so the text outlives this Any, unlike the
// raw pointer from AsString.
std::shared_ptr<const std::string> Any::SharedText() const {
  if (kind_ != Kind::String) return nullptr;
  return {p_, static_cast<const std::string*>(p_.get())};
}
const AnyList* Any::AsList() const {
  return kind_ == Kind::List ? static_cast<const AnyList*>(p_.get()) : nullptr;
}
const AnyMap* Any::AsMap() const {
  return kind_ == Kind::Map ? static_cast<const AnyMap*>(p_.get()) : nullptr;
}
const Set* Any::AsSet() const {
  return kind_ == Kind::Set ? static_cast<const Set*>(p_.get()) : nullptr;
}

bool Any::BoolValue() const {
  auto* p = AsBool();
  return p ? *p : false;
}
int64_t Any::IntValue() const {
  auto* p = AsInt();
  return p ? *p : 0;
}
double Any::FloatValue() const {
  auto* p = AsFloat();
  return p ? *p : 0;
}
// No conversion takes place: an Int 5 yields the empty string here, not "5".
const std::string& Any::StringValue() const {
  auto* p = AsString();
  return p ? *p : EmptyString();
}
const AnyList& Any::ListValue() const {
  auto* p = AsList();
  return p ? *p : EmptyList();
}
const AnyMap& Any::MapValue() const {
  auto* p = AsMap();
  return p ? *p : EmptyMap();
}
const Set& Any::SetValue() const {
  auto* p = AsSet();
  return p ? *p : EmptySet();
}

// A missing key, a non-map and a stored Nil all look alike to the caller. A found element is
// returned by reference into the map, so it must not outlive the payload.
const Any& Any::Field(std::string_view key) const {
  static const Any* nil = new Any();
  const AnyMap* m = AsMap();
  if (!m) return *nil;
  auto it = m->find(std::string(key));
  return it == m->end() ? *nil : it->second;
}

const Any& Any::At(size_t index) const {
  static const Any* nil = new Any();
  const AnyList* l = AsList();
  if (!l || index >= l->size()) return *nil;
  return (*l)[index];
}

std::string Any::TypeName() const {
  switch (kind()) {
    case Kind::Nil:
      return "<nil>";
    case Kind::Bool:
      return "bool";
    case Kind::Int:
      return "int";
    case Kind::Float:
      return "float64";
    case Kind::String:
      return "string";
    case Kind::List:
      return "[]interface {}";
    case Kind::Map:
      return "map[string]interface {}";
    case Kind::Set:
      return "*schema.Set";
  }
  return "<nil>";
}

// Containers recurse: a list of 1 and true gives "[1 true]", and a map holding 1 under a gives
// "map[a:1]". Strings are neither quoted nor escaped.
std::string Any::String() const {
  switch (kind()) {
    case Kind::Nil:
      return "<nil>";
    case Kind::Bool:
      return BoolValue() ? "true" : "false";
    case Kind::Int:
      return std::to_string(IntValue());
    case Kind::Float:
      return base::Sprintf("%v", FloatValue());
    case Kind::String:
      return StringValue();
    case Kind::List: {
      std::string out = "[";
      bool first = true;
      for (const auto& e : ListValue()) {
        if (!first) out += " ";
        first = false;
        out += e.String();
      }
      return out + "]";
    }
    case Kind::Map: {
      std::string out = "map[";
      bool first = true;
      for (const auto& [k, e] : MapValue()) {
        if (!first) out += " ";
        first = false;
        out += k + ":" + e.String();
      }
      return out + "]";
    }
    // Printed as a list in the order of the members' codes container, so a set and a list of the
    // same items in that order give the same text.
    case Kind::Set:
      return Any(SetValue().List()).String();
  }
  return "<nil>";
}

// Kinds must match first, so Int 1 and Float 1 differ. Sets compare by their codes alone.
bool Any::operator==(const Any& other) const {
  if (kind() != other.kind()) return false;
  switch (kind()) {
    case Kind::Nil:
      return true;
    case Kind::Bool:
      return BoolValue() == other.BoolValue();
    case Kind::Int:
      return IntValue() == other.IntValue();
    case Kind::Float:
      return FloatValue() == other.FloatValue();
    case Kind::String:
      return StringValue() == other.StringValue();
    case Kind::List:
      return ListValue() == other.ListValue();
    case Kind::Map:
      return MapValue() == other.MapValue();
    case Kind::Set:
      return SetValue().Equal(other.SetValue());
  }
  return false;
}

// The hash function is in place before the first Add, which needs it to compute codes.
Set::Set(SchemaSetFunc f, const AnyList& items) : f_(std::move(f)) {
  for (const auto& item : items) Add(item);
}

// An empty function falls back to HashAny. Negative codes are negated, so -7 and 7 both become
// "7"; INT64_MIN has no positive counterpart and becomes 0.
std::string Set::HashCode(const Any& item) const {
  int64_t code = f_ ? f_(item) : HashAny(item);
  if (code < 0) code = code == INT64_MIN ? 0 : -code;
  return std::to_string(code);
}

// An item whose code is already present is dropped: the first one stays.
void Set::Add(const Any& item) {
  members_.emplace(HashCode(item), item);
}

void Set::Remove(const Any& item) {
  members_.erase(HashCode(item));
}

bool Set::Contains(const Any& item) const {
  return members_.count(HashCode(item)) > 0;
}

AnyList Set::List() const {
  AnyList out;
  out.reserve(members_.size());
  for (const auto& [code, item] : members_) out.push_back(item);
  return out;
}

// Runs in the same order as List, so equal indexes refer to the same member.
std::vector<std::string> Set::ListCode() const {
  std::vector<std::string> out;
  out.reserve(members_.size());
  for (const auto& [code, item] : members_) out.push_back(code);
  return out;
}

const Any* Set::Get(std::string_view code) const {
  auto it = members_.find(std::string(code));
  return it == members_.end() ? nullptr : &it->second;
}

// Compares stored codes without rehashing, so the result is meaningful only when both sets hash
// alike. The result keeps this set's function.
Set Set::Difference(const Set& other) const {
  Set out(f_);
  for (const auto& [code, item] : members_) {
    if (!other.members_.count(code)) out.members_.emplace(code, item);
  }
  return out;
}

Set Set::Intersection(const Set& other) const {
  Set out(f_);
  for (const auto& [code, item] : members_) {
    if (other.members_.count(code)) out.members_.emplace(code, item);
  }
  return out;
}

// Where both sides hold a code, this set's item is kept.
Set Set::Union(const Set& other) const {
  Set out = *this;
  for (const auto& [code, item] : other.members_) out.members_.emplace(code, item);
  return out;
}

bool Set::Equal(const Set& other) const {
  if (members_.size() != other.members_.size()) return false;
  // Walks both containers in step, so it relies on equal codes appearing in the same order; the
  // size check above keeps the second range long enough.
  return std::equal(members_.begin(), members_.end(), other.members_.begin(),
                    [](const auto& a, const auto& b) { return a.first == b.first; });
}

int64_t HashCodeString(std::string_view text) {
  return base::crypto::Crc32(text);
}

// A value that isn't a String hashes as empty text.
int64_t HashString(const Any& v) {
  return HashCodeString(v.StringValue());
}

int64_t HashInt(const Any& v) {
  return v.IntValue();
}

// Hashes the printed form, so Int 1 and String "1" share a code and count as one member.
int64_t HashAny(const Any& v) {
  return HashCodeString(v.String());
}

}  // namespace sdk::schema
