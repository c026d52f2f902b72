// The image policy writer: a data source's `policy` block tree as the policy record to render.
// Dispatch elements are read by the member order of the block table, so the schema and the
// writer test the same blocks in the same order.
#pragma once

#include <optional>
#include <string_view>

#include "apiclient/pkg/imaging/policies.h"
#include "apiclient/pkg/imaging/transformations.h"
#include "base/errors/errors.h"
#include "pkg/providers/imaging/imagewriter_readers.h"

namespace providers::imaging::imagewriter {

// The record of the block list at key (every field absent when it is not set), or
// ErrUnsupportedType when a nested dispatch block names none of its kinds.
base::Result<::imaging::PolicyInputImage> PolicyImageToTavrix(Data d, std::string_view key);

std::optional<::imaging::OutputImage> getOutputImage(Data d, std::string_view key);

// The dispatchers: nothing when the key is not set, else the one record named by the first set
// member block of the element (the key's first element when the key names a list).
base::Result<::imaging::TransformationType> getTransformationType(Data d, std::string_view key);
base::Result<::imaging::TransformationTypePost> getTransformationTypePost(Data d,
                                                                          std::string_view key);
base::Result<::imaging::ImageType> getImageType(Data d, std::string_view key);
base::Result<::imaging::ImageTypePost> getImageTypePost(Data d, std::string_view key);
base::Result<::imaging::ShapeType> getShapeType(Data d, std::string_view key);

// Every element of the list at key in order, an element that names nothing as an empty member.
base::Result<::imaging::Transformations> getTransformations(Data d, std::string_view key);
base::Result<::imaging::PostBreakpointTransformations> getPostBreakpointTransformations(
    Data d, std::string_view key);

}  // namespace providers::imaging::imagewriter
