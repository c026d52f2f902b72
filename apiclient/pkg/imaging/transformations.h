// The two transformation lists of an image policy. Each entry's kind is told by its
// "transformation" name, which must be one of its list's family; the entries themselves are
// kept as the JSON they arrived as, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace imaging {

namespace transformation_detail {
base::error decodeList(std::string_view data, bool post, std::vector<base::json::RawMessage>& out);
}  // namespace transformation_detail

template <bool Post>
struct TransformationList : std::vector<base::json::RawMessage> {
  base::Result<std::string> MarshalJSON() const {
    return base::json::Marshal(static_cast<const std::vector<base::json::RawMessage>&>(*this));
  }
  base::error UnmarshalJSON(std::string_view data) {
    return transformation_detail::decodeList(data, Post, *this);
  }
};

// Entries of the `TransformationType` family (32 names).
using Transformations = TransformationList<false>;
// Entries of the `TransformationTypePost` family (18 names).
using PostBreakpointTransformations = TransformationList<true>;

}  // namespace imaging
