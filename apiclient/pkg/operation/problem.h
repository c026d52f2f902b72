// The text and the matching of a client's error record (the record of a refused answer), where
// the record is shown as its JSON.
#pragma once

#include <memory>
#include <string>

#include "base/errors/errors.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"

namespace operation {

// "API error: \n" and the record as JSON indented by tabs.
template <class E>
std::string ProblemText(const E& e) {
  auto [text, err] = base::json::MarshalIndent(e, "", "\t");
  if (err) return base::Sprintf("error marshaling API error: %s", err);
  return "API error: \n" + text;
}

// Whether `other` is the record itself or one of the same status (E's Status member) and text.
template <auto Status, class E>
bool SameProblem(const E& self, const std::shared_ptr<const E>& other) {
  return other && (other.get() == &self ||
                   ((*other).*Status == self.*Status && other->Text() == self.Text()));
}

}  // namespace operation
