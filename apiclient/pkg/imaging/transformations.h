// The closed families of the image policy model and the two transformation lists. A family value
// holds one record of its family, or none; it is built from any member record:
//
//   imaging::Transformations list{
//     imaging::Blur{.Sigma = {{.Value = 2}}, .Transformation = "Blur"},
//     imaging::Crop{.Height = {{.Value = 1}}, .Transformation = "Crop", .Width = {{.Name = "w"}}}};
//
// Its JSON is that of the record it holds (null when empty); reading picks the record by the
// JSON's own kind marker ("transformation" for transformations, "type" or "url" for images,
// the keys for shapes).
// The member records are declared in leaves.h, nested.h and shapes.h; families.h gives the
// variant that a value holds, for visiting it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

// The members of each family, in the order of their variant.
#define IMAGING_TRANSFORMATION_TYPES(X) \
  X(Append)                             \
  X(AspectCrop)                         \
  X(BackgroundColor)                    \
  X(Blur)                               \
  X(ChromaKey)                          \
  X(Composite)                          \
  X(Compound)                           \
  X(Contrast)                           \
  X(Crop)                               \
  X(FaceCrop)                           \
  X(FeatureCrop)                        \
  X(FitAndFill)                         \
  X(Goop)                               \
  X(Grayscale)                          \
  X(HSL)                                \
  X(HSV)                                \
  X(IfDimension)                        \
  X(IfOrientation)                      \
  X(MaxColors)                          \
  X(Mirror)                             \
  X(MonoHue)                            \
  X(Opacity)                            \
  X(PxQuery)                            \
  X(RegionOfInterestCrop)               \
  X(RelativeCrop)                       \
  X(RemoveColor)                        \
  X(Resize)                             \
  X(Rotate)                             \
  X(Scale)                              \
  X(Shear)                              \
  X(Trim)                               \
  X(UnsharpMask)
#define IMAGING_TRANSFORMATION_POST_TYPES(X) \
  X(BackgroundColor)                         \
  X(Blur)                                    \
  X(ChromaKey)                               \
  X(CompositePost)                           \
  X(CompoundPost)                            \
  X(Contrast)                                \
  X(Goop)                                    \
  X(Grayscale)                               \
  X(HSL)                                     \
  X(HSV)                                     \
  X(IfDimensionPost)                         \
  X(IfOrientationPost)                       \
  X(MaxColors)                               \
  X(Mirror)                                  \
  X(MonoHue)                                 \
  X(Opacity)                                 \
  X(RemoveColor)                             \
  X(UnsharpMask)
#define IMAGING_IMAGE_TYPES(X) X(BoxImageType) X(CircleImageType) X(TextImageType) X(URLImageType)
#define IMAGING_IMAGE_POST_TYPES(X) \
  X(BoxImageTypePost) X(CircleImageTypePost) X(TextImageTypePost) X(URLImageTypePost)
#define IMAGING_SHAPE_TYPES(X) \
  X(CircleShapeType) X(PointShapeType) X(PolygonShapeType) X(RectangleShapeType) X(UnionShapeType)

namespace imaging {

#define IMAGING_DECLARE(T) struct T;
IMAGING_TRANSFORMATION_TYPES(IMAGING_DECLARE)
IMAGING_TRANSFORMATION_POST_TYPES(IMAGING_DECLARE)
IMAGING_IMAGE_TYPES(IMAGING_DECLARE)
IMAGING_IMAGE_POST_TYPES(IMAGING_DECLARE)
IMAGING_SHAPE_TYPES(IMAGING_DECLARE)
#undef IMAGING_DECLARE

// The variants that family values hold (families.h).
struct TransformationValue;
struct TransformationPostValue;
struct ImageValue;
struct ImagePostValue;
struct ShapeValue;

namespace family_detail {

// Which records a family's variant admits.
template <class V, class R>
inline constexpr bool kMember = false;
#define IMAGING_MEMBER_OF(V, T) \
  template <>                   \
  inline constexpr bool kMember<V, T> = true;
#define IMAGING_TRANSFORMATION_MEMBER(T) IMAGING_MEMBER_OF(TransformationValue, T)
#define IMAGING_TRANSFORMATION_POST_MEMBER(T) IMAGING_MEMBER_OF(TransformationPostValue, T)
#define IMAGING_IMAGE_MEMBER(T) IMAGING_MEMBER_OF(ImageValue, T)
#define IMAGING_IMAGE_POST_MEMBER(T) IMAGING_MEMBER_OF(ImagePostValue, T)
#define IMAGING_SHAPE_MEMBER(T) IMAGING_MEMBER_OF(ShapeValue, T)
IMAGING_TRANSFORMATION_TYPES(IMAGING_TRANSFORMATION_MEMBER)
IMAGING_TRANSFORMATION_POST_TYPES(IMAGING_TRANSFORMATION_POST_MEMBER)
IMAGING_IMAGE_TYPES(IMAGING_IMAGE_MEMBER)
IMAGING_IMAGE_POST_TYPES(IMAGING_IMAGE_POST_MEMBER)
IMAGING_SHAPE_TYPES(IMAGING_SHAPE_MEMBER)
#undef IMAGING_SHAPE_MEMBER
#undef IMAGING_IMAGE_POST_MEMBER
#undef IMAGING_IMAGE_MEMBER
#undef IMAGING_TRANSFORMATION_POST_MEMBER
#undef IMAGING_TRANSFORMATION_MEMBER
#undef IMAGING_MEMBER_OF

template <class R, class V>
concept MemberOf = kMember<V, R>;

// Whether name is the exact "transformation" name of a kind of the pre- or post-breakpoint
// family.
bool knownTransformation(std::string_view name, bool post);

// The decoders' access to a value's variant (transformations.cpp).
struct Access;

// A family value: one record of the family's variant V, or none. Value semantics over a
// heap-held variant (the records nest inside each other, so it cannot be held in place); the
// members are instantiated for each family in transformations.cpp.
template <class V>
class OneOf {
 public:
  OneOf() noexcept;
  template <MemberOf<V> R>
  OneOf(R r);  // NOLINT(google-explicit-constructor)
  OneOf(const OneOf& o);
  OneOf(OneOf&& o) noexcept;
  OneOf& operator=(const OneOf& o);
  OneOf& operator=(OneOf&& o) noexcept;
  ~OneOf();

  bool present() const { return v_ != nullptr; }
  // The omitempty test: no record.
  bool empty() const { return v_ == nullptr; }
  void reset() noexcept;

  // The record when it is of kind R, else null.
  template <MemberOf<V> R>
  const R* As() const;
  template <MemberOf<V> R>
  R* As();
  // The variant held, or null (complete in families.h).
  const V* get() const { return v_.get(); }
  V* get() { return v_.get(); }

  // The record's JSON; null when empty.
  base::Result<std::string> MarshalJSON() const;
  // Picks the record by the object's own kind marker; null empties the value. On failure the
  // value is left as it was.
  base::error UnmarshalJSON(std::string_view data);
  // The held record's check; an empty value passes.
  base::error Validate() const;

  // Both empty, or records of the same kind with equal fields.
  bool operator==(const OneOf& o) const;

 private:
  friend struct Access;
  std::unique_ptr<V> v_;
};

}  // namespace family_detail

// One record of the `TransformationType` family (32 kinds), or none; read by the object's
// exact "transformation" name.
class TransformationType : public family_detail::OneOf<TransformationValue> {
 public:
  using OneOf::OneOf;
};

// One record of the `TransformationTypePost` family (18 kinds), or none.
class TransformationTypePost : public family_detail::OneOf<TransformationPostValue> {
 public:
  using OneOf::OneOf;
};

// One record of the `ImageType` family, or none; read by the object's "type" in lower case,
// else "url" for a URL image.
class ImageType : public family_detail::OneOf<ImageValue> {
 public:
  using OneOf::OneOf;
};

// One record of the `ImageTypePost` family, or none.
class ImageTypePost : public family_detail::OneOf<ImagePostValue> {
 public:
  using OneOf::OneOf;
};

// One shape of any kind, or none. Reading picks the kind by the first of "radius", "x",
// "points", "anchor", "shapes" that the object holds, members of a union alike.
class ShapeType : public family_detail::OneOf<ShapeValue> {
 public:
  using OneOf::OneOf;
};

namespace transformation_detail {
base::error decodeList(std::string_view data, std::vector<TransformationType>& out);
base::error decodeList(std::string_view data, std::vector<TransformationTypePost>& out);
}  // namespace transformation_detail

// An ordered list of one transformation family; written as an array of its records (an empty
// element as null). Reading fails on an entry without a text "transformation" naming one of
// the family's kinds; the entries before a failing one stay.
template <class T>
struct TransformationList : std::vector<T> {
  using std::vector<T>::vector;
  base::error UnmarshalJSON(std::string_view data) {
    return transformation_detail::decodeList(data, *this);
  }
};

using Transformations = TransformationList<TransformationType>;
using PostBreakpointTransformations = TransformationList<TransformationTypePost>;

}  // namespace imaging
