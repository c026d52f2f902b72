// Declarations as the host sees them, converted the way the Go SDK converts them: lists and
// sets of nested resources become blocks (unless computed only or in attribute mode), all
// else attributes; "id" and a "timeouts" block are added to resources.
#include <algorithm>

#include "sdk/schema/internal.h"

namespace sdk::schema::detail {

namespace {

tfprotov5::Attribute StringAttribute(std::string name, bool optional) {
  tfprotov5::Attribute a;
  a.name = std::move(name);
  a.type = "\"string\"";
  a.optional = optional;
  return a;
}

tfprotov5::Attribute ConvertAttribute(const ResourceInfo& info, const std::string& name,
                                      const Schema& s) {
  tfprotov5::Attribute a;
  a.name = name;
  a.type = info.TypeOf(s).ToJSON();
  a.description = s.Description;
  a.description_kind = tfprotov5::StringKind::kPlain;
  bool required = s.Required;
  bool optional = s.Optional;
  // A required attribute with a default function is optional when the function gives a value
  // (or fails: validation then reports the failure).
  if (required && s.DefaultFunc) {
    auto [v, err] = s.DefaultFunc();
    if (err || !v.IsNil()) {
      required = false;
      optional = true;
    }
  }
  a.required = required;
  a.optional = optional;
  // An attribute with a default is declared computed as well, so that planning the default
  // for an unset attribute is a valid plan for the host.
  a.computed = s.Computed || (optional && (!s.Default.IsNil() || s.DefaultFunc));
  a.sensitive = s.Sensitive;
  a.deprecated = !s.Deprecated.empty();
  return a;
}

tfprotov5::Block Convert(const ResourceInfo& info, const Resource& r, bool top) {
  tfprotov5::Block b;
  b.description = r.Description;
  b.description_kind = tfprotov5::StringKind::kPlain;
  b.deprecated = !r.DeprecationMessage.empty();
  for (const auto& [name, s] : r.Schema) {
    if (IsBlock(s)) {
      tfprotov5::NestedBlock nb;
      nb.type_name = name;
      nb.block = Convert(info, *s.Elem.resource(), false);
      // A block is described by the attribute that declares it, as the Go SDK sends it.
      nb.block.description = s.Description;
      nb.block.deprecated = !s.Deprecated.empty();
      nb.nesting = s.Type == TypeList ? tfprotov5::NestedBlock::NestingMode::kList
                                      : tfprotov5::NestedBlock::NestingMode::kSet;
      int64_t min = s.MinItems;
      int64_t max = s.MaxItems;
      // The host has no required blocks: a required one needs at least one item. Optional
      // blocks never enforced MinItems, and computed-only ones have no limits.
      if (s.Required && min == 0) min = 1;
      if (s.Optional && min > 0) min = 0;
      if (s.Computed && !s.Optional) {
        min = 0;
        max = 0;
      }
      nb.min_items = min;
      nb.max_items = max;
      b.block_types.push_back(std::move(nb));
    } else {
      b.attributes.push_back(ConvertAttribute(info, name, s));
    }
  }
  if (top && info.adds_id) {
    tfprotov5::Attribute id = StringAttribute("id", true);
    id.computed = true;
    b.attributes.push_back(std::move(id));
  }
  if (top && info.adds_timeouts) {
    tfprotov5::NestedBlock nb;
    nb.type_name = std::string(TimeoutsConfigKey);
    nb.nesting = tfprotov5::NestedBlock::NestingMode::kSingle;
    for (const auto& [name, t] : info.timeouts_type.Attributes()) {
      nb.block.attributes.push_back(StringAttribute(name, true));
    }
    b.block_types.push_back(std::move(nb));
  }
  std::sort(b.attributes.begin(), b.attributes.end(),
            [](const auto& x, const auto& y) { return x.name < y.name; });
  std::sort(b.block_types.begin(), b.block_types.end(),
            [](const auto& x, const auto& y) { return x.type_name < y.type_name; });
  return b;
}

}  // namespace

tfprotov5::Block CoreBlock(const ResourceInfo& info) {
  return Convert(info, *info.resource, info.top_level);
}

}  // namespace sdk::schema::detail
