// Paths into a value (attribute name, element key, element index), as the protocol's
// attribute paths carry them, with a text form for diagnostics.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::values {

class PathStep {
 public:
  enum class Kind : uint8_t { Attribute, ElementKey, ElementIndex };

  static PathStep Attribute(std::string name) {
    return PathStep(Kind::Attribute, std::move(name), 0);
  }
  static PathStep ElementKey(std::string key) {
    return PathStep(Kind::ElementKey, std::move(key), 0);
  }
  static PathStep ElementIndex(int64_t index) { return PathStep(Kind::ElementIndex, {}, index); }

  Kind kind() const { return kind_; }
  // The attribute name or the element key.
  const std::string& name() const { return name_; }
  int64_t index() const { return index_; }

  bool operator==(const PathStep& other) const = default;
  bool operator<(const PathStep& other) const;

 private:
  PathStep(Kind kind, std::string name, int64_t index)
      : kind_(kind), name_(std::move(name)), index_(index) {}
  Kind kind_;
  std::string name_;
  int64_t index_;
};

class Path {
 public:
  Path() = default;
  explicit Path(std::vector<PathStep> steps) : steps_(std::move(steps)) {}

  // A copy of this path with one more step.
  Path Attr(std::string_view name) const;
  Path Key(std::string_view key) const;
  Path Index(int64_t index) const;
  // Appends in place.
  Path& Push(PathStep step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  void Pop() {
    if (!steps_.empty()) steps_.pop_back();
  }

  const std::vector<PathStep>& steps() const { return steps_; }
  size_t size() const { return steps_.size(); }
  bool empty() const { return steps_.empty(); }
  // Path without its last step (empty stays empty).
  Path Parent() const;
  // True when `prefix` is this path or an ancestor of it.
  bool HasPrefix(const Path& prefix) const;

  // a.b[0]["key"]; the empty path is "".
  std::string String() const;

  bool operator==(const Path& other) const = default;
  bool operator<(const Path& other) const { return steps_ < other.steps_; }

 private:
  std::vector<PathStep> steps_;
};

}  // namespace sdk::values
