// JSON records in the manner of Go's encoding/json, driven by one field table per record.
//
// A record declares its fields once, after its definition and in the same namespace:
//
//   struct Group {
//     std::string GroupID;
//     std::string GroupName;
//     std::optional<std::string> ParentGroupID;
//     std::vector<std::string> ContractIDs;
//   };
//   KORVEL_JSON_RECORD(Group, (GroupID, "groupId"), (GroupName, "groupName"),
//                      (ParentGroupID, "parentGroupId", omitempty), (ContractIDs, "contractIds"))
//
// Each entry is (Member), (Member, "key") or (Member, "key", options...); without a key the
// member's own name is the key. Options: omitempty (left out when empty: "", 0, false, an empty
// list or map, an absent optional; never a record or a time), skip (never encoded or decoded;
// Go's `json:"-"`), embed (the member is a record, or an optional/shared_ptr of one, whose
// fields are flattened into this record; Go's embedded struct), quoted (a number or boolean
// carried as a JSON text; Go's ",string"), with<Encode, Decode> (custom codec of this field).
// Inside a class body (private members, nested types) use KORVEL_JSON_FRIEND instead.
//
// The same table serves reflection (Ref below): a later text-template engine reads members by
// their declared names.
//
// Types a field (or a top-level value) may have:
//   bool, integers, float, double (enums encode as their underlying integer);
//   std::string and named text types (structs derived from NamedText);
//   declared records; RawMessage (bytes kept verbatim); Value (any JSON value);
//   base::time::Time (RFC 3339; the zero time as "0001-01-01T00:00:00Z");
//   std::vector<T> (a named list type may derive from std::vector<T>);
//   std::map<K, T> with K std::string or a named text type (keys written sorted);
//   std::optional<T>, std::shared_ptr<T>, std::unique_ptr<T> (absent encodes as null);
//   any type with its own hooks (Go's Marshaler / Unmarshaler):
//     base::Result<std::string> MarshalJSON() const;     // returns JSON text
//     base::error UnmarshalJSON(std::string_view data);   // the value's raw bytes, "null" too
//
// Absent versus empty. A plain std::vector or std::map stands for Go's slice or map whose zero
// value is nil: when empty it encodes as null (a list that was never set). Where an empty list
// must encode as [] distinct from an absent one, declare std::optional<std::vector<T>>: absent
// encodes as null, present and empty as []. The same holds for maps ({}).
//
// Encoding: fields in declaration order (embedded fields in place), maps by sorted key,
// "<" ">" "&" as \u003c \u003e \u0026 when escape_html is set (the default, as Go's Marshal),
// U+2028 and U+2029 always as \u2028 \u2029, invalid UTF-8 as \ufffd, numbers as Go writes
// them (integers exact; doubles shortest round-trip, plain for 1e-6 <= |x| < 1e21, otherwise
// exponent form such as 1e+21 or 1e-7; NaN and infinities are errors), compact or indented.
//
// Decoding: input is checked whole first (a syntax error changes nothing); members match a
// field's key exactly, else ignoring ASCII letter case; unknown members are ignored; a member
// that is missing leaves its field as it was. null resets optionals, pointers, lists, maps and
// Value to absent/empty, stores "null" in a RawMessage, and leaves every other field as it was.
// A type mismatch (a text for an integer, a fraction or overflow in an integer field, a bad
// time) is remembered as an UnmarshalTypeError naming the field, the rest is still decoded,
// and that first error is returned. Invalid UTF-8 in texts becomes U+FFFD. Nesting deeper
// than 10000 levels is an error ("invalid character '[' exceeded max depth"); so is typed
// nesting (records in lists in records...) that would take more than 1 MiB of stack, a few
// thousand levels ("exceeded max depth"), hooks that decode their values through Unmarshal again
// sharing the outermost decoding's budget; Value, RawMessage and skipped members take no stack.
// Nothing throws.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/errors/errors.h"
#include "base/time/time.h"

namespace base::json {

// ---------------------------------------------------------------------------------------------
// Value types of the package.

// A text with a type of its own (Go's `type Network string`). Derive from it:
//   struct Network : base::json::NamedText { using NamedText::NamedText; };
// It encodes, decodes, validates and prints as its text.
struct NamedText {
  std::string value;

  NamedText() = default;
  NamedText(std::string v) : value(std::move(v)) {}  // NOLINT(google-explicit-constructor)
  NamedText(std::string_view v) : value(v) {}        // NOLINT(google-explicit-constructor)
  NamedText(const char* v) : value(v ? v : "") {}    // NOLINT(google-explicit-constructor)

  operator const std::string&() const { return value; }  // NOLINT(google-explicit-constructor)
  const std::string& String() const { return value; }
  bool empty() const { return value.empty(); }
  size_t size() const { return value.size(); }

  friend bool operator==(const NamedText& a, const NamedText& b) { return a.value == b.value; }
  friend auto operator<=>(const NamedText& a, const NamedText& b) { return a.value <=> b.value; }
};

// Raw JSON bytes (Go's json.RawMessage): decoding keeps the value's bytes verbatim, encoding
// writes them compacted (and checked: invalid JSON fails the encoding). Empty means absent and
// encodes as null.
class RawMessage {
 public:
  RawMessage() = default;
  explicit RawMessage(std::string bytes) : bytes_(std::move(bytes)) {}
  explicit RawMessage(std::string_view bytes) : bytes_(bytes) {}
  explicit RawMessage(const char* bytes) : bytes_(bytes ? bytes : "") {}

  const std::string& bytes() const { return bytes_; }
  std::string& bytes() { return bytes_; }
  std::string_view view() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }
  size_t size() const { return bytes_.size(); }

  friend bool operator==(const RawMessage&, const RawMessage&) = default;

 private:
  std::string bytes_;
};

// Any JSON value (Go's interface{} as encoding/json fills it): null, boolean, number (a double),
// text, array, or object (a map from key to value, so keys encode sorted). An integer keeps its
// digits as well: decoded from an integer literal or made from an integer type, it encodes as
// that text, so identifiers beyond 2^53 pass through unchanged; other numbers are doubles.
class Value {
 public:
  enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };
  using Array = std::vector<Value>;
  using Object = std::map<std::string, Value>;

  Value() = default;
  Value(std::nullptr_t) {}                               // NOLINT(google-explicit-constructor)
  Value(bool b) : type_(Type::Bool), num_(b ? 1 : 0) {}  // NOLINT(google-explicit-constructor)
  template <class T>
  requires(std::is_floating_point_v<T>) Value(T n)
      : type_(Type::Number), num_(static_cast<double>(n)) {}  // NOLINT
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Value(T n)  // NOLINT
      : type_(Type::Number), num_(static_cast<double>(n)), str_(std::to_string(n)) {}
  // A number with the integer literal it was read from ("-12", "9007199254740993"); the text
  // is the caller's to check.
  static Value Integer(double n, std::string_view literal);
  Value(const char* s) : type_(Type::String), str_(s ? s : "") {}    // NOLINT
  Value(std::string_view s) : type_(Type::String), str_(s) {}        // NOLINT
  Value(std::string s) : type_(Type::String), str_(std::move(s)) {}  // NOLINT
  Value(Array a);   // NOLINT(google-explicit-constructor)
  Value(Object o);  // NOLINT(google-explicit-constructor)

  Value(const Value& o);
  Value(Value&& o) noexcept = default;
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept = default;
  ~Value();

  Type type() const { return type_; }
  bool IsNull() const { return type_ == Type::Null; }
  bool IsBool() const { return type_ == Type::Bool; }
  bool IsNumber() const { return type_ == Type::Number; }
  bool IsString() const { return type_ == Type::String; }
  bool IsArray() const { return type_ == Type::Array; }
  bool IsObject() const { return type_ == Type::Object; }

  // Readers return the zero value (false, 0, "", empty) for a value of another type.
  bool AsBool() const { return type_ == Type::Bool && num_ != 0; }
  double AsNumber() const { return type_ == Type::Number ? num_ : 0; }
  // The integer's digits ("" for a number held only as a double, or no number).
  std::string_view IntegerText() const {
    return type_ == Type::Number ? std::string_view(str_) : std::string_view();
  }
  const std::string& AsString() const;
  // A text's string moved out (the value is left an empty text); "" for a value of another
  // type.
  std::string TakeString();
  const Array& AsArray() const;
  const Object& AsObject() const;
  // Mutable access; a value of another type becomes an empty array / object first.
  Array& MutableArray();
  Object& MutableObject();

  // Object member or null when absent / not an object.
  const Value* Find(std::string_view key) const;
  // Object member, inserted as null when absent (a non-object becomes an empty object first).
  Value& operator[](std::string_view key);
  // Number of array elements or object members; 0 otherwise.
  size_t size() const;

  // Deep equality (numbers as doubles, and two integers by their digits; object members
  // regardless of order).
  friend bool operator==(const Value& a, const Value& b);

 private:
  Type type_ = Type::Null;
  double num_ = 0;
  std::string str_;
  std::unique_ptr<Array> arr_;
  std::unique_ptr<Object> obj_;
};

struct MarshalOptions {
  bool escape_html = true;  // "<" ">" "&" as \u003c \u003e \u0026 (Go's Marshal default)
  std::string prefix;       // indented output: each line after the first starts with prefix
  std::string indent;       // ... followed by one indent per level; both empty: compact
};

// Go's json.SyntaxError: "invalid character 'x' looking for beginning of value",
// "unexpected end of JSON input", "exceeded max depth", ...
class SyntaxError final : public ErrorValue {
 public:
  SyntaxError(std::string msg, int64_t offset) : msg_(std::move(msg)), offset_(offset) {}
  std::string Text() const override { return msg_; }
  int64_t Offset() const { return offset_; }

 private:
  std::string msg_;
  int64_t offset_;
};

// Go's json.UnmarshalTypeError: "json: cannot unmarshal string into Go struct field
// Group.groupId of type int64", or "... into Go value of type int64" outside records.
class UnmarshalTypeError final : public ErrorValue {
 public:
  // value: "string", "number", "number 1.5", "bool", "array", "object"; type: Go-style type
  // name; record: innermost record's name; field: dotted path of keys from the top record.
  UnmarshalTypeError(std::string value, std::string type, std::string record, std::string field,
                     int64_t offset)
      : value_(std::move(value)),
        type_(std::move(type)),
        record_(std::move(record)),
        field_(std::move(field)),
        offset_(offset) {}
  std::string Text() const override;
  const std::string& ValueKind() const { return value_; }
  const std::string& TypeName() const { return type_; }
  const std::string& Record() const { return record_; }
  const std::string& Field() const { return field_; }
  int64_t Offset() const { return offset_; }

 private:
  std::string value_, type_, record_, field_;
  int64_t offset_;
};

// ---------------------------------------------------------------------------------------------
// Type tables. Every encodable type has one TypeInfo (plain data and function pointers); records
// add a RecordInfo with their FieldInfo table. These are public for reflection (Ref) and for the
// record macros; ordinary callers need only Marshal / Unmarshal.

enum class Kind : uint8_t {
  Bool,
  Int,
  Uint,
  Float,
  String,   // std::string or a named text type
  Raw,      // RawMessage
  Any,      // Value
  Time,     // base::time::Time
  Record,   // a declared record
  List,     // std::vector<T> (or derived)
  Map,      // std::map<text, T>
  Pointer,  // std::optional<T>, std::shared_ptr<T>, std::unique_ptr<T>
  Custom,   // a type known only through its MarshalJSON / UnmarshalJSON hooks
};

class RecordInfo;
struct TypeInfo;

using MapVisitor = bool (*)(void* ctx, std::string_view key, const void* value);

struct TypeInfo {
  Kind kind;
  uint8_t size = 0;                // Int / Uint / Float: width in bytes
  const char* name = nullptr;      // Go-style name of scalars and hook types
  const TypeInfo* elem = nullptr;  // List element, Map value, Pointer target
  // String: the text of a std::string or named text.
  std::string* (*text)(void* v) = nullptr;
  // Record: its table.
  const RecordInfo& (*record)() = nullptr;
  // List / Map.
  size_t (*len)(const void* v) = nullptr;
  void (*clear)(void* v) = nullptr;
  // List.
  const void* (*index)(const void* v, size_t i) = nullptr;
  void* (*append)(void* v) = nullptr;  // appends a default element, returns it
  // Map: visits entries in key order until the visitor returns false.
  void (*entries)(const void* v, void* ctx, MapVisitor visit) = nullptr;
  void* (*slot)(void* v, std::string_view key) = nullptr;  // fresh default value under key
  const void* (*find)(const void* v, std::string_view key) = nullptr;
  // Pointer.
  const void* (*get)(const void* v) = nullptr;  // null when absent
  void* (*emplace)(void* v) = nullptr;          // makes the target when absent, returns it
  void (*reset)(void* v) = nullptr;
  // The type's own hooks; either may be set alone.
  error (*marshal)(const void* v, std::string& out) = nullptr;
  error (*unmarshal)(void* v, std::string_view raw) = nullptr;
  bool (*empty)(const void* v) = nullptr;  // Custom: the omitempty test, when it has one
};

// A per-field codec (Go's field whose type has its own methods), given with with<Enc, Dec>.
struct FieldCodec {
  const TypeInfo* type;  // the field type it is written for
  error (*encode)(const void* field, std::string& out) = nullptr;  // null: the default
  error (*decode)(std::string_view raw, void* field) = nullptr;    // null: the default
};

enum FieldFlag : uint32_t {
  kOmitEmpty = 1u << 0,
  kSkip = 1u << 1,
  kEmbed = 1u << 2,
  kQuoted = 1u << 3,
  kTagged = 1u << 4,  // the entry names its key
};

struct FieldInfo {
  const char* name;  // the member's declared name
  const char* key;   // its JSON key
  uint32_t flags;
  const TypeInfo* type;
  void* (*access)(void* record);  // the member's address in a record
  const FieldCodec* codec;        // or null
};

namespace detail {
struct RecordPlan;
}

class RecordInfo {
 public:
  constexpr RecordInfo(const char* name, std::span<const FieldInfo> fields)
      : name_(name), fields_(fields) {}
  RecordInfo(const RecordInfo&) = delete;
  RecordInfo& operator=(const RecordInfo&) = delete;

  const char* name() const { return name_; }
  // As declared (embedded records as one entry with kEmbed).
  std::span<const FieldInfo> fields() const { return fields_; }
  // Flattened and resolved (built once, thread-safe).
  const detail::RecordPlan& plan() const;

 private:
  const char* name_;
  std::span<const FieldInfo> fields_;
  mutable std::atomic<const detail::RecordPlan*> plan_{nullptr};
};

// Options of a field entry.
struct Option {
  uint32_t flags = 0;
};

// ---------------------------------------------------------------------------------------------
// TypeOf<T>(): the type table of T.

namespace detail {

extern const TypeInfo kBool, kInt8, kInt16, kInt32, kInt64, kUint8, kUint16, kUint32, kUint64,
    kFloat32, kFloat64, kString, kRaw, kAny, kTime;

template <class T>
concept HasRecord = requires(const T* p) {
  { KorvelJsonRecordInfo(p) } -> std::same_as<const RecordInfo&>;
};
template <class T>
concept HasMarshalHook = requires(const T& v) {
  { v.MarshalJSON() } -> std::same_as<Result<std::string>>;
};
template <class T>
concept HasUnmarshalHook = requires(T& v, std::string_view s) {
  { v.UnmarshalJSON(s) } -> std::same_as<error>;
};
template <class T>
concept HasEmpty = requires(const T& v) {
  { v.empty() } -> std::convertible_to<bool>;
};

template <class E, class A>
std::true_type vectorBase(const std::vector<E, A>*);
std::false_type vectorBase(...);
template <class T>
inline constexpr bool kIsList = decltype(vectorBase(static_cast<T*>(nullptr)))::value;

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class T>
struct PointerTraits {
  static constexpr bool value = false;
};
template <class T>
struct PointerTraits<std::optional<T>> {
  static constexpr bool value = true;
  using Target = T;
  static const void* get(const void* v) {
    auto* o = static_cast<const std::optional<T>*>(v);
    return o->has_value() ? &**o : nullptr;
  }
  static void* emplace(void* v) {
    auto* o = static_cast<std::optional<T>*>(v);
    if (!o->has_value()) o->emplace();
    return &**o;
  }
  static void reset(void* v) { static_cast<std::optional<T>*>(v)->reset(); }
};
template <class P, class T>
struct SmartPointerTraits {
  static constexpr bool value = true;
  using Target = T;
  static const void* get(const void* v) { return static_cast<const P*>(v)->get(); }
  static void* emplace(void* v) {
    auto* p = static_cast<P*>(v);
    if (!*p) {
      if constexpr (std::is_same_v<P, std::shared_ptr<T>>) {
        *p = std::make_shared<T>();
      } else {
        *p = std::make_unique<T>();
      }
    }
    return p->get();
  }
  static void reset(void* v) { static_cast<P*>(v)->reset(); }
};
template <class T>
struct PointerTraits<std::shared_ptr<T>> : SmartPointerTraits<std::shared_ptr<T>, T> {};
template <class T>
struct PointerTraits<std::unique_ptr<T>> : SmartPointerTraits<std::unique_ptr<T>, T> {};

template <class T>
constexpr const TypeInfo& TypeOf();

template <class T>
const RecordInfo& recordOf() {
  return KorvelJsonRecordInfo(static_cast<const T*>(nullptr));
}

template <class T>
error marshalHook(const void* v, std::string& out) {
  auto r = static_cast<const T*>(v)->MarshalJSON();
  if (r.err) return r.err;
  out = std::move(r.value);
  return nullptr;
}
template <class T>
error unmarshalHook(void* v, std::string_view raw) {
  return static_cast<T*>(v)->UnmarshalJSON(raw);
}
template <class T>
bool emptyHook(const void* v) {
  return static_cast<const T*>(v)->empty();
}
template <class T>
std::string* textOf(void* v) {
  return &static_cast<NamedText*>(static_cast<T*>(v))->value;
}

template <class T>
constexpr TypeInfo withHooks(TypeInfo t) {
  if constexpr (HasMarshalHook<T>) t.marshal = &marshalHook<T>;
  if constexpr (HasUnmarshalHook<T>) t.unmarshal = &unmarshalHook<T>;
  return t;
}

template <class T>
struct ListOps {
  using E = typename T::value_type;
  static size_t len(const void* v) { return static_cast<const T*>(v)->size(); }
  static void clear(void* v) { static_cast<T*>(v)->clear(); }
  static const void* index(const void* v, size_t i) { return &(*static_cast<const T*>(v))[i]; }
  static void* append(void* v) { return &static_cast<T*>(v)->emplace_back(); }
};

template <class T>
struct MapOps {
  using K = typename T::key_type;
  using V = typename T::mapped_type;
  static std::string_view keyText(const K& k) {
    if constexpr (std::is_same_v<K, std::string>) {
      return k;
    } else {
      return static_cast<const NamedText&>(k).value;
    }
  }
  static size_t len(const void* v) { return static_cast<const T*>(v)->size(); }
  static void clear(void* v) { static_cast<T*>(v)->clear(); }
  static void entries(const void* v, void* ctx, MapVisitor visit) {
    for (const auto& [k, val] : *static_cast<const T*>(v)) {
      if (!visit(ctx, keyText(k), &val)) return;
    }
  }
  static void* slot(void* v, std::string_view key) {
    auto [it, inserted] = static_cast<T*>(v)->insert_or_assign(K(std::string(key)), V{});
    return &it->second;
  }
  static const void* find(const void* v, std::string_view key) {
    auto* m = static_cast<const T*>(v);
    auto it = m->find(K(std::string(key)));
    return it == m->end() ? nullptr : &it->second;
  }
};

template <class T>
constexpr TypeInfo makeTypeInfo() {
  if constexpr (std::is_base_of_v<NamedText, T>) {
    return withHooks<T>(TypeInfo{.kind = Kind::String, .name = "string", .text = &textOf<T>});
  } else if constexpr (HasRecord<T>) {
    return withHooks<T>(TypeInfo{.kind = Kind::Record, .record = &recordOf<T>});
  } else if constexpr (kIsList<T>) {
    using E = typename T::value_type;
    static_assert(!std::is_same_v<E, bool>, "std::vector<bool> is not supported");
    return withHooks<T>(TypeInfo{.kind = Kind::List,
                                 .elem = &TypeOf<E>(),
                                 .len = &ListOps<T>::len,
                                 .clear = &ListOps<T>::clear,
                                 .index = &ListOps<T>::index,
                                 .append = &ListOps<T>::append});
  } else if constexpr (IsMap<T>::value) {
    using K = typename T::key_type;
    static_assert(std::is_same_v<K, std::string> || std::is_base_of_v<NamedText, K>,
                  "map keys must be texts");
    return TypeInfo{.kind = Kind::Map,
                    .elem = &TypeOf<typename T::mapped_type>(),
                    .len = &MapOps<T>::len,
                    .clear = &MapOps<T>::clear,
                    .entries = &MapOps<T>::entries,
                    .slot = &MapOps<T>::slot,
                    .find = &MapOps<T>::find};
  } else if constexpr (PointerTraits<T>::value) {
    using P = PointerTraits<T>;
    return TypeInfo{.kind = Kind::Pointer,
                    .elem = &TypeOf<typename P::Target>(),
                    .get = &P::get,
                    .emplace = &P::emplace,
                    .reset = &P::reset};
  } else if constexpr (HasMarshalHook<T> || HasUnmarshalHook<T>) {
    TypeInfo t{.kind = Kind::Custom, .name = "custom"};
    if constexpr (HasEmpty<T>) t.empty = &emptyHook<T>;
    return withHooks<T>(t);
  } else {
    static_assert(sizeof(T) == 0,
                  "no JSON codec for this type: declare it with KORVEL_JSON_RECORD (before the "
                  "records that use it) or give it MarshalJSON / UnmarshalJSON");
    return TypeInfo{};
  }
}

template <class T>
inline constexpr TypeInfo kTypeInfo = makeTypeInfo<T>();

template <class T>
constexpr const TypeInfo& TypeOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_enum_v<U>) {
    return TypeOf<std::underlying_type_t<U>>();
  } else if constexpr (std::is_same_v<U, bool>) {
    return kBool;
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    if constexpr (sizeof(U) == 1)
      return kInt8;
    else if constexpr (sizeof(U) == 2)
      return kInt16;
    else if constexpr (sizeof(U) == 4)
      return kInt32;
    else
      return kInt64;
  } else if constexpr (std::is_integral_v<U>) {
    if constexpr (sizeof(U) == 1)
      return kUint8;
    else if constexpr (sizeof(U) == 2)
      return kUint16;
    else if constexpr (sizeof(U) == 4)
      return kUint32;
    else
      return kUint64;
  } else if constexpr (std::is_same_v<U, float>) {
    return kFloat32;
  } else if constexpr (std::is_same_v<U, double>) {
    return kFloat64;
  } else if constexpr (std::is_same_v<U, std::string>) {
    return kString;
  } else if constexpr (std::is_same_v<U, RawMessage>) {
    return kRaw;
  } else if constexpr (std::is_same_v<U, Value>) {
    return kAny;
  } else if constexpr (std::is_same_v<U, ::base::time::Time>) {
    return kTime;
  } else {
    return kTypeInfo<U>;
  }
}

template <auto Encode, auto Decode>
struct WithCodec {};

template <class F>
struct CodecArg;
template <class T>
struct CodecArg<Result<std::string> (*)(const T&)> {
  using type = T;
};
template <class T>
struct CodecArg<error (*)(std::string_view, T&)> {
  using type = T;
};

template <auto Encode>
error encodeThunk(const void* field, std::string& out) {
  using T = typename CodecArg<decltype(Encode)>::type;
  auto r = Encode(*static_cast<const T*>(field));
  if (r.err) return r.err;
  out = std::move(r.value);
  return nullptr;
}
template <auto Decode>
error decodeThunk(std::string_view raw, void* field) {
  using T = typename CodecArg<decltype(Decode)>::type;
  return Decode(raw, *static_cast<T*>(field));
}

template <auto Encode, auto Decode>
constexpr FieldCodec makeCodec() {
  FieldCodec c{};
  if constexpr (!std::is_null_pointer_v<decltype(Encode)>) {
    c.type = &TypeOf<typename CodecArg<decltype(Encode)>::type>();
    c.encode = &encodeThunk<Encode>;
  }
  if constexpr (!std::is_null_pointer_v<decltype(Decode)>) {
    c.type = &TypeOf<typename CodecArg<decltype(Decode)>::type>();
    c.decode = &decodeThunk<Decode>;
  }
  return c;
}
template <auto Encode, auto Decode>
inline constexpr FieldCodec kCodec = makeCodec<Encode, Decode>();

// Field entries of the record macros.
template <class M>
constexpr void applyOption(FieldInfo& f, const char* key) {
  f.key = key;
  f.flags |= kTagged;
}
template <class M>
constexpr void applyOption(FieldInfo& f, Option o) {
  f.flags |= o.flags;
}
template <class M, auto Encode, auto Decode>
constexpr void applyOption(FieldInfo& f, WithCodec<Encode, Decode>) {
  if constexpr (!std::is_null_pointer_v<decltype(Encode)>) {
    static_assert(std::is_same_v<M, typename CodecArg<decltype(Encode)>::type>,
                  "with<Encode, Decode>: Encode is written for another type than the field's");
  }
  if constexpr (!std::is_null_pointer_v<decltype(Decode)>) {
    static_assert(std::is_same_v<M, typename CodecArg<decltype(Decode)>::type>,
                  "with<Encode, Decode>: Decode is written for another type than the field's");
  }
  f.codec = &kCodec<Encode, Decode>;
}

template <class M, class... Opts>
constexpr FieldInfo makeField(const char* name, void* (*access)(void*), Opts... opts) {
  FieldInfo f{name, name, 0, &TypeOf<M>(), access, nullptr};
  (applyOption<M>(f, opts), ...);
  return f;
}

}  // namespace detail

template <class T>
constexpr const TypeInfo& TypeOf() {
  return detail::TypeOf<T>();
}

// Option names for the record macros.
namespace tags {
inline constexpr Option omitempty{kOmitEmpty};
inline constexpr Option skip{kSkip};
inline constexpr Option embed{kEmbed};
inline constexpr Option quoted{kQuoted};
// with<&Encode, &Decode>: Encode is `base::Result<std::string> (const T&)` returning JSON text,
// Decode is `base::error (std::string_view raw, T&)` receiving the value's bytes ("null" too);
// either may be nullptr to keep the default for that direction.
template <auto Encode, auto Decode>
inline constexpr detail::WithCodec<Encode, Decode> with{};
}  // namespace tags

// ---------------------------------------------------------------------------------------------
// Encoding and decoding.

namespace detail {
Result<std::string> marshal(const TypeInfo& t, const void* v, const MarshalOptions& opts);
error unmarshal(std::string_view data, const TypeInfo& t, void* out);
}  // namespace detail

template <class T>
Result<std::string> Marshal(const T& v, const MarshalOptions& opts = {}) {
  return detail::marshal(TypeOf<T>(), &v, opts);
}

template <class T>
Result<std::string> MarshalIndent(const T& v, std::string_view prefix, std::string_view indent) {
  MarshalOptions opts;
  opts.prefix = prefix;
  opts.indent = indent;
  return detail::marshal(TypeOf<T>(), &v, opts);
}

template <class T>
error Unmarshal(std::string_view data, T& out) {
  return detail::unmarshal(data, TypeOf<T>(), &out);
}

// The plain decoding of a declared record that has a decoder of its own: its fields are filled
// key by key from its table without entering the record's UnmarshalJSON (what Go gets from
// decoding into a twin type without the method). Its fields still use their own hooks.
template <class T>
error UnmarshalFields(std::string_view data, T& out) {
  static_assert(detail::HasRecord<T>, "UnmarshalFields needs a declared record");
  static constexpr TypeInfo kPlain{.kind = Kind::Record, .record = &detail::recordOf<T>};
  return detail::unmarshal(data, kPlain, &out);
}

// True when data is one well-formed JSON value (surrounding blanks allowed).
bool Valid(std::string_view data);
// The syntax error that Valid found, with Go's text ("invalid character 'x' looking for
// beginning of value", "unexpected end of JSON input", ...); null for well-formed JSON.
error CheckValid(std::string_view data);
// Go's json.Compact (no HTML escaping) and json.Indent of well-formed JSON.
Result<std::string> Compact(std::string_view data);
Result<std::string> Indent(std::string_view data, std::string_view prefix, std::string_view indent);

// A codec for a member that may arrive as one text or a list of texts; it always encodes as a
// list. Use as (Member, "key", with<&EncodeTextOrList, &DecodeTextOrList>).
Result<std::string> EncodeTextOrList(const std::vector<std::string>& v);
error DecodeTextOrList(std::string_view raw, std::vector<std::string>& out);

// A codec for an identifier that an answer may send as a text or as a number (kept as the
// number's digits); it always encodes as a text. Use as
// (Member, "key", with<&EncodeTextOrNumber, &DecodeTextOrNumber>).
Result<std::string> EncodeTextOrNumber(const std::string& v);
error DecodeTextOrNumber(std::string_view raw, std::string& out);

// ---------------------------------------------------------------------------------------------
// Reflection: a read-only, type-erased view of a value with a type table.

class Ref {
 public:
  Ref() = default;
  Ref(const TypeInfo* type, const void* ptr) : type_(type), ptr_(ptr) {}
  template <class T>
  static Ref Of(const T& v) {
    return Ref(&TypeOf<T>(), &v);
  }

  bool Valid() const { return type_ != nullptr && ptr_ != nullptr; }
  Kind kind() const { return type_->kind; }
  const TypeInfo* type() const { return type_; }
  const void* ptr() const { return ptr_; }
  // Go-style name of the type ("string", "[]string", "*Group", "map[string]int64", "Group").
  std::string TypeName() const;
  // The value as T when its table is T's.
  template <class T>
  const T* As() const {
    return type_ == &TypeOf<T>() ? static_cast<const T*>(ptr_) : nullptr;
  }

  // Pointer kinds: absent / present target (an invalid Ref when absent or not a pointer).
  bool IsNil() const;
  Ref Elem() const;

  bool Bool() const;              // Bool
  int64_t Int() const;            // Int (Uint and Float converted)
  uint64_t Uint() const;          // Uint (Int converted)
  double Float() const;           // Float (Int and Uint converted)
  std::string_view Text() const;  // String; the bytes of Raw
  const Value* Any() const;       // Any
  const ::base::time::Time* Time() const;

  // Records.
  const RecordInfo* Record() const;
  // A member by its declared name, found also in embedded records (an invalid Ref when there
  // is none, or when it sits in an absent embedded record).
  Ref Field(std::string_view name) const;
  Ref FieldAt(const FieldInfo& f) const;

  // Lists and maps.
  size_t Len() const;
  Ref Index(size_t i) const;
  Ref MapIndex(std::string_view key) const;
  // Visits map entries in key order.
  template <class F>
  void ForEachEntry(F&& fn) const {
    if (!Valid() || kind() != Kind::Map) return;
    struct Ctx {
      F* fn;
      const TypeInfo* elem;
    } ctx{&fn, type_->elem};
    type_->entries(ptr_, &ctx, [](void* c, std::string_view key, const void* v) -> bool {
      auto* x = static_cast<Ctx*>(c);
      (*x->fn)(key, Ref(x->elem, v));
      return true;
    });
  }

 private:
  const TypeInfo* type_ = nullptr;
  const void* ptr_ = nullptr;
};

// The generic document view of a value: what decoding its encoding into a Value gives.
Result<Value> ToValue(Ref r);

}  // namespace base::json

// ---------------------------------------------------------------------------------------------
// Record macros.

// KORVEL_JSON_FOR_EACH(m, a, b, ...) expands to m(a) m(b) ...; up to 128 entries. Fixed
// arity steps keep preprocessing linear in the number of fields.
#define KORVEL_JSON_CAT(a, b) KORVEL_JSON_CAT_I(a, b)
#define KORVEL_JSON_CAT_I(a, b) a##b
#define KORVEL_JSON_NARGS(...)                                                                     \
  KORVEL_JSON_NARGS_I(                                                                             \
      __VA_ARGS__, 128, 127, 126, 125, 124, 123, 122, 121, 120, 119, 118, 117, 116, 115, 114, 113, \
      112, 111, 110, 109, 108, 107, 106, 105, 104, 103, 102, 101, 100, 99, 98, 97, 96, 95, 94, 93, \
      92, 91, 90, 89, 88, 87, 86, 85, 84, 83, 82, 81, 80, 79, 78, 77, 76, 75, 74, 73, 72, 71, 70,  \
      69, 68, 67, 66, 65, 64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47,  \
      46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24,  \
      23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
#define KORVEL_JSON_NARGS_I(                                                                       \
    _1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20,     \
    _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, \
    _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53, _54, _55, _56, _57, _58, \
    _59, _60, _61, _62, _63, _64, _65, _66, _67, _68, _69, _70, _71, _72, _73, _74, _75, _76, _77, \
    _78, _79, _80, _81, _82, _83, _84, _85, _86, _87, _88, _89, _90, _91, _92, _93, _94, _95, _96, \
    _97, _98, _99, _100, _101, _102, _103, _104, _105, _106, _107, _108, _109, _110, _111, _112,   \
    _113, _114, _115, _116, _117, _118, _119, _120, _121, _122, _123, _124, _125, _126, _127,      \
    _128, n, ...)                                                                                  \
  n
#define KORVEL_JSON_FOR_EACH(m, ...) \
  KORVEL_JSON_CAT(KORVEL_JSON_FE_, KORVEL_JSON_NARGS(__VA_ARGS__))(m, __VA_ARGS__)
#define KORVEL_JSON_FE_1(m, a) m(a)
#define KORVEL_JSON_FE_2(m, a, ...) m(a) KORVEL_JSON_FE_1(m, __VA_ARGS__)
#define KORVEL_JSON_FE_3(m, a, ...) m(a) KORVEL_JSON_FE_2(m, __VA_ARGS__)
#define KORVEL_JSON_FE_4(m, a, ...) m(a) KORVEL_JSON_FE_3(m, __VA_ARGS__)
#define KORVEL_JSON_FE_5(m, a, ...) m(a) KORVEL_JSON_FE_4(m, __VA_ARGS__)
#define KORVEL_JSON_FE_6(m, a, ...) m(a) KORVEL_JSON_FE_5(m, __VA_ARGS__)
#define KORVEL_JSON_FE_7(m, a, ...) m(a) KORVEL_JSON_FE_6(m, __VA_ARGS__)
#define KORVEL_JSON_FE_8(m, a, ...) m(a) KORVEL_JSON_FE_7(m, __VA_ARGS__)
#define KORVEL_JSON_FE_9(m, a, ...) m(a) KORVEL_JSON_FE_8(m, __VA_ARGS__)
#define KORVEL_JSON_FE_10(m, a, ...) m(a) KORVEL_JSON_FE_9(m, __VA_ARGS__)
#define KORVEL_JSON_FE_11(m, a, ...) m(a) KORVEL_JSON_FE_10(m, __VA_ARGS__)
#define KORVEL_JSON_FE_12(m, a, ...) m(a) KORVEL_JSON_FE_11(m, __VA_ARGS__)
#define KORVEL_JSON_FE_13(m, a, ...) m(a) KORVEL_JSON_FE_12(m, __VA_ARGS__)
#define KORVEL_JSON_FE_14(m, a, ...) m(a) KORVEL_JSON_FE_13(m, __VA_ARGS__)
#define KORVEL_JSON_FE_15(m, a, ...) m(a) KORVEL_JSON_FE_14(m, __VA_ARGS__)
#define KORVEL_JSON_FE_16(m, a, ...) m(a) KORVEL_JSON_FE_15(m, __VA_ARGS__)
#define KORVEL_JSON_FE_17(m, a, ...) m(a) KORVEL_JSON_FE_16(m, __VA_ARGS__)
#define KORVEL_JSON_FE_18(m, a, ...) m(a) KORVEL_JSON_FE_17(m, __VA_ARGS__)
#define KORVEL_JSON_FE_19(m, a, ...) m(a) KORVEL_JSON_FE_18(m, __VA_ARGS__)
#define KORVEL_JSON_FE_20(m, a, ...) m(a) KORVEL_JSON_FE_19(m, __VA_ARGS__)
#define KORVEL_JSON_FE_21(m, a, ...) m(a) KORVEL_JSON_FE_20(m, __VA_ARGS__)
#define KORVEL_JSON_FE_22(m, a, ...) m(a) KORVEL_JSON_FE_21(m, __VA_ARGS__)
#define KORVEL_JSON_FE_23(m, a, ...) m(a) KORVEL_JSON_FE_22(m, __VA_ARGS__)
#define KORVEL_JSON_FE_24(m, a, ...) m(a) KORVEL_JSON_FE_23(m, __VA_ARGS__)
#define KORVEL_JSON_FE_25(m, a, ...) m(a) KORVEL_JSON_FE_24(m, __VA_ARGS__)
#define KORVEL_JSON_FE_26(m, a, ...) m(a) KORVEL_JSON_FE_25(m, __VA_ARGS__)
#define KORVEL_JSON_FE_27(m, a, ...) m(a) KORVEL_JSON_FE_26(m, __VA_ARGS__)
#define KORVEL_JSON_FE_28(m, a, ...) m(a) KORVEL_JSON_FE_27(m, __VA_ARGS__)
#define KORVEL_JSON_FE_29(m, a, ...) m(a) KORVEL_JSON_FE_28(m, __VA_ARGS__)
#define KORVEL_JSON_FE_30(m, a, ...) m(a) KORVEL_JSON_FE_29(m, __VA_ARGS__)
#define KORVEL_JSON_FE_31(m, a, ...) m(a) KORVEL_JSON_FE_30(m, __VA_ARGS__)
#define KORVEL_JSON_FE_32(m, a, ...) m(a) KORVEL_JSON_FE_31(m, __VA_ARGS__)
#define KORVEL_JSON_FE_33(m, a, ...) m(a) KORVEL_JSON_FE_32(m, __VA_ARGS__)
#define KORVEL_JSON_FE_34(m, a, ...) m(a) KORVEL_JSON_FE_33(m, __VA_ARGS__)
#define KORVEL_JSON_FE_35(m, a, ...) m(a) KORVEL_JSON_FE_34(m, __VA_ARGS__)
#define KORVEL_JSON_FE_36(m, a, ...) m(a) KORVEL_JSON_FE_35(m, __VA_ARGS__)
#define KORVEL_JSON_FE_37(m, a, ...) m(a) KORVEL_JSON_FE_36(m, __VA_ARGS__)
#define KORVEL_JSON_FE_38(m, a, ...) m(a) KORVEL_JSON_FE_37(m, __VA_ARGS__)
#define KORVEL_JSON_FE_39(m, a, ...) m(a) KORVEL_JSON_FE_38(m, __VA_ARGS__)
#define KORVEL_JSON_FE_40(m, a, ...) m(a) KORVEL_JSON_FE_39(m, __VA_ARGS__)
#define KORVEL_JSON_FE_41(m, a, ...) m(a) KORVEL_JSON_FE_40(m, __VA_ARGS__)
#define KORVEL_JSON_FE_42(m, a, ...) m(a) KORVEL_JSON_FE_41(m, __VA_ARGS__)
#define KORVEL_JSON_FE_43(m, a, ...) m(a) KORVEL_JSON_FE_42(m, __VA_ARGS__)
#define KORVEL_JSON_FE_44(m, a, ...) m(a) KORVEL_JSON_FE_43(m, __VA_ARGS__)
#define KORVEL_JSON_FE_45(m, a, ...) m(a) KORVEL_JSON_FE_44(m, __VA_ARGS__)
#define KORVEL_JSON_FE_46(m, a, ...) m(a) KORVEL_JSON_FE_45(m, __VA_ARGS__)
#define KORVEL_JSON_FE_47(m, a, ...) m(a) KORVEL_JSON_FE_46(m, __VA_ARGS__)
#define KORVEL_JSON_FE_48(m, a, ...) m(a) KORVEL_JSON_FE_47(m, __VA_ARGS__)
#define KORVEL_JSON_FE_49(m, a, ...) m(a) KORVEL_JSON_FE_48(m, __VA_ARGS__)
#define KORVEL_JSON_FE_50(m, a, ...) m(a) KORVEL_JSON_FE_49(m, __VA_ARGS__)
#define KORVEL_JSON_FE_51(m, a, ...) m(a) KORVEL_JSON_FE_50(m, __VA_ARGS__)
#define KORVEL_JSON_FE_52(m, a, ...) m(a) KORVEL_JSON_FE_51(m, __VA_ARGS__)
#define KORVEL_JSON_FE_53(m, a, ...) m(a) KORVEL_JSON_FE_52(m, __VA_ARGS__)
#define KORVEL_JSON_FE_54(m, a, ...) m(a) KORVEL_JSON_FE_53(m, __VA_ARGS__)
#define KORVEL_JSON_FE_55(m, a, ...) m(a) KORVEL_JSON_FE_54(m, __VA_ARGS__)
#define KORVEL_JSON_FE_56(m, a, ...) m(a) KORVEL_JSON_FE_55(m, __VA_ARGS__)
#define KORVEL_JSON_FE_57(m, a, ...) m(a) KORVEL_JSON_FE_56(m, __VA_ARGS__)
#define KORVEL_JSON_FE_58(m, a, ...) m(a) KORVEL_JSON_FE_57(m, __VA_ARGS__)
#define KORVEL_JSON_FE_59(m, a, ...) m(a) KORVEL_JSON_FE_58(m, __VA_ARGS__)
#define KORVEL_JSON_FE_60(m, a, ...) m(a) KORVEL_JSON_FE_59(m, __VA_ARGS__)
#define KORVEL_JSON_FE_61(m, a, ...) m(a) KORVEL_JSON_FE_60(m, __VA_ARGS__)
#define KORVEL_JSON_FE_62(m, a, ...) m(a) KORVEL_JSON_FE_61(m, __VA_ARGS__)
#define KORVEL_JSON_FE_63(m, a, ...) m(a) KORVEL_JSON_FE_62(m, __VA_ARGS__)
#define KORVEL_JSON_FE_64(m, a, ...) m(a) KORVEL_JSON_FE_63(m, __VA_ARGS__)
#define KORVEL_JSON_FE_65(m, a, ...) m(a) KORVEL_JSON_FE_64(m, __VA_ARGS__)
#define KORVEL_JSON_FE_66(m, a, ...) m(a) KORVEL_JSON_FE_65(m, __VA_ARGS__)
#define KORVEL_JSON_FE_67(m, a, ...) m(a) KORVEL_JSON_FE_66(m, __VA_ARGS__)
#define KORVEL_JSON_FE_68(m, a, ...) m(a) KORVEL_JSON_FE_67(m, __VA_ARGS__)
#define KORVEL_JSON_FE_69(m, a, ...) m(a) KORVEL_JSON_FE_68(m, __VA_ARGS__)
#define KORVEL_JSON_FE_70(m, a, ...) m(a) KORVEL_JSON_FE_69(m, __VA_ARGS__)
#define KORVEL_JSON_FE_71(m, a, ...) m(a) KORVEL_JSON_FE_70(m, __VA_ARGS__)
#define KORVEL_JSON_FE_72(m, a, ...) m(a) KORVEL_JSON_FE_71(m, __VA_ARGS__)
#define KORVEL_JSON_FE_73(m, a, ...) m(a) KORVEL_JSON_FE_72(m, __VA_ARGS__)
#define KORVEL_JSON_FE_74(m, a, ...) m(a) KORVEL_JSON_FE_73(m, __VA_ARGS__)
#define KORVEL_JSON_FE_75(m, a, ...) m(a) KORVEL_JSON_FE_74(m, __VA_ARGS__)
#define KORVEL_JSON_FE_76(m, a, ...) m(a) KORVEL_JSON_FE_75(m, __VA_ARGS__)
#define KORVEL_JSON_FE_77(m, a, ...) m(a) KORVEL_JSON_FE_76(m, __VA_ARGS__)
#define KORVEL_JSON_FE_78(m, a, ...) m(a) KORVEL_JSON_FE_77(m, __VA_ARGS__)
#define KORVEL_JSON_FE_79(m, a, ...) m(a) KORVEL_JSON_FE_78(m, __VA_ARGS__)
#define KORVEL_JSON_FE_80(m, a, ...) m(a) KORVEL_JSON_FE_79(m, __VA_ARGS__)
#define KORVEL_JSON_FE_81(m, a, ...) m(a) KORVEL_JSON_FE_80(m, __VA_ARGS__)
#define KORVEL_JSON_FE_82(m, a, ...) m(a) KORVEL_JSON_FE_81(m, __VA_ARGS__)
#define KORVEL_JSON_FE_83(m, a, ...) m(a) KORVEL_JSON_FE_82(m, __VA_ARGS__)
#define KORVEL_JSON_FE_84(m, a, ...) m(a) KORVEL_JSON_FE_83(m, __VA_ARGS__)
#define KORVEL_JSON_FE_85(m, a, ...) m(a) KORVEL_JSON_FE_84(m, __VA_ARGS__)
#define KORVEL_JSON_FE_86(m, a, ...) m(a) KORVEL_JSON_FE_85(m, __VA_ARGS__)
#define KORVEL_JSON_FE_87(m, a, ...) m(a) KORVEL_JSON_FE_86(m, __VA_ARGS__)
#define KORVEL_JSON_FE_88(m, a, ...) m(a) KORVEL_JSON_FE_87(m, __VA_ARGS__)
#define KORVEL_JSON_FE_89(m, a, ...) m(a) KORVEL_JSON_FE_88(m, __VA_ARGS__)
#define KORVEL_JSON_FE_90(m, a, ...) m(a) KORVEL_JSON_FE_89(m, __VA_ARGS__)
#define KORVEL_JSON_FE_91(m, a, ...) m(a) KORVEL_JSON_FE_90(m, __VA_ARGS__)
#define KORVEL_JSON_FE_92(m, a, ...) m(a) KORVEL_JSON_FE_91(m, __VA_ARGS__)
#define KORVEL_JSON_FE_93(m, a, ...) m(a) KORVEL_JSON_FE_92(m, __VA_ARGS__)
#define KORVEL_JSON_FE_94(m, a, ...) m(a) KORVEL_JSON_FE_93(m, __VA_ARGS__)
#define KORVEL_JSON_FE_95(m, a, ...) m(a) KORVEL_JSON_FE_94(m, __VA_ARGS__)
#define KORVEL_JSON_FE_96(m, a, ...) m(a) KORVEL_JSON_FE_95(m, __VA_ARGS__)
#define KORVEL_JSON_FE_97(m, a, ...) m(a) KORVEL_JSON_FE_96(m, __VA_ARGS__)
#define KORVEL_JSON_FE_98(m, a, ...) m(a) KORVEL_JSON_FE_97(m, __VA_ARGS__)
#define KORVEL_JSON_FE_99(m, a, ...) m(a) KORVEL_JSON_FE_98(m, __VA_ARGS__)
#define KORVEL_JSON_FE_100(m, a, ...) m(a) KORVEL_JSON_FE_99(m, __VA_ARGS__)
#define KORVEL_JSON_FE_101(m, a, ...) m(a) KORVEL_JSON_FE_100(m, __VA_ARGS__)
#define KORVEL_JSON_FE_102(m, a, ...) m(a) KORVEL_JSON_FE_101(m, __VA_ARGS__)
#define KORVEL_JSON_FE_103(m, a, ...) m(a) KORVEL_JSON_FE_102(m, __VA_ARGS__)
#define KORVEL_JSON_FE_104(m, a, ...) m(a) KORVEL_JSON_FE_103(m, __VA_ARGS__)
#define KORVEL_JSON_FE_105(m, a, ...) m(a) KORVEL_JSON_FE_104(m, __VA_ARGS__)
#define KORVEL_JSON_FE_106(m, a, ...) m(a) KORVEL_JSON_FE_105(m, __VA_ARGS__)
#define KORVEL_JSON_FE_107(m, a, ...) m(a) KORVEL_JSON_FE_106(m, __VA_ARGS__)
#define KORVEL_JSON_FE_108(m, a, ...) m(a) KORVEL_JSON_FE_107(m, __VA_ARGS__)
#define KORVEL_JSON_FE_109(m, a, ...) m(a) KORVEL_JSON_FE_108(m, __VA_ARGS__)
#define KORVEL_JSON_FE_110(m, a, ...) m(a) KORVEL_JSON_FE_109(m, __VA_ARGS__)
#define KORVEL_JSON_FE_111(m, a, ...) m(a) KORVEL_JSON_FE_110(m, __VA_ARGS__)
#define KORVEL_JSON_FE_112(m, a, ...) m(a) KORVEL_JSON_FE_111(m, __VA_ARGS__)
#define KORVEL_JSON_FE_113(m, a, ...) m(a) KORVEL_JSON_FE_112(m, __VA_ARGS__)
#define KORVEL_JSON_FE_114(m, a, ...) m(a) KORVEL_JSON_FE_113(m, __VA_ARGS__)
#define KORVEL_JSON_FE_115(m, a, ...) m(a) KORVEL_JSON_FE_114(m, __VA_ARGS__)
#define KORVEL_JSON_FE_116(m, a, ...) m(a) KORVEL_JSON_FE_115(m, __VA_ARGS__)
#define KORVEL_JSON_FE_117(m, a, ...) m(a) KORVEL_JSON_FE_116(m, __VA_ARGS__)
#define KORVEL_JSON_FE_118(m, a, ...) m(a) KORVEL_JSON_FE_117(m, __VA_ARGS__)
#define KORVEL_JSON_FE_119(m, a, ...) m(a) KORVEL_JSON_FE_118(m, __VA_ARGS__)
#define KORVEL_JSON_FE_120(m, a, ...) m(a) KORVEL_JSON_FE_119(m, __VA_ARGS__)
#define KORVEL_JSON_FE_121(m, a, ...) m(a) KORVEL_JSON_FE_120(m, __VA_ARGS__)
#define KORVEL_JSON_FE_122(m, a, ...) m(a) KORVEL_JSON_FE_121(m, __VA_ARGS__)
#define KORVEL_JSON_FE_123(m, a, ...) m(a) KORVEL_JSON_FE_122(m, __VA_ARGS__)
#define KORVEL_JSON_FE_124(m, a, ...) m(a) KORVEL_JSON_FE_123(m, __VA_ARGS__)
#define KORVEL_JSON_FE_125(m, a, ...) m(a) KORVEL_JSON_FE_124(m, __VA_ARGS__)
#define KORVEL_JSON_FE_126(m, a, ...) m(a) KORVEL_JSON_FE_125(m, __VA_ARGS__)
#define KORVEL_JSON_FE_127(m, a, ...) m(a) KORVEL_JSON_FE_126(m, __VA_ARGS__)
#define KORVEL_JSON_FE_128(m, a, ...) m(a) KORVEL_JSON_FE_127(m, __VA_ARGS__)

#define KORVEL_JSON_FIELD(entry) KORVEL_JSON_FIELD_I entry,
#define KORVEL_JSON_FIELD_I(member, ...)                             \
  ::base::json::detail::makeField<decltype(KorvelJsonSelf::member)>( \
      #member, [](void* r) -> void* {                                \
        return &static_cast<KorvelJsonSelf*>(r)->member;             \
      } __VA_OPT__(, ) __VA_ARGS__)

// A template, though it is one function per record: its table (and every codec it names) is
// then compiled only by the units that encode or decode the record, not by every unit that
// includes its header, which cost seconds per unit for a large client.
#define KORVEL_JSON_TABLE(Type, friend_, ...)                                              \
  template <class KorvelJsonSelf = Type>                                                   \
  friend_ const ::base::json::RecordInfo& KorvelJsonRecordInfo(const Type*) {              \
    using namespace ::base::json::tags;                                                    \
    static constexpr ::base::json::FieldInfo kFields[] = {__VA_OPT__(                      \
        KORVEL_JSON_FOR_EACH(KORVEL_JSON_FIELD, __VA_ARGS__))::base::json::FieldInfo{}};   \
    static constinit const ::base::json::RecordInfo kInfo(                                 \
        #Type, std::span<const ::base::json::FieldInfo>(kFields, std::size(kFields) - 1)); \
    return kInfo;                                                                          \
  }

// At namespace scope, in the record's namespace, after its definition.
#define KORVEL_JSON_RECORD(Type, ...) KORVEL_JSON_TABLE(Type, , __VA_ARGS__)
// Inside the record's class body.
#define KORVEL_JSON_FRIEND(Type, ...) KORVEL_JSON_TABLE(Type, friend, __VA_ARGS__)
