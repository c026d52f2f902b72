// The top-level attributes of a record's resource as one table: which record field each maps
// to and when a configured value reaches the record. One table serves both directions, so the
// attribute list is written once per resource.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/errors/errors.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/zdr/provider.h"
#include "sdk/schema/resource_data.h"

namespace providers::zdr {

// When a configured value reaches the record.
enum class Copy : uint8_t {
  Present,           // when set and not its type's zero value
  PresentOrChanged,  // also when the attribute changed (a removed value clears the field)
  Always,            // booleans: an unset one is false
  Never,             // computed by the platform: written to the state only
};

template <class T>
struct RecordField {
  const char* attr;
  Copy copy;
  // A value of another type than the schema's fails the population (else it is passed over).
  bool checked;
  std::variant<std::string T::*, int32_t T::*, int64_t T::*, double T::*, bool T::*> member;
};

// The first failure of a checked field: its attribute and the getter's error.
struct FieldFailure {
  const char* attr = nullptr;
  base::error err;
};

template <class T>
FieldFailure copyFields(sdk::schema::ResourceData* d, T& rec,
                        std::span<const RecordField<T>> fields) {
  for (const auto& f : fields) {
    if (f.copy == Copy::Never) continue;
    const bool changed = f.copy == Copy::PresentOrChanged && d->HasChange(f.attr);
    base::error failure;
    std::visit(
        [&](auto member) {
          using M = std::remove_reference_t<decltype(rec.*member)>;
          if constexpr (std::is_same_v<M, bool>) {
            auto [v, err] = tf::GetBoolValue(f.attr, d);
            if (err) {
              failure = err;
              return;
            }
            rec.*member = v;
          } else {
            base::error err;
            M v{};
            auto take = [&](auto got) {
              v = std::move(got.value);
              err = got.err;
            };
            if constexpr (std::is_same_v<M, std::string>) {
              take(tf::GetStringValue(f.attr, d));
            } else if constexpr (std::is_same_v<M, double>) {
              take(tf::GetFloat64Value(f.attr, d));
            } else {
              auto n = tf::GetIntValue(f.attr, d);
              err = n.err;
              if (!err) {
                if constexpr (std::is_same_v<M, int32_t>) {
                  take(int32Of(f.attr, n.value));
                } else {
                  v = n.value;
                }
              }
            }
            if (!err) {
              rec.*member = v;
            } else if (base::Is(err, tf::ErrValueMissing)) {
              if (changed) rec.*member = M{};
            } else {
              failure = err;
            }
          }
        },
        f.member);
    if (failure && f.checked) return {f.attr, failure};
  }
  return {};
}

// The record's value of the field, as the state holds it.
template <class T>
sdk::schema::Any fieldValue(const T& rec, const RecordField<T>& f) {
  return std::visit([&](auto member) { return sdk::schema::Any(rec.*member); }, f.member);
}

}  // namespace providers::zdr

namespace providers::zdr {

// A nested block's attribute as a record field: every attribute is copied, zero values too.
template <class T>
struct BlockField {
  const char* attr;
  std::variant<std::string T::*, int32_t T::*, int64_t T::*, double T::*, bool T::*> member;
};

template <class T>
void blockToRecord(const sdk::schema::AnyMap& block, T& rec,
                   std::span<const BlockField<T>> fields) {
  for (const auto& f : fields) {
    auto it = block.find(f.attr);
    if (it == block.end()) continue;
    const sdk::schema::Any& v = it->second;
    std::visit(
        [&](auto member) {
          using M = std::remove_reference_t<decltype(rec.*member)>;
          if constexpr (std::is_same_v<M, std::string>) {
            if (const auto* s = v.AsString()) rec.*member = *s;
          } else if constexpr (std::is_same_v<M, bool>) {
            if (const auto* b = v.AsBool()) rec.*member = *b;
          } else if constexpr (std::is_same_v<M, double>) {
            if (const auto* x = v.AsFloat()) rec.*member = *x;
            if (const auto* n = v.AsInt()) rec.*member = static_cast<double>(*n);
          } else {
            // The schema's integers are 64-bit; a 32-bit field takes what fits.
            if (const auto* n = v.AsInt()) {
              if constexpr (std::is_same_v<M, int32_t>) {
                if (auto [x, err] = int32Of(f.attr, *n); !err) rec.*member = x;
              } else {
                rec.*member = *n;
              }
            }
          }
        },
        f.member);
  }
}

template <class T>
void recordToBlock(const T& rec, sdk::schema::AnyMap& block,
                   std::span<const BlockField<T>> fields) {
  for (const auto& f : fields) {
    block[f.attr] =
        std::visit([&](auto member) { return sdk::schema::Any(rec.*member); }, f.member);
  }
}

}  // namespace providers::zdr
