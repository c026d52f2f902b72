// The variants that the family values hold, for code that visits a value's record:
//
//   if (const auto* v = t.get()) std::visit([](const auto& record) { ... }, v->base());
#pragma once

#include <variant>

#include "apiclient/pkg/imaging/leaves.h"
#include "apiclient/pkg/imaging/nested.h"
#include "apiclient/pkg/imaging/shapes.h"
#include "apiclient/pkg/imaging/transformations.h"

namespace imaging {

namespace family_detail {
template <class, class... Ts>
using VariantOf = std::variant<Ts...>;
}  // namespace family_detail

#define IMAGING_NEXT(T) , T
#define IMAGING_VARIANT(Name, LIST)                                 \
  struct Name : family_detail::VariantOf<void LIST(IMAGING_NEXT)> { \
    using variant::variant;                                         \
    const variant& base() const { return *this; }                   \
    variant& base() { return *this; }                               \
  };
IMAGING_VARIANT(TransformationValue, IMAGING_TRANSFORMATION_TYPES)
IMAGING_VARIANT(TransformationPostValue, IMAGING_TRANSFORMATION_POST_TYPES)
IMAGING_VARIANT(ImageValue, IMAGING_IMAGE_TYPES)
IMAGING_VARIANT(ImagePostValue, IMAGING_IMAGE_POST_TYPES)
IMAGING_VARIANT(ShapeValue, IMAGING_SHAPE_TYPES)
#undef IMAGING_VARIANT
#undef IMAGING_NEXT

}  // namespace imaging
