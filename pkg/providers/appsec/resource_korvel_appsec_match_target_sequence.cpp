// The processing order of the match targets of one type, as a JSON document. The type is fixed
// for the resource's life; destroying it leaves the order on the platform.
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/targets_hosts.h"
#include "sdk/validation/validation.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Sets the order in which match targets of one type are processed, by decoding the user's JSON
// into a typed request. Create and update pick the modifiable version, fill the request through
// sequenceRequest and send it through updateSequence, then finish with a read of the latest
// version. The identifier joins the configuration number with the type found in the document, and
// later operations take both from there. Delete makes no call.
constexpr std::string_view kMatchTargetSequenceIDForm = "configID:matchTargetType";

// The type stays text, unlike the configuration number, because the platform is asked for a
// sequence by type and not by a numeric key.
struct SequenceID {
  int64_t config = 0;
  std::string type;
};

// Turns "100:abc" into configuration 100 and type "abc". Only the first part is parsed as a
// number; the second is taken as it stands, with no check against a list of known types.
base::Result<SequenceID> parseSequenceID(ResourceData* d) {
  auto [parts, split_err] = splitID(d->Id(), 2, kMatchTargetSequenceIDForm);
  if (split_err) return {{}, split_err};
  auto [config, config_err] = parseIDPart(parts[0]);
  if (config_err) return {{}, config_err};
  return {{config, parts[1]}, nullptr};
}

// The document as the request; an unset attribute decodes as the empty text and fails.
base::Result<::appsec::UpdateMatchTargetSequenceRequest> sequenceRequest(ResourceData* d,
                                                                         int64_t configID,
                                                                         int64_t version) {
  ::appsec::UpdateMatchTargetSequenceRequest req;
  // Decoding comes before the two assignments below, so the configuration and version chosen by
  // the caller win over anything the document may have put in those fields.
  if (auto err = base::json::Unmarshal(korvel::StringAt(d, "match_target_sequence"), req)) {
    return {{}, err};
  }
  req.ConfigID = configID;
  req.ConfigVersion = version;
  return {std::move(req), nullptr};
}

// Shared by create and update. An empty result means success, so callers return early on a result
// that is not empty and go on to the read otherwise.
Diagnostics updateSequence(const Operation& op,
                           const ::appsec::UpdateMatchTargetSequenceRequest& req) {
  if (auto err = op.API().UpdateMatchTargetSequence(op.Ctx(), req).err) {
    return callFailed(op, "'updateMatchTargetSequence'", err);
  }
  return {};
}

Diagnostics resourceMatchTargetSequenceRead(const base::Context& ctx, ResourceData* d,
                                            const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceMatchTargetSequenceRead", Entry::In);
  if (!op) return op.Diagnostics();

  auto [id, id_err] = parseSequenceID(d);
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [version, version_err] = getLatestConfigVersion(ctx, id.config, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // The type from the identifier selects the sequence; the document in the state is not consulted.
  auto [seq, err] = op.API().GetMatchTargetSequence(
      ctx, {.ConfigID = id.config, .ConfigVersion = version, .Type = id.type});
  if (err) return callFailed(op, "'getMatchTargetSequence'", err);
  auto [json, json_err] = base::json::Marshal(seq);
  if (json_err) return sdk::diag::FromErr(json_err);
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"config_id", id.config}, {"match_target_sequence", std::move(json)}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

Diagnostics resourceMatchTargetSequenceCreate(const base::Context& ctx, ResourceData* d,
                                              const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceMatchTargetSequenceCreate", Entry::In);
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, config_id, "matchTargetSequence", m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // The request needs the version, so the document is decoded only after the version lookup. A
  // document that fails to decode still stops the create before the sequence is sent.
  auto [req, req_err] = sequenceRequest(d, config_id, version);
  if (req_err) return sdk::diag::FromErr(req_err);
  if (auto diags = updateSequence(op, req); !diags.empty()) return diags;
  // The type comes from the decoded document, as the resource has no attribute for it:
  // configuration 100 and type "abc" give "100:abc". It is set only after the platform accepted
  // the sequence, and before the read that parses it.
  d->SetId(base::Sprintf("%d:%s", config_id, req.Type));
  return resourceMatchTargetSequenceRead(ctx, d, m);
}

Diagnostics resourceMatchTargetSequenceUpdate(const base::Context& ctx, ResourceData* d,
                                              const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceMatchTargetSequenceUpdate", Entry::In);
  if (!op) return op.Diagnostics();

  auto [id, id_err] = parseSequenceID(d);
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, id.config, "matchTargetSequence", m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [req, req_err] = sequenceRequest(d, id.config, version);
  if (req_err) return sdk::diag::FromErr(req_err);
  // The identifier keeps the type it was created with. If "100:abc" now gets a document of type
  // "xyz", sending it would change the order of another type while the read went on asking for
  // "abc", so the update stops before the sequence is sent.
  if (req.Type != id.type) {
    return sdk::diag::Errorf("match target type %s cannot be changed to %s", id.type, req.Type);
  }
  if (auto diags = updateSequence(op, req); !diags.empty()) return diags;
  return resourceMatchTargetSequenceRead(ctx, d, m);
}

// The platform keeps the order.
Diagnostics resourceMatchTargetSequenceDelete(const base::Context&, ResourceData*,
                                              const std::any&) {
  // Empty diagnostics report success without beginning an operation or calling the platform.
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceMatchTargetSequence() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  Schema document = optionalSchema(
      sdk::schema::TypeString,
      "JSON-formatted definition of the processing sequence for all defined match targets ");
  document.ValidateDiagFunc = sdk::validation::ToDiagFunc(sdk::validation::StringIsJSON());
  // The read stores a fresh encoding of the platform's answer, so the comparison must go by
  // content and not by the exact text.
  document.DiffSuppressFunc = suppressEquivalentMatchTargetSequenceDiffs;
  r->Schema["match_target_sequence"] = document;
  r->CreateContext = resourceMatchTargetSequenceCreate;
  r->ReadContext = resourceMatchTargetSequenceRead;
  r->UpdateContext = resourceMatchTargetSequenceUpdate;
  r->DeleteContext = resourceMatchTargetSequenceDelete;
  r->CustomizeDiff = VerifyIDUnchanged;
  return r;
}

}  // namespace providers::appsec
