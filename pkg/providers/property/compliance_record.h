// The compliance record block of the activation resources and its conversion into the
// compliance record of an activation request.
#pragma once

#include <memory>
#include <optional>

#include "apiclient/pkg/vobo/vobo.h"
#include "sdk/schema/any.h"
#include "sdk/schema/schema.h"

namespace providers::property {

// The reason blocks, in the order the conversion tests them.
inline constexpr char NoncomplianceReasonNoneBlock[] = "noncompliance_reason_none";
inline constexpr char NoncomplianceReasonOtherBlock[] = "noncompliance_reason_other";
inline constexpr char NoncomplianceReasonNoProductionTrafficBlock[] =
    "noncompliance_reason_no_production_traffic";
inline constexpr char NoncomplianceReasonEmergencyBlock[] = "noncompliance_reason_emergency";

// The one nested schema of the block, shared by every resource that offers it.
std::shared_ptr<const sdk::schema::Resource> complianceRecordBlock();
// The `compliance_record` attribute: an optional list of at most one block.
sdk::schema::Schema complianceRecordSchema();

// The record of the first reason the block gives, or none for an empty list (or a block
// without any reason).
std::optional<vobo::complianceRecord> complianceRecordFromList(const sdk::schema::AnyList& list);

// The request with its compliance record set from the block, or unchanged without one.
vobo::ActivateIncludeRequest addComplianceRecord(const sdk::schema::AnyList& list,
                                                 vobo::ActivateIncludeRequest request);
vobo::CreateActivationRequest addPropertyComplianceRecord(const sdk::schema::AnyList& list,
                                                          vobo::CreateActivationRequest request);

}  // namespace providers::property
