// Type tables of the scalar types, record plans (embedded records flattened as Go does), type
// names, reflection and the small helpers.
#include <algorithm>
#include <mutex>

#include "base/json/internal.h"

namespace base::json {
namespace detail {
namespace {

// Ref::Text reaches the string through this accessor in the type table, so Kind::String alone does
// not promise that the object itself is a std::string.
std::string* stringText(void* v) {
  return static_cast<std::string*>(v);
}

// One keyed field found by collect. path holds only the embedded fields crossed on the way, while
// index also ends with the field's own position, so index.size() is the depth. Field 0 of a record
// embedded as field 2 has one entry in path and index {2, 0}.
struct Candidate {
  const FieldInfo* info;
  std::vector<const FieldInfo*> path;
  std::vector<int> index;
  bool tagged;
};

// Looks through at most one pointer. For an embedded field of another kind the result is null, and
// collect then treats it as an ordinary field with a key.
const TypeInfo* embeddedRecord(const FieldInfo& f) {
  const TypeInfo* t = f.type;
  if (t->kind == Kind::Pointer) t = t->elem;
  return t->kind == Kind::Record ? t : nullptr;
}

// Walks the fields depth first. path, index and seen are scratch lists shared by the whole
// recursion, so each push must be undone before the next field is visited.
void collect(const RecordInfo& info, std::vector<const FieldInfo*>& path, std::vector<int>& index,
             std::vector<const RecordInfo*>& seen, std::vector<Candidate>& out) {
  const auto fields = info.fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldInfo& f = fields[i];
    if (f.flags & kSkip) continue;
    index.push_back(int(i));
    const TypeInfo* inner = (f.flags & kEmbed) ? embeddedRecord(f) : nullptr;
    if (inner) {
      const RecordInfo& r = inner->record();
      // A record embedded in itself (through a pointer) is not entered again.
      if (std::find(seen.begin(), seen.end(), &r) == seen.end()) {
        // seen holds only the records on the current branch. A record embedded through two
        // different siblings is therefore collected twice, and its keys can then hide each other
        // in buildPlan.
        seen.push_back(&r);
        path.push_back(&f);
        collect(r, path, index, seen, out);
        path.pop_back();
        seen.pop_back();
      }
    } else {
      // path and index are copied here because the recursion goes on changing them.
      out.push_back({&f, path, index, (f.flags & kTagged) != 0});
    }
    index.pop_back();
  }
}

// Collects all candidates, sorts them so that equal keys form runs, keeps at most one field of
// each run, and finally restores declaration order.
RecordPlan buildPlan(const RecordInfo& info) {
  std::vector<Candidate> all;
  std::vector<const FieldInfo*> path;
  std::vector<int> index;
  // The outer record counts as seen from the start, so an embedded pointer back to it adds
  // nothing.
  std::vector<const RecordInfo*> seen{&info};
  collect(info, path, index, seen, all);

  // Go's rules: of the fields with one key, the shallowest wins; at equal depth a tagged one
  // wins over untagged ones; two left at the same depth and tagging hide each other.
  std::vector<size_t> order(all.size());
  // Positions are sorted instead of the candidates, so references into all stay valid and kept can
  // name its entries by number.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const Candidate& x = all[a];
    const Candidate& y = all[b];
    int c = std::string_view(x.info->key).compare(y.info->key);
    if (c != 0) return c < 0;
    if (x.index.size() != y.index.size()) return x.index.size() < y.index.size();
    if (x.tagged != y.tagged) return x.tagged;
    // No two candidates have the same index, so this last comparison makes the order complete.
    return x.index < y.index;
  });
  std::vector<size_t> kept;
  // Each round handles the run [i, j) of one key.
  for (size_t i = 0; i < order.size();) {
    size_t j = i + 1;
    while (j < order.size() &&
           std::string_view(all[order[j]].info->key) == all[order[i]].info->key) {
      ++j;
    }
    const Candidate& first = all[order[i]];
    // The sort puts the strongest two first, so comparing them decides the run. Untagged fields at
    // depths 1, 2, 2 keep the first; at depths 2, 2, 3 the whole key is dropped, the one at depth
    // 3 included.
    bool conflict = j - i > 1 && all[order[i + 1]].index.size() == first.index.size() &&
                    all[order[i + 1]].tagged == first.tagged;
    if (!conflict) kept.push_back(order[i]);
    i = j;
  }
  // Index lists compare element by element, giving for example {0}, {1, 0}, {1, 2}, {2}: the
  // fields of an embedded record appear where that record was declared.
  std::sort(kept.begin(), kept.end(),
            [&](size_t a, size_t b) { return all[a].index < all[b].index; });

  RecordPlan plan;
  plan.fields.reserve(kept.size());
  for (size_t k : kept) {
    Candidate& c = all[k];
    PlanField f;
    f.key = c.info->key;
    f.info = c.info;
    // Moving out of all is possible because kept names each candidate at most once and the sorting
    // is over.
    f.path = std::move(c.path);
    appendString(f.key_html, f.key, true);
    f.key_html += ':';
    appendString(f.key_plain, f.key, false);
    f.key_plain += ':';
    plan.fields.push_back(std::move(f));
  }
  return plan;
}

// One mutex serves the plans of all records. As a local static it is built on first use, so a plan
// can also be requested during static initialization.
std::mutex& planMutex() {
  static std::mutex mu;
  return mu;
}

}  // namespace

// The size of the integer and float tables selects the width that Ref::Int, Ref::Uint and
// Ref::Float read from memory, so it must match the C++ type behind the pointer.
const TypeInfo kBool{.kind = Kind::Bool, .size = 1, .name = "bool"};
const TypeInfo kInt8{.kind = Kind::Int, .size = 1, .name = "int8"};
const TypeInfo kInt16{.kind = Kind::Int, .size = 2, .name = "int16"};
const TypeInfo kInt32{.kind = Kind::Int, .size = 4, .name = "int32"};
const TypeInfo kInt64{.kind = Kind::Int, .size = 8, .name = "int64"};
const TypeInfo kUint8{.kind = Kind::Uint, .size = 1, .name = "uint8"};
const TypeInfo kUint16{.kind = Kind::Uint, .size = 2, .name = "uint16"};
const TypeInfo kUint32{.kind = Kind::Uint, .size = 4, .name = "uint32"};
const TypeInfo kUint64{.kind = Kind::Uint, .size = 8, .name = "uint64"};
const TypeInfo kFloat32{.kind = Kind::Float, .size = 4, .name = "float32"};
const TypeInfo kFloat64{.kind = Kind::Float, .size = 8, .name = "float64"};
const TypeInfo kString{.kind = Kind::String, .name = "string", .text = &stringText};
const TypeInfo kRaw{.kind = Kind::Raw, .name = "json.RawMessage"};
const TypeInfo kAny{.kind = Kind::Any, .name = "interface {}"};
const TypeInfo kTime{.kind = Kind::Time, .name = "time.Time"};

// Builds the name from the outside in: a list of pointers to int32 gives "[]*int32". A record
// answers with its own name and ends the recursion, so a record that contains itself is no
// problem.
std::string typeName(const TypeInfo& t) {
  std::string prefix;
  switch (t.kind) {
    case Kind::Record:
      return t.record().name();
    case Kind::List:
      prefix = "[]";
      break;
    case Kind::Map:
      prefix = "map[string]";
      break;
    case Kind::Pointer:
      prefix = "*";
      break;
    default:
      return t.name ? t.name : "?";
  }
  prefix.append(typeName(*t.elem));
  return prefix;
}

}  // namespace detail

// Builds the plan on first use with double-checked locking. Later calls take only the acquire
// load, which pairs with the release store below so that a reader sees the finished plan.
const detail::RecordPlan& RecordInfo::plan() const {
  if (const auto* p = plan_.load(std::memory_order_acquire)) return *p;
  std::lock_guard<std::mutex> lock(detail::planMutex());
  // Another thread may have built the plan while this one waited. The mutex already orders the
  // two, so a relaxed load is enough.
  if (const auto* p = plan_.load(std::memory_order_relaxed)) return *p;
  // Lives as long as the table itself, which is static.
  const auto* p = new detail::RecordPlan(detail::buildPlan(*this));
  plan_.store(p, std::memory_order_release);
  return *p;
}

std::string UnmarshalTypeError::Text() const {
  if (!record_.empty() || !field_.empty()) {
    return "json: cannot unmarshal " + value_ + " into Go struct field " + record_ + "." + field_ +
           " of type " + type_;
  }
  return "json: cannot unmarshal " + value_ + " into Go value of type " + type_;
}

// ---------------------------------------------------------------------------------------------
// Ref

std::string Ref::TypeName() const {
  return type_ ? detail::typeName(*type_) : "<invalid>";
}

// An invalid Ref counts as nil. Lists and maps do not, even when they are empty.
bool Ref::IsNil() const {
  if (!Valid()) return true;
  if (kind() == Kind::Pointer) return type_->get(ptr_) == nullptr;
  if (kind() == Kind::Any) return static_cast<const Value*>(ptr_)->IsNull();
  return false;
}

// Follows one pointer. A null pointer and a value that is no pointer both give an invalid Ref, on
// which the other accessors return their empty results.
Ref Ref::Elem() const {
  if (!Valid() || kind() != Kind::Pointer) return {};
  const void* p = type_->get(ptr_);
  return p ? Ref(type_->elem, p) : Ref();
}

bool Ref::Bool() const {
  return Valid() && kind() == Kind::Bool && *static_cast<const bool*>(ptr_);
}

// Converts between the numeric kinds instead of failing: an unsigned 64-bit maximum reads as -1,
// and 2.9 reads as 2. Other kinds give 0.
int64_t Ref::Int() const {
  if (!Valid()) return 0;
  switch (kind()) {
    case Kind::Int:
      switch (type_->size) {
        case 1:
          return *static_cast<const int8_t*>(ptr_);
        case 2:
          return *static_cast<const int16_t*>(ptr_);
        case 4:
          return *static_cast<const int32_t*>(ptr_);
        default:
          return *static_cast<const int64_t*>(ptr_);
      }
    case Kind::Uint:
      return int64_t(Uint());
    case Kind::Float:
      return int64_t(Float());
    default:
      return 0;
  }
}

// Int and Uint call each other only for the other's own kind, so the calls cannot loop. A signed
// -1 reads as 18446744073709551615.
uint64_t Ref::Uint() const {
  if (!Valid()) return 0;
  switch (kind()) {
    case Kind::Uint:
      switch (type_->size) {
        case 1:
          return *static_cast<const uint8_t*>(ptr_);
        case 2:
          return *static_cast<const uint16_t*>(ptr_);
        case 4:
          return *static_cast<const uint32_t*>(ptr_);
        default:
          return *static_cast<const uint64_t*>(ptr_);
      }
    case Kind::Int:
      return uint64_t(Int());
    case Kind::Float:
      return uint64_t(Float());
    default:
      return 0;
  }
}

// Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
double Ref::Float() const {
  if (!Valid()) return 0;
  switch (kind()) {
    case Kind::Float:
      return type_->size == 4 ? double(*static_cast<const float*>(ptr_))
                              : *static_cast<const double*>(ptr_);
    case Kind::Int:
      return double(Int());
    case Kind::Uint:
      return double(Uint());
    default:
      return 0;
  }
}

// The view points into the referenced object, so it must not outlive that object or a change to
// its text. The const_cast only satisfies the accessor's signature; nothing is written here.
std::string_view Ref::Text() const {
  if (!Valid()) return {};
  if (kind() == Kind::String) return *type_->text(const_cast<void*>(ptr_));
  if (kind() == Kind::Raw) return static_cast<const RawMessage*>(ptr_)->view();
  return {};
}

const Value* Ref::Any() const {
  return Valid() && kind() == Kind::Any ? static_cast<const Value*>(ptr_) : nullptr;
}

const ::base::time::Time* Ref::Time() const {
  return Valid() && kind() == Kind::Time ? static_cast<const ::base::time::Time*>(ptr_) : nullptr;
}

const RecordInfo* Ref::Record() const {
  return Valid() && kind() == Kind::Record ? &type_->record() : nullptr;
}

// Only validity is checked. The caller must pass a field of this very record, since access is
// applied to the raw pointer.
Ref Ref::FieldAt(const FieldInfo& f) const {
  if (!Valid()) return {};
  return Ref(f.type, f.access(const_cast<void*>(ptr_)));
}

// Matches the member name, not the JSON key, and needs live objects because it follows embedded
// pointers.
Ref Ref::Field(std::string_view name) const {
  const RecordInfo* info = Record();
  if (!info) return {};
  // Breadth first, as Go promotes the shallowest member of a name.
  std::vector<Ref> level{*this};
  // Every Ref in level is a valid record, so Record() below is never null. The limit of eight
  // levels ends the walk when embedded pointers form a cycle.
  for (int depth = 0; depth < 8 && !level.empty(); ++depth) {
    std::vector<Ref> next;
    for (const Ref& r : level) {
      for (const FieldInfo& f : r.Record()->fields()) {
        if (name == f.name) return r.FieldAt(f);
      }
      for (const FieldInfo& f : r.Record()->fields()) {
        if (!(f.flags & kEmbed)) continue;
        Ref e = r.FieldAt(f);
        if (e.kind() == Kind::Pointer) e = e.Elem();
        // A null embedded pointer drops out here, so a name found only behind it gives an invalid
        // Ref.
        if (e.Valid() && e.kind() == Kind::Record) next.push_back(e);
      }
    }
    level = std::move(next);
  }
  return {};
}

// Counts elements for lists and maps, bytes for strings and raw JSON.
size_t Ref::Len() const {
  if (!Valid()) return 0;
  switch (kind()) {
    case Kind::List:
    case Kind::Map:
      return type_->len(ptr_);
    case Kind::String:
    case Kind::Raw:
      return Text().size();
    case Kind::Any:
      return static_cast<const Value*>(ptr_)->size();
    default:
      return 0;
  }
}

Ref Ref::Index(size_t i) const {
  if (!Valid() || kind() != Kind::List || i >= type_->len(ptr_)) return {};
  return Ref(type_->elem, type_->index(ptr_, i));
}

Ref Ref::MapIndex(std::string_view key) const {
  if (!Valid() || kind() != Kind::Map) return {};
  const void* p = type_->find(ptr_, key);
  return p ? Ref(type_->elem, p) : Ref();
}

// Converts by writing the value as JSON and parsing that text, so the result has the shape the
// encoder gives it. An invalid Ref becomes a default Value without an error.
Result<Value> ToValue(Ref r) {
  if (!r.Valid()) return {Value(), nullptr};
  MarshalOptions opts;
  // The text is parsed again at once, and HTML escapes would decode to the same strings.
  opts.escape_html = false;
  auto [text, err] = detail::marshal(*r.type(), r.ptr(), opts);
  if (err) return {Value(), err};
  Value v;
  if (auto e = Unmarshal(text, v)) return {Value(), e};
  return {std::move(v), nullptr};
}

Result<std::string> EncodeTextOrList(const std::vector<std::string>& v) {
  return Marshal(v);
}

// The first character that is not blank decides: "a" in quotes becomes a list of one, and
// everything else is decoded as a list.
error DecodeTextOrList(std::string_view raw, std::vector<std::string>& out) {
  size_t i = raw.find_first_not_of(" \t\r\n");
  if (i != std::string_view::npos && raw[i] == '"') {
    std::string s;
    // Decoding into a local string leaves out unchanged when the text is malformed.
    if (auto err = Unmarshal(raw, s)) return err;
    out.assign(1, std::move(s));
    return nullptr;
  }
  return Unmarshal(raw, out);
}

Result<std::string> EncodeTextOrNumber(const std::string& v) {
  return Marshal(v);
}

error DecodeTextOrNumber(std::string_view raw, std::string& out) {
  size_t first = raw.find_first_not_of(" \t\r\n");
  size_t last = raw.find_last_not_of(" \t\r\n");
  // Blank input must leave before substr, which would throw for a start of npos.
  if (first == std::string_view::npos) return Unmarshal(raw, out);
  std::string_view value = raw.substr(first, last - first + 1);
  if (value[0] == '-' || (value[0] >= '0' && value[0] <= '9')) {
    // Valid JSON here is a number: its digits, as written, are the identifier.
    Value checked;
    // The parsed number is thrown away; this step only rejects text such as 1x before it reaches
    // out.
    if (auto err = Unmarshal(value, checked)) return err;
    out.assign(value);
    return nullptr;
  }
  return Unmarshal(value, out);
}

}  // namespace base::json
