// The compliance record block: what a configured block becomes on the activation requests,
// and how the client's checks then judge it.
#include "pkg/providers/property/compliance_record.h"

#include <gtest/gtest.h>

#include <string>

#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/property/resource_korvel_property_activation.h"
#include "sdk/schema/test_helpers.h"

namespace providers::property {
namespace {

// The declaration outlives the resource data made from it.
const sdk::schema::Resource& complianceRecordActivationResource() {
  // The static pointer builds the resource once and keeps the returned reference valid for later
  // calls.
  static const auto r = resourcePropertyActivation();
  return *r;
}

using sdk::schema::AnyList;
using sdk::schema::AnyMap;

// The block list as create reads it from a configuration.
AnyList complianceRecordConfigured(const AnyList& block) {
  AnyMap raw{{"property_id", "prp_1"}, {"version", 1}, {"contact", AnyList{"a@example.com"}}};
  // An empty list stands for a configuration that leaves the attribute out, not for one that sets
  // it to an empty list.
  if (!block.empty()) raw["compliance_record"] = block;
  auto [d, err] = sdk::schema::TestResourceDataRaw(complianceRecordActivationResource(), raw);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  // The checks above are non-fatal, since gtest's ASSERT macros need a function returning void.
  // This return keeps the missing data from being used after a failure.
  if (!d) return {};
  auto [list, get_err] = tf::GetListValue("compliance_record", d);
  // An error from the lookup is tolerated only when no block was configured; with a block it fails
  // the test.
  EXPECT_TRUE(block.empty() || !get_err) << base::Text(get_err);
  return list;
}

// Wraps the fields in the two list levels of the schema: an outer list with one map, whose single
// key `name` holds a list with the field map. Empty `fields` give an empty map there, not a null
// element.
AnyList reason(const std::string& name, AnyMap fields) {
  return AnyList{AnyMap{{name, AnyList{std::move(fields)}}}};
}

// Only the activation part is marshalled, so the property ID set here does not show up in the
// returned text.
std::string activationJSON(const AnyList& list, const std::string& network = "STAGING") {
  vobo::CreateActivationRequest req{.PropertyID = "prp_1",
                                    .Activation = {.ActivationType = vobo::ActivationTypeActivate,
                                                   .PropertyVersion = 1,
                                                   .Network = network,
                                                   .NotifyEmails = {"a@example.com"}}};
  req = addPropertyComplianceRecord(list, req);
  auto [json, err] = base::json::Marshal(req.Activation);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return json;
}

// Each block goes through the declared schema and the conversion before it is compared as exact
// JSON text, so field order and left-out fields count as well as values.
TEST(ComplianceRecord, BlocksBecomeTheirRecords) {
  const std::string head =
      R"({"activationType":"ACTIVATE","useFastFallback":false,"acknowledgeAllWarnings":false,)"
      R"("propertyVersion":1,"network":"STAGING","notifyEmails":["a@example.com"])";
  // Without a block, `want` is just the brace that closes the head; otherwise it starts with the
  // comma before `complianceRecord`. The emergency case without fields expects no `ticketId` at
  // all, while a NONE record with only a ticket still writes its empty texts and
  // `"unitTested":false`.
  struct Case {
    std::string name;
    AnyList block;
    std::string want;  // what follows the common head
  } cases[] = {
      {"no block", {}, "}"},
      {"emergency without fields", reason(NoncomplianceReasonEmergencyBlock, {}),
       R"(,"complianceRecord":{"noncomplianceReason":"EMERGENCY"}})"},
      {"emergency with ticket", reason(NoncomplianceReasonEmergencyBlock, {{"ticket_id", "T-1"}}),
       R"(,"complianceRecord":{"noncomplianceReason":"EMERGENCY","ticketId":"T-1"}})"},
      {"no production traffic",
       reason(NoncomplianceReasonNoProductionTrafficBlock, {{"ticket_id", "T-2"}}),
       R"(,"complianceRecord":{"noncomplianceReason":"NO_PRODUCTION_TRAFFIC","ticketId":"T-2"}})"},
      {"other",
       reason(NoncomplianceReasonOtherBlock,
              {{"ticket_id", "T-3"}, {"other_noncompliance_reason", "hotfix"}}),
       R"(,"complianceRecord":{"noncomplianceReason":"OTHER",)"
       R"("otherNoncomplianceReason":"hotfix","ticketId":"T-3"}})"},
      {"none, all fields",
       reason(NoncomplianceReasonNoneBlock, {{"ticket_id", "T-4"},
                                             {"customer_email", "c@example.com"},
                                             {"peer_reviewed_by", "p@example.com"},
                                             {"unit_tested", true}}),
       R"(,"complianceRecord":{"noncomplianceReason":"NONE","customerEmail":"c@example.com",)"
       R"("peerReviewedBy":"p@example.com","unitTested":true,"ticketId":"T-4"}})"},
      {"none, only a ticket", reason(NoncomplianceReasonNoneBlock, {{"ticket_id", "T-5"}}),
       R"(,"complianceRecord":{"noncomplianceReason":"NONE","customerEmail":"",)"
       R"("peerReviewedBy":"","unitTested":false,"ticketId":"T-5"}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(activationJSON(complianceRecordConfigured(c.block)), head + c.want) << c.name;
  }
}

// Calls the conversion directly, without the schema, so that it can pass two reasons at once.
TEST(ComplianceRecord, FirstReasonInFixedOrderWins) {
  // The schema refuses two reasons; the conversion still looks only at the first in its order.
  AnyList block{AnyMap{
      {NoncomplianceReasonEmergencyBlock, AnyList{AnyMap{{"ticket_id", "E"}}}},
      {NoncomplianceReasonOtherBlock, AnyList{AnyMap{{"other_noncompliance_reason", "O"}}}},
  }};
  // Emergency is written first in the literal, but the conversion tests the other reason earlier,
  // so the result has to be OTHER.
  auto record = complianceRecordFromList(block);
  // Has to be fatal, because the next line dereferences the optional.
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->NoncomplianceReason(), "OTHER");
  // A null element is a block written without fields; an empty map no reason at all.
  EXPECT_EQ(complianceRecordFromList(
                AnyList{AnyMap{{NoncomplianceReasonEmergencyBlock, AnyList{nullptr}}}})
                ->NoncomplianceReason(),
            "EMERGENCY");
  EXPECT_FALSE(complianceRecordFromList(AnyList{AnyMap{}}).has_value());
  // Null at the outer level means no record, whereas the null inside the reason list above still
  // gave EMERGENCY.
  EXPECT_FALSE(complianceRecordFromList(AnyList{nullptr}).has_value());
}

// Covers the second request type, whose record sits directly on the request instead of inside an
// activation.
TEST(ComplianceRecord, IncludeRequestsCarryTheSameRecord) {
  auto list = reason(NoncomplianceReasonNoProductionTrafficBlock, {{"ticket_id", "T-9"}});
  auto req = addComplianceRecord(list, vobo::ActivateIncludeRequest{.IncludeID = "inc_1"});
  ASSERT_TRUE(req.ComplianceRecord.has_value());
  EXPECT_EQ(req.ComplianceRecord->NoncomplianceReason(), "NO_PRODUCTION_TRAFFIC");
  // An empty list leaves the unset record of a default request unset.
  EXPECT_FALSE(addComplianceRecord({}, {}).ComplianceRecord.has_value());
}

// Shows that the conversion passes incomplete records on and leaves it to `Validate` to refuse
// them, with a result that depends on the network.
TEST(ComplianceRecord, ClientChecksJudgeTheConvertedRecord) {
  // Converts to empty customer and reviewer texts and a false tested flag, so it breaks both the
  // production and the staging expectations below.
  auto only_ticket = reason(NoncomplianceReasonNoneBlock, {{"ticket_id", "T"}});
  // Every text is filled and only the tested flag is false, which separates that flag from the
  // missing fields.
  auto untested = reason(NoncomplianceReasonNoneBlock, {{"ticket_id", "T"},
                                                        {"customer_email", "c@example.com"},
                                                        {"peer_reviewed_by", "p@example.com"},
                                                        {"unit_tested", false}});
  // An empty `want_in` means that validation has to succeed; `want_not_in` is then not looked at.
  struct Case {
    std::string name;
    AnyList block;
    std::string network;
    std::vector<std::string> want_in, want_not_in;
  } cases[] = {
      {"production refuses an untested NONE first",
       only_ticket,
       "PRODUCTION",
       {"UnitTested value has to be set to true"},
       {"CustomerEmail"}},
      {"staging asks for customer and reviewer",
       only_ticket,
       "STAGING",
       {"CustomerEmail", "PeerReviewedBy"},
       {"UnitTested"}},
      {"staging accepts an untested complete NONE", untested, "STAGING", {}, {}},
  };
  for (const auto& c : cases) {
    vobo::CreateActivationRequest req{.PropertyID = "prp_1",
                                      .Activation = {.ActivationType = vobo::ActivationTypeActivate,
                                                     .PropertyVersion = 1,
                                                     .Network = c.network,
                                                     .NotifyEmails = {"a@example.com"}}};
    req = addPropertyComplianceRecord(complianceRecordConfigured(c.block), req);
    auto err = req.Validate();
    if (c.want_in.empty()) {
      EXPECT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
      continue;
    }
    // Stops the test when validation unexpectedly passes, before the error text is searched.
    ASSERT_NE(err, nullptr) << c.name;
    for (const auto& w : c.want_in) {
      EXPECT_NE(base::Text(err).find(w), std::string::npos) << c.name << ": " << base::Text(err);
    }
    // The absent words show which check answered. The same ticket-only block must name UnitTested
    // but not CustomerEmail on PRODUCTION, and the reverse on STAGING.
    for (const auto& w : c.want_not_in) {
      EXPECT_EQ(base::Text(err).find(w), std::string::npos) << c.name << ": " << base::Text(err);
    }
  }
}

TEST(ComplianceRecord, SchemaIsSharedAndOnlyNoneCarriesTheRule) {
  // Comparing shared pointers compares addresses, so this proves one shared object and not merely
  // equal contents.
  EXPECT_EQ(complianceRecordBlock(), complianceRecordBlock());
  // The reference stays valid after the temporary pointer is gone, because the function's static
  // keeps the resource alive.
  const auto& block = complianceRecordBlock()->Schema;
  // Fatal, so the lookups below do not run against a block with a different number of reasons.
  ASSERT_EQ(block.size(), 4u);
  EXPECT_EQ(
      block.at(NoncomplianceReasonNoneBlock).ExactlyOneOf,
      (std::vector<std::string>{"compliance_record.0.noncompliance_reason_other",
                                "compliance_record.0.noncompliance_reason_no_production_traffic",
                                "compliance_record.0.noncompliance_reason_emergency"}));
  // Checks that the reason's API name replaces the `%s` of the shared description.
  EXPECT_EQ(block.at(NoncomplianceReasonEmergencyBlock).Description,
            "Provides an audit record when activating on a production network with "
            "noncompliance reason as `EMERGENCY`");
  // The rule sits on the NONE block alone; the other three must have an empty list, yet keep the
  // limit of one element.
  for (const char* other :
       {NoncomplianceReasonOtherBlock, NoncomplianceReasonNoProductionTrafficBlock,
        NoncomplianceReasonEmergencyBlock}) {
    EXPECT_TRUE(block.at(other).ExactlyOneOf.empty()) << other;
    EXPECT_EQ(block.at(other).MaxItems, 1) << other;
  }
}

}  // namespace
}  // namespace providers::property
