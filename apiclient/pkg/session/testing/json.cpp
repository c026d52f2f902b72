/*
 * Compiles here, once, the serializer, DOM builders, lexers and parsers that json.h declares
 * extern, so a unit that uses them without this object file fails to link.
 */
#include "apiclient/pkg/session/testing/json.h"

namespace nlohmann {
namespace detail {
template class serializer<json>;
template class json_sax_dom_parser<json>;
template class json_sax_dom_callback_parser<json>;
template class lexer<json, iterator_input_adapter<const char*>>;
template class lexer<json, iterator_input_adapter<std::string::const_iterator>>;
template class parser<json, iterator_input_adapter<const char*>>;
template class parser<json, iterator_input_adapter<std::string::const_iterator>>;
}  // namespace detail
}  // namespace nlohmann
