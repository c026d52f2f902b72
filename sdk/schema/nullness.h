// Null keeping: the host tells a null from an empty collection (and from a primitive's zero
// value), the resource code reading and writing Any cannot, so a new state takes that part of
// its nullness from its reference. Not part of the package's interface.
#pragma once

#include "sdk/schema/internal.h"
#include "sdk/schema/schema.h"
#include "sdk/values/value.h"

namespace sdk::schema::detail {

// Whether KeepNullness also makes a text, number or bool that is not computed null again where
// the reference holds it as null and the new value as its type's zero value (and the zero value
// again where the reference holds that and the new value null): right where the
// reference is a plan that kept an existing null (an apply, a read of what an apply stored),
// wrong where it is no one's plan (the read that completes an import, a data source's read).
enum class PrimitiveNulls { Leave, Restore };

// The object `v` with the nullness of `reference` wherever the two differ only by null against
// empty: a list, set or map that is not computed and that the reference holds as null and `v`
// as empty is null again, and one the reference holds as empty and `v` as null is empty; with
// PrimitiveNulls::Restore, the primitives above too, and one the reference holds as its zero
// value and `v` as null is that zero value.
// Nested blocks are paired by position (lists of the same length) or hash code (sets). A set
// member that was not wholly known has no code to meet: the members no code found are paired
// with such planned members, each with one it can have become (its known parts equal, a null
// and the zero value alike), so that every member that can have one gets one (a maximum
// pairing); among those pairings, planned members with fewer unknown fields and, among those,
// ones whose known parts are equal exactly are preferred. Each member takes its first free fit
// as it is found, and only the members left search further, so members that each fit many
// plans are paired at the cost of a first fit. An unknown reference leaves its part of `v` as
// it is.
values::Value KeepNullness(const ResourceInfo& info, const Resource& r, const values::Value& v,
                           const values::Value& reference, PrimitiveNulls primitives);

// The object `v` with every empty list, set or map that is not computed and not a block made
// null, at any depth: what an import holds, where nothing says such a collection was set.
values::Value NullUnsetCollections(const ResourceInfo& info, const Resource& r,
                                   const values::Value& v);

}  // namespace sdk::schema::detail
