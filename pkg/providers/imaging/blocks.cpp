/*
 * Expands a block of the constant table into the map of schemas that the data sources use. Two
 * methods call each other for this: attributes turns each table row into one or two entries, and
 * element wraps the attributes of a nested block in a shared resource, one level lower. Every call
 * of blockAttributes works with its own Expander, whose memo and validator slots fill up as the
 * walk goes on. Nothing is therefore shared between two calls.
 */
#include "pkg/providers/imaging/blocks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "pkg/providers/imaging/blocks_validators.h"
#include "sdk/validation/validation.h"

namespace providers::imaging {
namespace {

using sdk::schema::Elem;
using sdk::schema::Resource;
using sdk::schema::Schema;
using sdk::schema::SchemaValidateDiagFunc;

// One expansion: elements that come out alike (the same block at a depth that makes no
// difference) are built once and shared, and so are the validators.
class Expander {
 public:
  // Only dispatch blocks stop at depth 0; other blocks are expanded at any depth, even a negative
  // one. A cycle of blocks in the table must therefore pass through a dispatch block, or the
  // recursion would not end.
  std::map<std::string, Schema> attributes(Block b, int depth) {
    const BlockDef& def = blockDef(b);
    std::map<std::string, Schema> out;
    if (def.dispatch && depth < 1) return out;
    for (const BlockAttr& a : def.attrs) {
      switch (a.kind) {
        case AttrKind::Text:
          out.emplace(a.name, text(a.required, a.description, validator(def, a)));
          // The twin is optional even where the attribute itself is required, and it has no check,
          // because it holds the name of a variable and not a value.
          if (a.twin) out.emplace(std::string(a.name) + "_var", text(false, a.description, {}));
          break;
        case AttrKind::TextList:
        case AttrKind::IntList:
          // Lists of plain values get no validator: a `check` set on such a row has no effect.
          out.emplace(a.name,
                      Schema{.Type = sdk::schema::TypeList,
                             .Required = a.required,
                             .Optional = !a.required,
                             .Description = std::string(a.description),
                             .Elem = Elem(a.kind == AttrKind::IntList ? sdk::schema::TypeInt
                                                                      : sdk::schema::TypeString)});
          break;
        case AttrKind::Blocks:
          // childOf chooses the element, so the post-breakpoint blocks keep to their own kind all
          // the way down. A MaxItems of 0 sets no limit.
          out.emplace(a.name, Schema{.Type = sdk::schema::TypeList,
                                     .Required = a.required,
                                     .Optional = !a.required,
                                     .Description = std::string(a.description),
                                     .Elem = Elem(element(childOf(def, a), depth - 1)),
                                     .MaxItems = a.single ? 1 : 0});
          break;
      }
    }
    return out;
  }

 private:
  static Schema text(bool required, std::string_view description, SchemaValidateDiagFunc check) {
    return Schema{.Type = sdk::schema::TypeString,
                  .Required = required,
                  .Optional = !required,
                  .Description = std::string(description),
                  .ValidateDiagFunc = std::move(check)};
  }

  // Whether a block's attributes change with the depth: a dispatch element does, and so does
  // every block that holds one.
  bool dependsOnDepth(Block b) {
    // The reference stays valid across the recursive call below because the array has a fixed
    // size.
    auto& known = depends_[static_cast<size_t>(b)];
    if (known) return *known;
    const BlockDef& def = blockDef(b);
    // A dispatch block is settled without a look at its children, which is what ends this walk on
    // blocks that contain themselves.
    bool depends = def.dispatch;
    for (const BlockAttr& a : def.attrs) {
      if (!depends && a.kind == AttrKind::Blocks) depends = dependsOnDepth(childOf(def, a));
    }
    known = depends;
    return depends;
  }

  // A block without a dispatch element below it has key 0 at every depth, so depths 5 and 3 share
  // one resource. Any other block is kept per depth, with 0 and -2 both under key 0.
  std::shared_ptr<const Resource> element(Block b, int depth) {
    // Below 1 every dispatch element is empty, so all lower depths give one block.
    int key = dependsOnDepth(b) ? std::max(depth, 0) : 0;
    auto it = memo_.find({b, key});
    if (it != memo_.end()) return it->second;
    auto r = std::make_shared<Resource>();
    // Nested elements enter the memo during this call; the block itself follows only once it is
    // complete.
    r->Schema = attributes(b, depth);
    std::shared_ptr<const Resource> built = std::move(r);
    memo_.emplace(std::pair{b, key}, built);
    return built;
  }

  SchemaValidateDiagFunc validator(const BlockDef& owner, const BlockAttr& a) {
    // Makes a validator at its first use and hands out copies of the slot afterwards.
    auto shared = [](SchemaValidateDiagFunc& slot, auto make) {
      if (!slot) slot = make();
      return slot;
    };
    switch (a.check) {
      case Check::None:
        return {};
      case Check::Int:
        return shared(int_, validateIsTypeInt);
      case Check::Float:
        return shared(float_, validateIsTypeFloat);
      case Check::Bool:
        return shared(bool_, validateIsTypeBool);
      case Check::Gravity:
        // The owner decides here, so a row shared by a main block and its post twin gets the right
        // gravity check in each.
        if (owner.post) return shared(gravityPost_, validateGravityPost);
        return shared(gravity_, validateGravity);
      case Check::GravityPost:
        return shared(gravityPost_, validateGravityPost);
      case Check::RolloutDuration:
        return shared(rollout_, [] { return stringAsIntBetween(3600, 604800); });
      case Check::Percent:
        return shared(percent_, [] { return stringAsIntBetween(1, 100); });
      case Check::OneOf: {
        // The key is the address of the value list, not its content: rows that name the same array
        // share a validator, while equal lists in two arrays get one each. Two spans that start at
        // the same element must also have the same length, as the first one seen fills the slot.
        auto& slot = oneOf_[a.values.data()];
        if (!slot) {
          slot = sdk::validation::ToDiagFunc(sdk::validation::StringInSlice(
              std::vector<std::string>(a.values.begin(), a.values.end()), false));
        }
        return slot;
      }
    }
    return {};
  }

  // The resources are const because one of them can hang below several parents.
  std::map<std::pair<Block, int>, std::shared_ptr<const Resource>> memo_;
  // Count is the last enumerator, so every block has a slot; an empty one means not yet worked
  // out.
  std::optional<bool> depends_[static_cast<size_t>(Block::Count)];
  SchemaValidateDiagFunc int_, float_, bool_, gravity_, gravityPost_, rollout_, percent_;
  std::map<const std::string_view*, SchemaValidateDiagFunc> oneOf_;
};

}  // namespace

std::map<std::string, Schema> blockAttributes(Block b, int depth) {
  return Expander().attributes(b, depth);
}

std::map<std::string, Schema> PolicyOutputImage(int depth) {
  return blockAttributes(Block::PolicyImage, depth);
}

std::map<std::string, Schema> PolicyOutputVideo(int depth) {
  return blockAttributes(Block::PolicyVideo, depth);
}

}  // namespace providers::imaging
