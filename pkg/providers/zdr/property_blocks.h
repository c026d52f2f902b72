// The property's nested blocks: traffic targets, static record sets and liveness tests, from the
// blocks into the record in configured order, and back by key so that the configured order
// survives every read.
#pragma once

#include <map>
#include <string>

#include "pkg/providers/zdr/provider.h"

namespace providers::zdr {

// Adds `traffic_target`, `static_rr_set` and `liveness_test` to the property's schema.
void addPropertyBlocks(std::map<std::string, sdk::schema::Schema>& s);

// Blocks to the record. A kind without blocks sends an empty list, so that removing the last
// block reaches the platform.
void populateTrafficTargetObject(const Operation& op, sdk::schema::ResourceData* d,
                                 gtm::Property& prop);
void populateStaticRRSetObject(const Operation& op, sdk::schema::ResourceData* d,
                               gtm::Property& prop);
void populateLivenessTestObject(const Operation& op, sdk::schema::ResourceData* d,
                                gtm::Property& prop);

// The record to the blocks, merged into those the resource data holds.
void populateTerraformTrafficTargetState(const Operation& op, sdk::schema::ResourceData* d,
                                         const gtm::Property& prop);
void populateTerraformStaticRRSetState(const Operation& op, sdk::schema::ResourceData* d,
                                       const gtm::Property& prop);
void populateTerraformLivenessTestState(const Operation& op, sdk::schema::ResourceData* d,
                                        const gtm::Property& prop);

// A liveness test's time-out as its 32-bit field holds it, written as the shortest decimal that
// reads back to that value (0.1 stays 0.1, never 0.10000000149011612).
double float32Decimal(double v);

// Sets of texts with the same members.
bool serversEqual(const sdk::schema::Any& a, const sdk::schema::Any& b);

// The lists of blocks as sets keyed by datacenter (the same answer for every key under it).
bool keyedListsEqual(const sdk::schema::Any& prior, const sdk::schema::Any& planned,
                     const char* member,
                     bool (*equal)(const sdk::schema::Any&, const sdk::schema::Any&),
                     const char* function);

// The merged blocks of a list attribute, the first `held` of them in the places of the blocks the
// resource is written from (the plan during an apply, else the prior state): a zero value goes
// back to null where that block held none for the attribute, and in every block after them.
void restoreNulls(sdk::schema::ResourceData* d, std::string_view key, sdk::schema::AnyList& blocks,
                  size_t held);

// The blocks a list attribute holds (none when unset or of another type).
sdk::schema::AnyList blocksOf(sdk::schema::ResourceData* d, std::string_view key);

}  // namespace providers::zdr
