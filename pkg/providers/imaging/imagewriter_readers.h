// What the image and the video policy writers share: the key paths of the block tree, the set
// test, and the readers that turn its texts and lists into the policy model's values. Every
// scalar of the tree is a text; a "_var" twin names a policy variable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "apiclient/pkg/imaging/inline.h"
#include "apiclient/pkg/imaging/policies.h"
#include "base/errors/errors.h"
#include "pkg/common/tf/tf.h"
#include "sdk/schema/any.h"

namespace providers::imaging::imagewriter {

using Data = tf::ResourceDataFetcher;

// "unsupported type": a nested dispatch block is written, but names none of its kinds.
extern const base::error ErrUnsupportedType;

struct Extracted {
  sdk::schema::Any value;
  bool set = false;
};
// The value at the key, and whether it is set: present and not empty (an empty text or list,
// and a block whose attributes are all unset, count as not set).
Extracted extract(Data d, std::string_view key);
bool isSet(Data d, std::string_view key);

// key.index.name
std::string getKey(std::string_view key, int64_t index, std::string_view name);
// The key of a list's first element, unless its last part already holds a digit (an index).
std::string decorateKeyForSlice(std::string_view key);
// The number of elements of the list at the key (0 when not set).
int64_t listLength(Data d, std::string_view key);

std::optional<int64_t> intReaderPtr(Data d, std::string_view key);
std::string stringReader(Data d, std::string_view key);
std::optional<std::string> stringReaderPtr(Data d, std::string_view key);
// Absent (empty) when the list is not set.
std::vector<std::string> interfaceSliceToStringSlice(Data d, std::string_view key);
std::vector<int64_t> interfaceSliceToIntSlice(Data d, std::string_view key);

namespace detail {
std::optional<std::string> textAt(Data d, std::string_view key);
void convertLiteral(const std::string& text, std::string& out);
void convertLiteral(const std::string& text, int64_t& out);
void convertLiteral(const std::string& text, double& out);
void convertLiteral(const std::string& text, bool& out);
}  // namespace detail

// Any inline-variable value (text, enumeration, integer, number, boolean): the literal from
// the key, converted by its type, and the variable's name from the key's "_var" twin; absent
// when neither is set.
template <class Inline>
std::optional<Inline> variableInline(Data d, std::string_view key) {
  auto literal = detail::textAt(d, key);
  auto name = detail::textAt(d, std::string(key) + "_var");
  if (!literal && !name) return std::nullopt;
  Inline out;
  if (literal) {
    typename decltype(Inline::Value)::value_type v{};
    detail::convertLiteral(*literal, v);
    out.Value = std::move(v);
  }
  if (name) out.Name = std::move(*name);
  return out;
}

// Only the "_var" twin: the query of px_query.
std::optional<::imaging::QueryVariableInline> queryVariableInline(Data d, std::string_view key);

std::optional<::imaging::Breakpoints> getBreakpoints(Data d, std::string_view key);
std::vector<::imaging::Variable> getVariableList(Data d, std::string_view key);
std::vector<std::optional<::imaging::EnumOptions>> getEnumOptionsList(Data d, std::string_view key);

}  // namespace providers::imaging::imagewriter
