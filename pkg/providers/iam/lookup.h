// The frame of the read-only list types: one client call, one computed attribute, the type name
// as identifier.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pkg/providers/iam/provider.h"

namespace providers::iam {

struct LookupSource {
  std::string_view type;       // also the identifier
  std::string_view function;   // the logger's "IAM" value
  std::string_view fetching;   // debug entry
  std::string_view getFailed;  // error entry of a failed call
  std::string_view attribute;  // the one computed attribute
  std::string_view setFailed;  // error entry of a failed store
  // The attribute's value from the client, or the client's error.
  base::Result<sdk::schema::Any> (*fetch)(api::IAM& client, const base::Context& ctx,
                                          sdk::schema::ResourceData* d);
};

sdk::schema::Schema computedText(std::string description);

// The data source of a row: the row must outlive it (rows are constants).
std::shared_ptr<sdk::schema::Resource> lookupSource(const LookupSource& s,
                                                    std::string_view description,
                                                    sdk::schema::Schema schema);

}  // namespace providers::iam
