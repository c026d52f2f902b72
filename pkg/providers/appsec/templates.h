// The output texts of the security data sources: named templates rendered over an answer record.
#pragma once

#include <string>
#include <string_view>

#include "base/template/template.h"

namespace providers::appsec {

// The template named `key` rendered over `data`; the empty text when the set has no such
// template or the rendering fails: output never fails an operation.
std::string RenderTemplates(std::string_view key, const base::tmpl::Value& data);

template <class T>
std::string RenderTemplates(std::string_view key, const T& record) {
  return RenderTemplates(key, base::tmpl::Value::Of(record));
}

}  // namespace providers::appsec
