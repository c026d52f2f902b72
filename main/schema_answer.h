// The provider's serialized schema answer, made when the binary is built
// (korvel_schema_answer); empty when the schema depends on the environment it runs in.
#pragma once

#include <cstddef>

namespace korvel_main {

extern const char kSchemaAnswer[];
extern const std::size_t kSchemaAnswerSize;

}  // namespace korvel_main
