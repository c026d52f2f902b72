/*
 * Builds, orders and prints value paths; the functions that extend or shorten a path work on a
 * copy, so the original keeps its steps.
 */
#include "sdk/values/path.h"

#include "sdk/values/json_text.h"

namespace sdk::values {

// Steps of different kinds sort by kind alone. Within a kind only the field in use is compared,
// the index for indexes and the name for the other two.
bool PathStep::operator<(const PathStep& other) const {
  if (kind_ != other.kind_) return kind_ < other.kind_;
  if (kind_ == Kind::ElementIndex) return index_ < other.index_;
  return name_ < other.name_;
}

Path Path::Attr(std::string_view name) const {
  Path p = *this;
  p.steps_.push_back(PathStep::Attribute(std::string(name)));
  return p;
}

Path Path::Key(std::string_view key) const {
  Path p = *this;
  p.steps_.push_back(PathStep::ElementKey(std::string(key)));
  return p;
}

Path Path::Index(int64_t index) const {
  Path p = *this;
  p.steps_.push_back(PathStep::ElementIndex(index));
  return p;
}

Path Path::Parent() const {
  Path p = *this;
  p.Pop();
  return p;
}

bool Path::HasPrefix(const Path& prefix) const {
  // This check also keeps the loop below from reading past the end of steps_.
  if (prefix.steps_.size() > steps_.size()) return false;
  for (size_t i = 0; i < prefix.steps_.size(); ++i) {
    if (!(steps_[i] == prefix.steps_[i])) return false;
  }
  return true;
}

std::string Path::String() const {
  std::string out;
  for (const auto& step : steps_) {
    switch (step.kind()) {
      case PathStep::Kind::Attribute:
        // The dot only separates, so a leading attribute has none: rules, [0], name gives
        // rules[0].name.
        if (!out.empty()) out.push_back('.');
        out += step.name();
        break;
      case PathStep::Kind::ElementKey:
        out.push_back('[');
        // Quoting keeps a key with dots or brackets apart from real steps.
        detail::AppendQuoted(out, step.name());
        out.push_back(']');
        break;
      case PathStep::Kind::ElementIndex:
        out.push_back('[');
        out += std::to_string(step.index());
        out.push_back(']');
        break;
    }
  }
  return out;
}

}  // namespace sdk::values
