// The two policy data sources: a `policy` block tree rendered as policy JSON, identified by the
// text's SHA-1. They are rows of one frame; the block tree is built on the type's first use.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/errors/errors.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::imaging {

struct PolicyDataSource {
  std::string_view policyDescription;  // of the `policy` block
  std::string_view function;           // the read's name in its log entries
  std::string_view creating;           // its debug line
  std::map<std::string, sdk::schema::Schema> (*policyBlock)(int depth);
  // The rendered JSON of the `policy` block list, or the writer's failure.
  base::Result<std::string> (*render)(sdk::schema::ResourceData* d);
};

std::shared_ptr<sdk::schema::Resource> policyDataSource(const PolicyDataSource& row);

// The hex SHA-1 of the text.
base::Result<std::string> getPolicyJSONHashID(std::string_view json);

std::shared_ptr<sdk::schema::Resource> dataImagingPolicyImage();
std::shared_ptr<sdk::schema::Resource> dataImagingPolicyVideo();

}  // namespace providers::imaging
