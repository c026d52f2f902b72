// The note of the modifiable version of a configuration. Destroy only forgets it: the note stays
// on the version.
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Used by Create and Update only: Read takes the latest version and Delete asks for none.
constexpr std::string_view kVersionNotesWord = "editVersionNotes";

// Finds the configuration through the resource ID, so it serves refresh, import and the end of
// both writes.
Diagnostics resourceVersionNotesRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceVersionNotesRead", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [notes, err] = op.API().GetVersionNotes(ctx, {.ConfigID = config_id, .Version = version});
  if (err) return callFailed(op, "'getVersionNotes'", err);
  // The table in output_text is rendered from the same answer as version_notes, so the two agree
  // after each read.
  if (auto set_err =
          korvel::SetValues(d, {{"config_id", config_id},
                                {"version_notes", notes.Notes},
                                {"output_text", RenderTemplates("versionNotesDS", notes)}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// Writes the configured note; `optional` writes the empty note for a missing one.
Diagnostics writeNotes(const Operation& op, ResourceData* d, int64_t configID, int64_t version,
                       bool optional, std::string_view call) {
  // Stays empty when the note is missing and `optional` is true, and that empty text is then sent,
  // replacing the note on the version.
  std::string notes;
  if (auto err =
          korvel::GetValues(d, {korvel::AttributeTarget("version_notes", notes, optional)})) {
    return sdk::diag::FromErr(err);
  }
  // `call` only names the operation in the failure report; Create and Update share this one API
  // call.
  if (auto err = op.API()
                     .UpdateVersionNotes(op.Ctx(),
                                         {.ConfigID = configID, .Version = version, .Notes = notes})
                     .err) {
    return callFailed(op, call, err);
  }
  return {};
}

// The modifiable version is asked for before the note is read, so a note that cannot be read is
// reported only after that request.
Diagnostics resourceVersionNotesCreate(const base::Context& ctx, ResourceData* d,
                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceVersionNotesCreate", Entry::In);
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kVersionNotesWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // Passing false makes a missing note an error here, where Update would write an empty one.
  if (auto diags = writeNotes(op, d, config_id, version, false, "'createVersionNotes'");
      !diags.empty()) {
    return diags;
  }
  // Set after the write, so that a failed create leaves no ID, and before the read, which parses
  // it. Configuration 7 gets the ID "7".
  d->SetId(base::Sprintf("%d", config_id));
  return resourceVersionNotesRead(ctx, d, m);
}

// Writes to whichever version is modifiable now, which need not be the one an earlier write went
// to. The ID names only the configuration, so it stays the same when the version moves on.
Diagnostics resourceVersionNotesUpdate(const base::Context& ctx, ResourceData* d,
                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceVersionNotesUpdate", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kVersionNotesWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  if (auto diags = writeNotes(op, d, config_id, version, true, "'updateVersionNotes'");
      !diags.empty()) {
    return diags;
  }
  return resourceVersionNotesRead(ctx, d, m);
}

// Success without a call is enough for the resource to be dropped from the state. No modifiable
// version is requested either, so destroying it cannot cause a clone.
Diagnostics resourceVersionNotesDelete(const base::Context&, ResourceData*, const std::any&) {
  return {};
}

// The table shows the note: a new note makes it unknown until the read after the write, so that
// the plan does not promise the old table.
base::error verifyIDUnchangedAndNewNotes(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                         const std::any& m) {
  // The ID check comes first, and its error ends the function before output_text is touched.
  if (auto err = VerifyIDUnchanged(ctx, d, m)) return err;
  // An empty ID means the resource is yet to be created, when a computed value is unknown anyway.
  // For an existing one, changing the note from "a" to "b" marks output_text as unknown, while an
  // unchanged note keeps the stored table and the plan stays quiet.
  if (!d->Id().empty() && tf::MayChange(*d, "version_notes")) {
    return d->SetNewComputed("output_text");
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceVersionNotes() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the security configuration",
  };
  r->Schema["version_notes"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Brief description of the security configuration version",
  };
  // Computed, so it is filled by Read and never taken from the configuration.
  addComputedText(*r, "output_text", "Text representation");
  r->CreateContext = resourceVersionNotesCreate;
  r->ReadContext = resourceVersionNotesRead;
  r->UpdateContext = resourceVersionNotesUpdate;
  r->DeleteContext = resourceVersionNotesDelete;
  // Wraps VerifyIDUnchanged instead of using it directly, because this resource also has a
  // computed text to mark.
  r->CustomizeDiff = verifyIDUnchangedAndNewNotes;
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec
