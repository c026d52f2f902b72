// Encodings of values: the plugin protocol's msgpack and JSON forms of DynamicValue, and the
// JSON documents of raw state. Decoders take the type the value must have and return an
// error for anything else; they never trust a length prefix beyond the input and never nest
// deeper than kMaxDepth.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors/errors.h"
#include "sdk/values/type.h"
#include "sdk/values/value.h"

namespace sdk::values {

// Deepest nesting the decoders and encoders accept (values and type JSON together).
inline constexpr int kMaxDepth = 512;

// msgpack: null is nil; unknown is the extension 0 with one zero byte (any extension reads
// as unknown, so refined unknowns are accepted); numbers read from integers, floats or
// decimal text, and are written as the encoder is told (MsgpackNumbers); objects are maps
// with every attribute, keys sorted; lists, sets and tuples are arrays; a value at a dynamic
// position is [type JSON, value].
base::Result<Value> DecodeMsgpack(std::string_view data, const Type& type);
// The same, from bytes it may take: a large text that fills most of them keeps their buffer
// instead of a copy.
base::Result<Value> DecodeMsgpackTaking(std::string data, const Type& type);
// The same checks, for a caller that needs only the value's shape: every text reads as "".
base::Result<Value> DecodeMsgpackShape(std::string_view data, const Type& type);
// How the encoder writes numbers.
enum class MsgpackNumbers {
  // As decimal text (Number::PlainText), what the provider answers: the host parses a text
  // exactly as it parses the numbers of its state file, but reads a msgpack integer at 64-bit
  // precision, and a refresh that answered an unchanged number as an integer differed from the
  // state it loaded (a drift check reported changes where nothing changed).
  Text,
  // As Terraform writes them to a provider: an integer within int64 as an integer, a number
  // a float64 holds exactly as a float64, any other as its text (PlainText), never as a
  // uint64. For the test hosts, which play the host's part.
  AsHost,
};
base::Result<std::string> EncodeMsgpack(const Value& value, const Type& type,
                                        MsgpackNumbers numbers = MsgpackNumbers::Text);

// The entries of a msgpack map with text keys (an object) and the encoded size of each
// value, read without a type; empty when data is no such map. For telling what makes a
// value large.
std::vector<std::pair<std::string, size_t>> MsgpackEntrySizes(std::string_view data);

struct JSONOptions {
  // Skip object attributes that the type lacks instead of failing (state written by an
  // older schema).
  bool ignore_unknown_attributes = false;
};

// JSON: null is null; objects and maps are JSON objects, lists, sets and tuples arrays;
// numbers keep their full precision; a value at a dynamic position is
// {"value": ..., "type": ...}. Unknown values cannot be written. Missing object attributes
// decode as null.
base::Result<Value> DecodeJSON(std::string_view json, const Type& type, JSONOptions options = {});
base::Result<std::string> EncodeJSON(const Value& value, const Type& type);

// The type a JSON document implies: objects as object types, arrays as tuple types,
// null as the dynamic pseudo-type.
base::Result<Type> ImpliedType(std::string_view json);

// A DynamicValue from the host: msgpack when present, else JSON; both empty is a null
// value of the type.
base::Result<Value> DecodeDynamicValue(std::string_view msgpack, std::string_view json,
                                       const Type& type);

}  // namespace sdk::values
