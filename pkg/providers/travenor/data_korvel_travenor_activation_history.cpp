// "korvel_travenor_activation_history": the activation status changes of one stream's versions.
#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/travenor/provider.h"

namespace providers::travenor {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

// Reads the activation history of one stream from the API and exposes it as a data source. The
// schema function wires in the read function, which takes the required stream_id from the
// configuration, fetches the entries and hands them to the populate step, which writes stream_id
// and the activations block together. The id of the data source is set last, after each step that
// can fail.
base::error populateSchemaFieldsWithActivationHistory(
    const std::vector<trv::ActivationHistoryEntry>& history, sdk::schema::ResourceData* d,
    int64_t streamID) {
  AnyList activations;
  activations.reserve(history.size());
  for (const auto& a : history) {
    // This stream_id is the one the API reports for the entry, while the top-level stream_id set
    // below is the configured one passed in by the caller. The keys must match the names in the
    // nested activation schema.
    activations.emplace_back(AnyMap{{"created_by", Any(a.CreatedBy)},
                                    {"created_date", Any(a.CreatedDate)},
                                    {"is_active", Any(a.IsActive)},
                                    {"stream_id", Any(a.StreamID)},
                                    {"stream_version_id", Any(a.StreamVersionID)}});
  }
  // An empty history still writes both attributes, so activations becomes an empty collection and
  // the read succeeds.
  if (auto err = tf::SetAttrs(
          d, {{"stream_id", Any(streamID)}, {"activations", Any(std::move(activations))}})) {
    return base::Errorf("could not set schema attributes: %s", err);
  }
  return nullptr;
}

sdk::diag::Diagnostics dataKorvelTravenorActivationHistoryRead(const base::Context& ctx,
                                                               sdk::schema::ResourceData* d,
                                                               const std::any& m) {
  auto op = beginOperation(ctx, m, "Travenor", "dataKorvelTravenorActivationHistoryRead",
                           korvel::LogPlacement::None);
  // A false op means that the operation could not begin. Its own diagnostics end the read here,
  // before its log, API client or context is used.
  if (!op) return op.Diagnostics();
  auto [streamID, err] = tf::GetIntValue("stream_id", d);
  if (err) return sdk::diag::FromErr(err);
  op.Log().Debug("Getting activation history");
  auto [history, herr] = op.API().GetActivationHistory(op.Ctx(), {.StreamID = streamID});
  if (herr) return sdk::diag::FromErr(herr);
  if (auto perr = populateSchemaFieldsWithActivationHistory(history, d, streamID)) {
    return sdk::diag::FromErr(perr);
  }
  // The id is the stream number in decimal, so stream 321 gives "321". It depends on the argument
  // alone and stays the same when the history grows.
  d->SetId(std::to_string(streamID));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataKorvelTravenorActivationHistory() {
  auto r = std::make_shared<sdk::schema::Resource>();
  sdk::schema::Resource activation;
  activation.Schema["created_by"] = computedAttribute(
      sdk::schema::TypeString, "The user who activated or deactivated the stream");
  activation.Schema["created_date"] =
      computedAttribute(sdk::schema::TypeString, "When the activation status changed");
  activation.Schema["stream_id"] = computedAttribute(sdk::schema::TypeInt, "The stream");
  activation.Schema["stream_version_id"] =
      computedAttribute(sdk::schema::TypeInt, "The version of the stream");
  activation.Schema["is_active"] =
      computedAttribute(sdk::schema::TypeBool, "Whether that version of the stream is active");
  r->Schema["stream_id"] =
      Schema{.Type = sdk::schema::TypeInt, .Required = true, .Description = "The stream"};
  // As a set, the block has no order that a configuration can index by. Use created_date to tell
  // which change came first.
  r->Schema["activations"] = Schema{
      .Type = sdk::schema::TypeSet,
      .Computed = true,
      .Description = "One block for each activation status change of a version of the stream",
      .Elem = sdk::schema::Elem(std::move(activation))};
  // The nested resource has been moved into Elem by now, so new activation attributes must be
  // added above that move.
  r->ReadContext = dataKorvelTravenorActivationHistoryRead;
  return r;
}

}  // namespace providers::travenor
