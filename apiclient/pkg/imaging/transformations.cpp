#include "apiclient/pkg/imaging/transformations.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>

#include "apiclient/pkg/imaging/errors.h"
#include "apiclient/pkg/imaging/families.h"
#include "base/fmt/fmt.h"

namespace imaging {

namespace family_detail {
struct Access {
  template <class V>
  static std::unique_ptr<V>& of(OneOf<V>& o) {
    return o.v_;
  }
};

}  // namespace family_detail

namespace {

// A kind's name in JSON and how to decode a record of it: into a fresh, empty record, kept only
// on success.
template <class V>
struct FamilyEntry {
  std::string_view name;
  base::error (*decode)(std::string_view data, std::unique_ptr<V>& out);
};

template <class V, class R>
base::error makeRecord(std::string_view data, std::unique_ptr<V>& out) {
  R record;
  if (auto err = base::json::Unmarshal(data, record)) return err;
  out = std::make_unique<V>(std::in_place_type<R>, std::move(record));
  return nullptr;
}

// A post-breakpoint twin carries the tag of the record it mirrors.
constexpr std::string_view tagOfRecord(std::string_view record) {
  if (record.ends_with("Post")) record.remove_suffix(4);
  return record;
}

template <class V, size_t N>
constexpr std::array<FamilyEntry<V>, N> sortedTable(std::array<FamilyEntry<V>, N> t) {
  std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return t;
}

#define IMAGING_ENTRY(V, T) FamilyEntry<V>{tagOfRecord(#T), &makeRecord<V, T>},
#define IMAGING_TRANSFORMATION_ENTRY(T) IMAGING_ENTRY(TransformationValue, T)
#define IMAGING_TRANSFORMATION_POST_ENTRY(T) IMAGING_ENTRY(TransformationPostValue, T)

// Keyed by the exact "transformation" name.
constexpr auto kTransformationTypes =
    sortedTable(std::array{IMAGING_TRANSFORMATION_TYPES(IMAGING_TRANSFORMATION_ENTRY)});
constexpr auto kTransformationTypesPost =
    sortedTable(std::array{IMAGING_TRANSFORMATION_POST_TYPES(IMAGING_TRANSFORMATION_POST_ENTRY)});
static_assert(kTransformationTypes.size() == 32 && kTransformationTypesPost.size() == 18);

// Keyed by the lower-cased image type.
constexpr std::array kImageTypes = {
    FamilyEntry<ImageValue>{"box", &makeRecord<ImageValue, BoxImageType>},
    FamilyEntry<ImageValue>{"circle", &makeRecord<ImageValue, CircleImageType>},
    FamilyEntry<ImageValue>{"text", &makeRecord<ImageValue, TextImageType>},
    FamilyEntry<ImageValue>{"url", &makeRecord<ImageValue, URLImageType>}};
constexpr std::array kImageTypesPost = {
    FamilyEntry<ImagePostValue>{"box", &makeRecord<ImagePostValue, BoxImageTypePost>},
    FamilyEntry<ImagePostValue>{"circle", &makeRecord<ImagePostValue, CircleImageTypePost>},
    FamilyEntry<ImagePostValue>{"text", &makeRecord<ImagePostValue, TextImageTypePost>},
    FamilyEntry<ImagePostValue>{"url", &makeRecord<ImagePostValue, URLImageTypePost>}};

#undef IMAGING_TRANSFORMATION_POST_ENTRY
#undef IMAGING_TRANSFORMATION_ENTRY
#undef IMAGING_ENTRY

template <class V, size_t N>
const FamilyEntry<V>* findKind(const std::array<FamilyEntry<V>, N>& table, std::string_view name) {
  auto it = std::lower_bound(table.begin(), table.end(), name,
                             [](const auto& e, std::string_view n) { return e.name < n; });
  return it != table.end() && it->name == name ? &*it : nullptr;
}

template <class V>
const auto& transformationTable() {
  if constexpr (std::is_same_v<V, TransformationValue>) {
    return kTransformationTypes;
  } else {
    return kTransformationTypesPost;
  }
}

template <class V>
const auto& imageTable() {
  if constexpr (std::is_same_v<V, ImageValue>) {
    return kImageTypes;
  } else {
    return kImageTypesPost;
  }
}

bool isNullValue(std::string_view data) {
  while (!data.empty() && (data.front() == ' ' || data.front() == '\t' || data.front() == '\n' ||
                           data.front() == '\r')) {
    data.remove_prefix(1);
  }
  return data.starts_with("null");
}

using FamilyMembers = std::map<std::string, base::json::RawMessage>;

// The text under key, when it is one.
std::optional<std::string> familyText(const FamilyMembers& m, std::string_view key) {
  auto it = m.find(std::string(key));
  if (it == m.end() || !it->second.view().starts_with('"')) return std::nullopt;
  std::string text;
  if (base::json::Unmarshal(it->second.view(), text)) return std::nullopt;
  return text;
}

// null empties a value (true, no error); else the members of data's object, or the failure to
// read them (true with the error).
template <class V>
bool emptiedOrRead(std::string_view data, std::unique_ptr<V>& out, FamilyMembers& members,
                   base::error& err) {
  if (isNullValue(data)) {
    out.reset();
    return true;
  }
  err = base::json::Unmarshal(data, members);
  return err != nullptr;
}

template <class V>
base::error decodeTransformation(std::string_view data, std::unique_ptr<V>& out) {
  FamilyMembers members;
  if (base::error err; emptiedOrRead(data, out, members, err)) return err;
  if (!members.contains("transformation")) {
    return base::New("transformation should contain 'transformation' field");
  }
  auto name = familyText(members, "transformation");
  if (!name) return base::New("'transformation' field on transformation entry should be a string");
  const auto* kind = findKind(transformationTable<V>(), *name);
  if (!kind) return base::Errorf("unsupported transformation type: %s", *name);
  return kind->decode(data, out);
}

template <class V>
base::error decodeImage(std::string_view data, std::unique_ptr<V>& out) {
  FamilyMembers members;
  if (base::error err; emptiedOrRead(data, out, members, err)) return err;
  std::string type;
  if (members.contains("type")) {
    auto text = familyText(members, "type");
    if (!text) return base::New("'type' field on image should be a string");
    type = std::move(*text);
  } else if (members.contains("url")) {
    type = "URL";
  } else {
    return base::New("missing image type");
  }
  std::string lower = type;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  const auto* kind = findKind(imageTable<V>(), lower);
  if (!kind) return base::Errorf("invalid image type: %s", type);
  return kind->decode(data, out);
}

// Shapes carry no tag: the first of these keys that the object holds, whatever its value, names
// the kind.
constexpr std::array<FamilyEntry<ShapeValue>, 5> kShapeKeys = {{
    {"radius", &makeRecord<ShapeValue, CircleShapeType>},
    {"x", &makeRecord<ShapeValue, PointShapeType>},
    {"points", &makeRecord<ShapeValue, PolygonShapeType>},
    {"anchor", &makeRecord<ShapeValue, RectangleShapeType>},
    {"shapes", &makeRecord<ShapeValue, UnionShapeType>},
}};

base::error decodeShape(std::string_view data, std::unique_ptr<ShapeValue>& out) {
  FamilyMembers members;
  if (base::error err; emptiedOrRead(data, out, members, err)) return err;
  for (const auto& kind : kShapeKeys) {
    if (members.contains(std::string(kind.name))) return kind.decode(data, out);
  }
  return base::New("invalid shape type");
}

base::error decodeFamily(std::string_view data, std::unique_ptr<TransformationValue>& out) {
  return decodeTransformation(data, out);
}
base::error decodeFamily(std::string_view data, std::unique_ptr<TransformationPostValue>& out) {
  return decodeTransformation(data, out);
}
base::error decodeFamily(std::string_view data, std::unique_ptr<ImageValue>& out) {
  return decodeImage(data, out);
}
base::error decodeFamily(std::string_view data, std::unique_ptr<ImagePostValue>& out) {
  return decodeImage(data, out);
}
base::error decodeFamily(std::string_view data, std::unique_ptr<ShapeValue>& out) {
  return decodeShape(data, out);
}

template <class V, class List>
base::error decodeTransformationList(std::string_view data, const base::error& listErr, List& out) {
  std::vector<std::optional<base::json::Value::Object>> objects;
  if (auto err = base::json::Unmarshal(data, objects)) {
    return base::Errorf("%w: %s", listErr, err);
  }
  for (const auto& object : objects) {
    const base::json::Value* tag = nullptr;
    if (object) {
      auto it = object->find("transformation");
      if (it != object->end()) tag = &it->second;
    }
    if (!tag) {
      return base::Errorf("%w: transformation should contain 'transformation' field", listErr);
    }
    if (!tag->IsString()) {
      return base::Errorf("%w: 'transformation' field on transformation entry should be a string",
                          listErr);
    }
    // Written back from the generic value, so numbers pass through a double (100.0 reads as an
    // integer 100).
    auto text = base::json::Marshal(*object);
    if (text.err) return base::Errorf("%w: %s", listErr, text.err);
    const auto* kind = findKind(transformationTable<V>(), tag->AsString());
    if (!kind) {
      return base::Errorf("%w: unsupported transformation type: %s", listErr, tag->AsString());
    }
    typename List::value_type entry;
    if (auto err = kind->decode(text.value, family_detail::Access::of(entry))) {
      return base::Errorf("%w: %s", listErr, err);
    }
    out.push_back(std::move(entry));
  }
  return nullptr;
}

}  // namespace

bool family_detail::knownTransformation(std::string_view name, bool post) {
  return post ? findKind(kTransformationTypesPost, name) != nullptr
              : findKind(kTransformationTypes, name) != nullptr;
}

namespace transformation_detail {

base::error decodeList(std::string_view data, std::vector<TransformationType>& out) {
  return decodeTransformationList<TransformationValue>(data, ErrUnmarshalTransformationList, out);
}

base::error decodeList(std::string_view data, std::vector<TransformationTypePost>& out) {
  return decodeTransformationList<TransformationPostValue>(
      data, ErrUnmarshalPostBreakpointTransformationList, out);
}

}  // namespace transformation_detail

namespace family_detail {

template <class V>
template <MemberOf<V> R>
OneOf<V>::OneOf(R r) : v_(std::make_unique<V>(std::in_place_type<R>, std::move(r))) {}
template <class V>
OneOf<V>::OneOf() noexcept = default;
template <class V>
OneOf<V>::OneOf(const OneOf& o) : v_(o.v_ ? std::make_unique<V>(*o.v_) : nullptr) {}
template <class V>
OneOf<V>::OneOf(OneOf&& o) noexcept = default;
template <class V>
OneOf<V>& OneOf<V>::operator=(const OneOf& o) {
  if (this != &o) v_ = o.v_ ? std::make_unique<V>(*o.v_) : nullptr;
  return *this;
}
template <class V>
OneOf<V>& OneOf<V>::operator=(OneOf&& o) noexcept = default;
template <class V>
OneOf<V>::~OneOf() = default;
template <class V>
void OneOf<V>::reset() noexcept {
  v_.reset();
}

template <class V>
template <MemberOf<V> R>
const R* OneOf<V>::As() const {
  return v_ ? std::get_if<R>(&v_->base()) : nullptr;
}
template <class V>
template <MemberOf<V> R>
R* OneOf<V>::As() {
  return v_ ? std::get_if<R>(&v_->base()) : nullptr;
}

template <class V>
base::Result<std::string> OneOf<V>::MarshalJSON() const {
  if (!v_) return {"null", nullptr};
  return std::visit([](const auto& r) { return base::json::Marshal(r); }, v_->base());
}

template <class V>
base::error OneOf<V>::UnmarshalJSON(std::string_view data) {
  return decodeFamily(data, v_);
}

template <class V>
base::error OneOf<V>::Validate() const {
  if (!v_) return nullptr;
  return std::visit([](const auto& r) { return r.Validate(); }, v_->base());
}

template <class V>
bool OneOf<V>::operator==(const OneOf& o) const {
  if (!v_ || !o.v_) return !v_ && !o.v_;
  return v_->base() == o.v_->base();
}

template class OneOf<TransformationValue>;
template class OneOf<TransformationPostValue>;
template class OneOf<ImageValue>;
template class OneOf<ImagePostValue>;
template class OneOf<ShapeValue>;

// Each member's constructor and access.
#define IMAGING_MEMBER(V, T)              \
  template OneOf<V>::OneOf(T);            \
  template const T* OneOf<V>::As() const; \
  template T* OneOf<V>::As();
#define IMAGING_T(T) IMAGING_MEMBER(TransformationValue, T)
IMAGING_TRANSFORMATION_TYPES(IMAGING_T)
#undef IMAGING_T
#define IMAGING_TP(T) IMAGING_MEMBER(TransformationPostValue, T)
IMAGING_TRANSFORMATION_POST_TYPES(IMAGING_TP)
#undef IMAGING_TP
#define IMAGING_I(T) IMAGING_MEMBER(ImageValue, T)
IMAGING_IMAGE_TYPES(IMAGING_I)
#undef IMAGING_I
#define IMAGING_IP(T) IMAGING_MEMBER(ImagePostValue, T)
IMAGING_IMAGE_POST_TYPES(IMAGING_IP)
#undef IMAGING_IP
#define IMAGING_S(T) IMAGING_MEMBER(ShapeValue, T)
IMAGING_SHAPE_TYPES(IMAGING_S)
#undef IMAGING_S
#undef IMAGING_MEMBER

}  // namespace family_detail

}  // namespace imaging
