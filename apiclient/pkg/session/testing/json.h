// nlohmann::json for test code, with its parser and serializer compiled once (json.cpp) rather
// than in every test unit: they were a tenth of a large test unit's code. Include this instead
// of <nlohmann/json.hpp> in test code.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace nlohmann {
namespace detail {
extern template class serializer<json>;
extern template class json_sax_dom_parser<json>;
extern template class json_sax_dom_callback_parser<json>;
// The adapters of parse(const char*), parse(std::string_view) and parse(const std::string&).
extern template class lexer<json, iterator_input_adapter<const char*>>;
extern template class lexer<json, iterator_input_adapter<std::string::const_iterator>>;
extern template class parser<json, iterator_input_adapter<const char*>>;
extern template class parser<json, iterator_input_adapter<std::string::const_iterator>>;
}  // namespace detail
}  // namespace nlohmann
