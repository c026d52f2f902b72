// The types the value decoders' fuzz targets decode into: the dynamic pseudo-type and an
// object with every kind of attribute.
#pragma once

#include <cstdint>

#include "sdk/values/type.h"

namespace sdk::values::fuzz {

inline const Type& TypeFor(uint8_t selector) {
  static const Type types[] = {
      Type::Dynamic(),
      Type::Object({{"name", Type::String()},
                    {"n", Type::Number()},
                    {"on", Type::Bool()},
                    {"tags", Type::Map(Type::String())},
                    {"items", Type::List(Type::Object(
                                  {{"k", Type::Set(Type::String())}, {"d", Type::Dynamic()}}))},
                    {"pair", Type::Tuple({Type::String(), Type::Number()})}}),
  };
  return types[selector % 2];
}

}  // namespace sdk::values::fuzz
