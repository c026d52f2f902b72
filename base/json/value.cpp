// The generic JSON value.
#include "base/json/json.h"
#include "base/json/passes.h"

namespace base::json {
namespace {

// The As accessors return references, so on a type mismatch they need an empty object that
// outlives the call. This one and the two below serve that purpose.
const std::string& emptyString() {
  static const std::string s;
  return s;
}
const Value::Array& emptyArray() {
  static const Value::Array a;
  return a;
}
const Value::Object& emptyObject() {
  static const Value::Object o;
  return o;
}

// Out of line: equality recurses as deep as the documents nest, so its frame stays small.
// Integer literals have no leading zeros: equal digits are equal numbers, "-0" aside.
__attribute__((noinline)) bool sameIntegerDigits(const std::string& a, const std::string& b) {
  // A number without a literal has only its double, so the comparison of the doubles made by the
  // caller has to be enough.
  if (a.empty() || b.empty()) return true;
  auto digits = [](const std::string& s) {
    return s == "-0" ? std::string_view("0") : std::string_view(s);
  };
  return digits(a) == digits(b);
}

}  // namespace

// Keeps the digits beside the double, because 9007199254740993 and 9007199254740992 are the same
// double. The caller must pass a literal that matches n; this is not checked.
Value Value::Integer(double n, std::string_view literal) {
  Value v(n);
  v.str_ = literal;
  return v;
}

Value::Value(Array a) : type_(Type::Array), arr_(std::make_unique<Array>(std::move(a))) {}
Value::Value(Object o) : type_(Type::Object), obj_(std::make_unique<Object>(std::move(o))) {}

// Copies the whole tree, since each Value owns its children alone.
Value::Value(const Value& o) : type_(o.type_), num_(o.num_), str_(o.str_) {
  if (o.arr_) arr_ = std::make_unique<Array>(*o.arr_);
  if (o.obj_) obj_ = std::make_unique<Object>(*o.obj_);
}

Value& Value::operator=(const Value& o) {
  if (this != &o) {
    // The copy is complete before this value changes, so assigning a value from inside its own
    // tree works, and a failed allocation leaves the target as it was.
    Value copy(o);
    *this = std::move(copy);
  }
  return *this;
}

// Shallow values are destroyed the usual way; below a few hundred levels the rest is taken apart
// level by level, so that destruction needs no deep stack.
Value::~Value() {
  if (!arr_ && !obj_) return;
  // Counts the container destructors now nested on this thread, across all values, so it measures
  // stack use and not the depth of one document.
  thread_local int depth = 0;
  if (depth < 200) {
    ++depth;
    arr_.reset();
    obj_.reset();
    --depth;
    return;
  }
  std::vector<Value> pending;
  auto detach = [&pending](Value& v) {
    if (v.arr_) {
      for (Value& e : *v.arr_) {
        // Only containers are set aside; scalars go with the array or object that holds them.
        if (e.arr_ || e.obj_) pending.push_back(std::move(e));
      }
      v.arr_.reset();
    }
    if (v.obj_) {
      for (auto& [k, e] : *v.obj_) {
        if (e.arr_ || e.obj_) pending.push_back(std::move(e));
      }
      v.obj_.reset();
    }
  };
  detach(*this);
  while (!pending.empty()) {
    // The value must leave the list before detach, which may push and reallocate. After detach it
    // has no children, so its own destructor returns at once.
    Value v = std::move(pending.back());
    pending.pop_back();
    detach(v);
  }
}

std::string Value::TakeString() {
  if (type_ != Type::String) return {};
  return std::move(str_);
}

const std::string& Value::AsString() const {
  return type_ == Type::String ? str_ : emptyString();
}
const Value::Array& Value::AsArray() const {
  return type_ == Type::Array && arr_ ? *arr_ : emptyArray();
}
const Value::Object& Value::AsObject() const {
  return type_ == Type::Object && obj_ ? *obj_ : emptyObject();
}

// A value of another type is replaced by an empty array and its old content is lost. MutableObject
// does the same with an object.
Value::Array& Value::MutableArray() {
  if (type_ != Type::Array || !arr_) *this = Value(Array{});
  return *arr_;
}

Value::Object& Value::MutableObject() {
  if (type_ != Type::Object || !obj_) *this = Value(Object{});
  return *obj_;
}

const Value* Value::Find(std::string_view key) const {
  if (type_ != Type::Object || !obj_) return nullptr;
  auto it = obj_->find(std::string(key));
  return it == obj_->end() ? nullptr : &it->second;
}

// Turns a value that is no object into one and inserts a missing key, so a pure lookup should use
// Find.
Value& Value::operator[](std::string_view key) {
  return MutableObject()[std::string(key)];
}

size_t Value::size() const {
  if (type_ == Type::Array && arr_) return arr_->size();
  if (type_ == Type::Object && obj_) return obj_->size();
  return 0;
}

bool operator==(const Value& a, const Value& b) {
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case Value::Type::Null:
      return true;
    case Value::Type::Bool:
      return a.num_ == b.num_;
    case Value::Type::Number:
      return a.num_ == b.num_ && sameIntegerDigits(a.str_, b.str_);
    case Value::Type::String:
      return a.str_ == b.str_;
    case Value::Type::Array:
      return a.AsArray() == b.AsArray();
    case Value::Type::Object:
      return a.AsObject() == b.AsObject();
  }
  return false;
}

// Text that does not parse equals nothing, not even an identical text.
bool SameValue(std::string_view old_text, std::string_view new_text) {
  Value a, b;
  if (Unmarshal(old_text, a) || Unmarshal(new_text, b)) return false;
  return a == b;
}

}  // namespace base::json
