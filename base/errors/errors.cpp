/*
 * Builds error objects of three private kinds, a plain text, a text with causes and a joined list,
 * and searches them. Objects do not change once made and are shared by pointer, so one cause can
 * sit under several errors.
 */
#include "base/errors/errors.h"

namespace base {
namespace {

class textError final : public ErrorValue {
 public:
  explicit textError(std::string text) : text_(std::move(text)) {}
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

class wrapError final : public ErrorValue {
 public:
  wrapError(std::string text, std::vector<error> causes)
      : text_(std::move(text)), causes_(std::move(causes)) {}
  std::string Text() const override { return text_; }
  std::vector<error> Unwrap() const override { return causes_; }

 private:
  std::string text_;
  std::vector<error> causes_;
};

class joinError final : public ErrorValue {
 public:
  explicit joinError(std::vector<error> errs) : errs_(std::move(errs)) {}
  std::string Text() const override {
    // Entries are dereferenced without a check, which holds because Join removes nulls before it
    // builds this object.
    std::string out;
    for (size_t i = 0; i < errs_.size(); ++i) {
      if (i) out += '\n';
      out += errs_[i]->Text();
    }
    return out;
  }
  std::vector<error> Unwrap() const override { return errs_; }

 private:
  std::vector<error> errs_;
};

bool isImpl(const error& err, const error& target, int depth) {
  // The search is depth first, an error before its causes. The cap bounds the recursion: levels 0
  // to 100 are looked at, and anything wrapped deeper counts as not found.
  if (!err || depth > 100) return false;
  if (err == target) return true;
  if (err->Matches(target)) return true;
  for (const auto& inner : err->Unwrap()) {
    if (isImpl(inner, target, depth + 1)) return true;
  }
  return false;
}

}  // namespace

error New(std::string text) { return std::make_shared<textError>(std::move(text)); }

error Wrap(std::string text, error cause) {
  std::vector<error> causes;
  // A null cause is left out, but the result is still an error, unlike Join of nothing but nulls.
  if (cause) causes.push_back(std::move(cause));
  return std::make_shared<wrapError>(std::move(text), std::move(causes));
}

error Wrap(std::string text, std::vector<error> causes) {
  std::erase(causes, nullptr);
  return std::make_shared<wrapError>(std::move(text), std::move(causes));
}

error Join(std::vector<error> errs) {
  std::erase(errs, nullptr);
  if (errs.empty()) return nullptr;
  return std::make_shared<joinError>(std::move(errs));
}

bool Is(const error& err, const error& target) {
  if (!target) return !err;
  return isImpl(err, target, 0);
}

std::string Text(const error& err) { return err ? err->Text() : "<nil>"; }

}  // namespace base
