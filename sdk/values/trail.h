// The path to where a codec is, kept as cheap views while it works and turned into text
// only for an error. Not part of the package's interface.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/errors/errors.h"
#include "sdk/values/path.h"

namespace sdk::values::detail {

class Trail {
 public:
  void Attr(std::string_view name) { steps_.push_back({PathStep::Kind::Attribute, name, 0}); }
  void Key(std::string_view key) { steps_.push_back({PathStep::Kind::ElementKey, key, 0}); }
  void Index(int64_t i) { steps_.push_back({PathStep::Kind::ElementIndex, {}, i}); }
  void Pop() { steps_.pop_back(); }

  Path ToPath() const {
    Path p;
    for (const auto& s : steps_) {
      switch (s.kind) {
        case PathStep::Kind::Attribute:
          p.Push(PathStep::Attribute(std::string(s.name)));
          break;
        case PathStep::Kind::ElementKey:
          p.Push(PathStep::ElementKey(std::string(s.name)));
          break;
        case PathStep::Kind::ElementIndex:
          p.Push(PathStep::ElementIndex(s.index));
          break;
      }
    }
    return p;
  }

  // "<path>: <what>", or just what at the root.
  base::error Fail(std::string_view what) const {
    std::string text = ToPath().String();
    if (!text.empty()) text += ": ";
    text += what;
    return base::New(std::move(text));
  }

 private:
  struct Step {
    PathStep::Kind kind;
    std::string_view name;
    int64_t index;
  };
  std::vector<Step> steps_;
};

}  // namespace sdk::values::detail
