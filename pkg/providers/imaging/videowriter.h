// The video policy writer: a data source's `policy` block as the policy record to render.
#pragma once

#include <string_view>

#include "apiclient/pkg/imaging/policies.h"
#include "pkg/providers/imaging/imagewriter_readers.h"

namespace providers::imaging::videowriter {

// The record of the block list at key (every field absent when it is not set). The video tree
// has no dispatch blocks, so this never fails.
::imaging::PolicyInputVideo PolicyVideoToTavrix(imagewriter::Data d, std::string_view key);

std::optional<::imaging::OutputVideo> getOutputVideo(imagewriter::Data d, std::string_view key);

}  // namespace providers::imaging::videowriter
