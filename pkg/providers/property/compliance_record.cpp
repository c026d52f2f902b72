/*
 * Builds the schema of the compliance record block and turns a configured block into the record of
 * an activation request. The schema side nests one list per noncompliance reason inside a single
 * shared resource. The conversion side takes the outer list's first element, tests the reasons in
 * a fixed order and builds a record from the first one present; the two request functions store
 * that record or leave the request as it came. Both sides share the block name constants, but
 * field keys such as `ticket_id` are repeated as literals, so a key renamed on one side only would
 * be read as empty.
 */
#include "pkg/providers/property/compliance_record.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/fmt/fmt.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyMap;
using sdk::schema::Resource;
using sdk::schema::Schema;

constexpr char reasonDescription[] =
    "Provides an audit record when activating on a production network with noncompliance "
    "reason as `%s`";

Schema text(std::string description) {
  return Schema{
      .Type = sdk::schema::TypeString, .Optional = true, .Description = std::move(description)};
}

Schema ticketID() {
  return text("Identifies the ticket that describes the need for the activation");
}

// `api_name` only fills the `%s` of the description. Leaving out `exactly_one_of` gives an empty
// list, so the block carries no rule about its siblings.
Schema reasonBlock(const char* api_name, std::map<std::string, Schema> fields,
                   std::vector<std::string> exactly_one_of = {}) {
  auto block = std::make_shared<Resource>();
  block->Schema = std::move(fields);
  return Schema{
      .Type = sdk::schema::TypeList,
      .Optional = true,
      .Description = base::Sprintf(reasonDescription, api_name),
      .Elem = sdk::schema::Elem(std::shared_ptr<const Resource>(std::move(block))),
      .MaxItems = 1,
      .ExactlyOneOf = std::move(exactly_one_of),
  };
}

// A missing key and a value that is not a string both come back as an empty string, so callers
// cannot tell an unset field from an empty one.
std::string textField(const AnyMap& fields, std::string_view key) {
  auto it = fields.find(std::string(key));
  const std::string* s = it == fields.end() ? nullptr : it->second.AsString();
  return s ? *s : std::string();
}

// The fields of a reason list's first element; none when the list is empty, an empty map when
// the element is null (a block written without fields).
std::optional<AnyMap> reasonFields(const AnyMap& block, std::string_view reason) {
  auto it = block.find(std::string(reason));
  if (it == block.end()) return std::nullopt;
  const sdk::schema::AnyList* list = it->second.AsList();
  if (!list || list->empty()) return std::nullopt;
  const AnyMap* fields = list->front().AsMap();
  // The empty map still makes the optional engaged, so the caller's `if` succeeds: an emergency
  // list holding one null gives an emergency record with an empty ticket.
  return fields ? *fields : AnyMap{};
}

}  // namespace

std::shared_ptr<const Resource> complianceRecordBlock() {
  // Built on the first call and kept for the program's life; later calls return the same pointer.
  // It is const because all users share the one object.
  static const std::shared_ptr<const Resource> block = [] {
    auto r = std::make_shared<Resource>();
    // The sibling paths at the end are spelled from the resource root, with `0` as the only
    // element of the outer list, so they hold only where the attribute is named
    // `compliance_record`.
    r->Schema[NoncomplianceReasonNoneBlock] = reasonBlock(
        vobo::NoncomplianceReasonNone,
        {
            {"ticket_id", ticketID()},
            {"customer_email", text("Identifies the customer")},
            {"peer_reviewed_by",
             text("Identifies person who has independently approved the activation request")},
            {"unit_tested",
             Schema{.Type = sdk::schema::TypeBool,
                    .Optional = true,
                    .Description = "Whether the metadata to activate has been fully tested"}},
        },
        {
            "compliance_record.0.noncompliance_reason_other",
            "compliance_record.0.noncompliance_reason_no_production_traffic",
            "compliance_record.0.noncompliance_reason_emergency",
        });
    r->Schema[NoncomplianceReasonOtherBlock] = reasonBlock(
        vobo::NoncomplianceReasonOther,
        {
            {"ticket_id", ticketID()},
            {"other_noncompliance_reason",
             text("Describes the reason why the activation must occur immediately, out of "
                  "compliance with the standard procedure")},
        });
    r->Schema[NoncomplianceReasonNoProductionTrafficBlock] =
        reasonBlock(vobo::NoncomplianceReasonNoProductionTraffic, {{"ticket_id", ticketID()}});
    r->Schema[NoncomplianceReasonEmergencyBlock] =
        reasonBlock(vobo::NoncomplianceReasonEmergency, {{"ticket_id", ticketID()}});
    return std::shared_ptr<const Resource>(std::move(r));
  }();
  return block;
}

Schema complianceRecordSchema() {
  return Schema{
      .Type = sdk::schema::TypeList,
      .Optional = true,
      .Description = "Provides an audit record when activating on a production network",
      .Elem = sdk::schema::Elem(complianceRecordBlock()),
      .MaxItems = 1,
  };
}

std::optional<vobo::complianceRecord> complianceRecordFromList(const sdk::schema::AnyList& list) {
  if (list.empty()) return std::nullopt;
  const AnyMap* block = list.front().AsMap();
  // A null outer element gives no record, unlike a null inside a reason list.
  if (!block) return std::nullopt;

  // The order of these tests decides which reason wins when several are present; the later ones
  // are then ignored.
  if (auto f = reasonFields(*block, NoncomplianceReasonNoneBlock)) {
    auto tested = f->find("unit_tested");
    // An absent `unit_tested` counts as false.
    return vobo::ComplianceRecordNone{
        .CustomerEmail = textField(*f, "customer_email"),
        .PeerReviewedBy = textField(*f, "peer_reviewed_by"),
        .UnitTested = tested != f->end() && tested->second.BoolValue(),
        .TicketID = textField(*f, "ticket_id"),
    };
  }
  if (auto f = reasonFields(*block, NoncomplianceReasonOtherBlock)) {
    return vobo::ComplianceRecordOther{
        .OtherNoncomplianceReason = textField(*f, "other_noncompliance_reason"),
        .TicketID = textField(*f, "ticket_id"),
    };
  }
  if (auto f = reasonFields(*block, NoncomplianceReasonNoProductionTrafficBlock)) {
    return vobo::ComplianceRecordNoProductionTraffic{.TicketID = textField(*f, "ticket_id")};
  }
  if (auto f = reasonFields(*block, NoncomplianceReasonEmergencyBlock)) {
    return vobo::ComplianceRecordEmergency{.TicketID = textField(*f, "ticket_id")};
  }
  return std::nullopt;
}

vobo::ActivateIncludeRequest addComplianceRecord(const sdk::schema::AnyList& list,
                                                 vobo::ActivateIncludeRequest request) {
  // Without a record the assignment is skipped, so one already in the request survives.
  if (auto record = complianceRecordFromList(list)) request.ComplianceRecord = std::move(*record);
  return request;
}

vobo::CreateActivationRequest addPropertyComplianceRecord(const sdk::schema::AnyList& list,
                                                          vobo::CreateActivationRequest request) {
  if (auto record = complianceRecordFromList(list)) {
    // Here the record belongs to the nested activation, not to the request itself.
    request.Activation.ComplianceRecord = std::move(*record);
  }
  return request;
}

}  // namespace providers::property
