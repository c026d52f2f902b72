// "korvel_travenors": the latest versions of all streams, or of the streams of one group.
#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/travenor/provider.h"
#include "pkg/tools/tools.h"

namespace providers::travenor {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

// Lists streams as a data source, either all of them or those of one group. The read function
// turns the optional group_id into a number that narrows the API request and also extends the id,
// then createStreamsAttrs converts the reply into the nested maps that the schema function
// declares. This constant is the whole id of the unfiltered list and the prefix of the id of a
// filtered one, so changing it changes the ids of both.
constexpr std::string_view streamsID = "korvel_travenors";

// Builds one map for each stream, in the order of the reply, which the streams attribute keeps
// because it is a list. A key added here needs a matching entry in the stream schema below, and
// the other way round.
AnyList createStreamsAttrs(const std::vector<trv::StreamDetails>& streams) {
  AnyList out;
  out.reserve(streams.size());
  for (const auto& s : streams) {
    // The errors and properties lists are declared inside the loop, so each stream starts with
    // empty ones and they can be moved into its map. A stream that has neither gets two empty
    // lists.
    AnyList errors;
    for (const auto& e : s.Errors) {
      errors.emplace_back(
          AnyMap{{"detail", Any(e.Detail)}, {"title", Any(e.Title)}, {"type", Any(e.Type)}});
    }
    AnyList properties;
    for (const auto& p : s.Properties) {
      properties.emplace_back(
          AnyMap{{"property_id", Any(p.PropertyID)}, {"property_name", Any(p.PropertyName)}});
    }
    out.emplace_back(AnyMap{{"activation_status", Any(s.ActivationStatus)},
                            {"archived", Any(s.Archived)},
                            {"connectors", Any(s.Connectors)},
                            {"contract_id", Any(s.ContractID)},
                            {"created_by", Any(s.CreatedBy)},
                            {"created_date", Any(s.CreatedDate)},
                            {"current_version_id", Any(s.CurrentVersionID)},
                            {"errors", Any(std::move(errors))},
                            {"group_id", Any(s.GroupID)},
                            {"group_name", Any(s.GroupName)},
                            {"properties", Any(std::move(properties))},
                            {"stream_id", Any(s.StreamID)},
                            {"stream_name", Any(s.StreamName)},
                            {"stream_type_name", Any(s.StreamTypeName)},
                            {"stream_version_id", Any(s.StreamVersionID)}});
  }
  return out;
}

sdk::diag::Diagnostics dataTravenorStreamsRead(const base::Context& ctx,
                                               sdk::schema::ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "travenor", "dataTravenorStreamsRead",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  auto [group, err] = tf::GetStringValue("group_id", d);
  // ErrValueMissing means that no group was configured, which is a valid request for all streams.
  // It passes this check and leaves err set, and the test of err below relies on that.
  if (err && !base::Is(err, tf::ErrValueMissing)) return sdk::diag::FromErr(err);
  trv::ListStreamsRequest req;
  std::string id(streamsID);
  // Reached with err empty only when a group was given. Otherwise req keeps its initial state and
  // id stays the bare constant.
  if (!err) {
    // The argument is text that may carry the prefix, while the request needs a number: "grp_12"
    // becomes 12. Text that cannot be converted ends the read before the API is called.
    auto [groupID, perr] = tools::GetIntID(group, "grp_");
    if (perr) return sdk::diag::FromErr(perr);
    req.GroupID = groupID;
    // The group number keeps the ids of differently filtered lists apart. Group 12 gives
    // "korvel_travenors_12", and the list without a filter gives "korvel_travenors".
    id = base::Sprintf("%s_%d", streamsID, groupID);
  }
  auto [streams, lerr] = op.API().ListStreams(op.Ctx(), req);
  if (lerr) return sdk::diag::FromErr(lerr);
  op.Log().Debugf("Fetched %d streams", streams.size());
  // A reply without streams is written as an empty list and the read still succeeds.
  if (auto serr = tf::SetAttrs(d, {{"streams", Any(createStreamsAttrs(streams))}})) {
    return sdk::diag::FromErr(serr);
  }
  // The id is set only after the attributes were stored. It follows from the argument and not from
  // the streams found, so it stays stable while streams come and go.
  d->SetId(id);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataKorvelTravenorStreams() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Description = "Retrieves a list of all streams optionally by the specified GroupID.";
  sdk::schema::Resource error;
  error.Schema["detail"] =
      computedAttribute(sdk::schema::TypeString, "The message about the failed stream");
  error.Schema["title"] = computedAttribute(sdk::schema::TypeString, "The label of the error type");
  error.Schema["type"] = computedAttribute(sdk::schema::TypeString, "The error type");
  sdk::schema::Resource property;
  property.Schema["property_id"] =
      computedAttribute(sdk::schema::TypeInt, "The identifier of the property");
  property.Schema["property_name"] =
      computedAttribute(sdk::schema::TypeString, "The name of the property");
  sdk::schema::Resource stream;
  // This is a reference into stream, so the entries below land in the nested resource itself. It
  // must not be used for additions once stream has been moved into the streams attribute further
  // down.
  auto& s = stream.Schema;
  s["activation_status"] =
      computedAttribute(sdk::schema::TypeString, "The activation status of the stream");
  s["archived"] = computedAttribute(sdk::schema::TypeBool, "Whether the stream is archived");
  // In this listing the connectors are a single string, not the nested blocks that the stream
  // resource uses.
  s["connectors"] =
      computedAttribute(sdk::schema::TypeString, "The connector where the stream sends logs");
  s["contract_id"] = computedAttribute(sdk::schema::TypeString, "The contract of the stream");
  s["created_by"] = computedAttribute(sdk::schema::TypeString, "The user who created the stream");
  s["created_date"] = computedAttribute(sdk::schema::TypeString, "When the stream was created");
  s["current_version_id"] =
      computedAttribute(sdk::schema::TypeInt, "The current version of the stream");
  s["errors"] = Schema{.Type = sdk::schema::TypeList,
                       .Computed = true,
                       .Description = "Errors that may indicate a failure of the stream",
                       .Elem = sdk::schema::Elem(std::move(error))};
  // Here the group is the plain number from the API, whereas the group_id argument of the data
  // source is a string that may carry "grp_".
  s["group_id"] = computedAttribute(sdk::schema::TypeInt, "The group of the stream");
  s["group_name"] = computedAttribute(sdk::schema::TypeString, "The name of the group");
  s["properties"] = Schema{.Type = sdk::schema::TypeList,
                           .Computed = true,
                           .Description = "The properties associated with the stream",
                           .Elem = sdk::schema::Elem(std::move(property))};
  s["stream_id"] = computedAttribute(sdk::schema::TypeInt, "The stream");
  s["stream_name"] = computedAttribute(sdk::schema::TypeString, "The name of the stream");
  s["stream_type_name"] = computedAttribute(sdk::schema::TypeString, "The type of the stream");
  s["stream_version_id"] = computedAttribute(sdk::schema::TypeInt, "The version of the stream");
  // The suppressor is given the same prefix that the read function strips, so both places must
  // change together if the prefix does. It is there so that "grp_12" and "12", which name the same
  // group, do not count as a difference.
  r->Schema["group_id"] =
      Schema{.Type = sdk::schema::TypeString,
             .Optional = true,
             .DiffSuppressFunc = tf::FieldPrefixSuppress("grp_"),
             .Description =
                 "Limits the list to the streams of this group, with or without the prefix "
                 "\"grp_\""};
  r->Schema["streams"] = Schema{.Type = sdk::schema::TypeList,
                                .Computed = true,
                                .Description = "The latest versions of the stream configurations",
                                .Elem = sdk::schema::Elem(std::move(stream))};
  r->ReadContext = dataTravenorStreamsRead;
  return r;
}

}  // namespace providers::travenor
