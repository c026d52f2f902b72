// A domain-validated enrolment: created or changed, awaited until its change asks for the
// challenges, which it then shows for the configuration to publish.
#include <string>
#include <utility>
#include <vector>

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/xqm/provider.h"

namespace providers::xqm {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// The enrolment as the configuration describes it; a missing signature algorithm is accepted
// only by an update.
base::Result<api::Enrollment> dvEnrollment(ResourceData* d, bool signatureRequired) {
  // The three literals are repeated in storeComputed, so a change to one place must be made in the
  // other, or the state written before the request would differ from what is sent.
  // readEnrollmentBlocks fills in the rest from the configuration.
  api::Enrollment e{.CertificateType = "san", .RA = "lets-encrypt", .ValidationType = "dv"};
  if (auto err = readEnrollmentBlocks(d, e, signatureRequired)) return {{}, err};
  return {std::move(e), nullptr};
}

// Runs before the request in both create and update, with the same constants that dvEnrollment
// sends. The read that ends a successful apply then overwrites them with what the platform
// reports.
base::error storeComputed(ResourceData* d) {
  return korvel::SetValuesPlain(d, {{"certificate_type", Any("san")},
                                    {"validation_type", Any("dv")},
                                    {"registration_authority", Any("lets-encrypt")}});
}

// Create and update both end here, so this decides the final state of every successful apply as
// well as of a refresh. It makes up to three requests: the enrolment, the status of its pending
// change, and the challenges if that change is asking for them.
Diagnostics resourceXQMDVEnrollmentRead(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMDVEnrollmentRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading enrollment");
  auto [id, perr] = parseID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [e, err] = op.API().GetEnrollment(op.Ctx(), {id});
  if (err) return sdk::diag::FromErr(err);
  auto [attrs, aerr] = readAttrs(e, d);
  if (aerr) return sdk::diag::FromErr(aerr);
  attrs["certificate_type"] = e.CertificateType;
  attrs["validation_type"] = e.ValidationType;
  attrs["registration_authority"] = e.RA;
  if (auto serr = tf::SetAttrs(d, attrs)) return sdk::diag::FromErr(serr);

  // Both lists start empty and are stored whichever branch runs. Once the change has completed or
  // wants some other input, the state's old challenges are therefore cleared rather than left
  // behind.
  AnyList http, dns;
  auto [changeID, cerr] = tools::GetChangeIDFromPendingChanges(e.PendingChanges);
  // Having no pending change is a normal outcome, reported as an error value. Only other errors
  // stop the read, and changeID is used only in the branch where there was no error at all.
  if (cerr && !base::Is(cerr, tools::ErrNoPendingChanges)) return sdk::diag::FromErr(cerr);
  if (cerr) {
    op.Log().Debug("No pending changes found on the enrollment");
  } else {
    auto [change, serr] = op.API().GetChangeStatus(op.Ctx(), {id, changeID});
    if (serr) return sdk::diag::FromErr(serr);
    // The emptiness test must come first, as front() on an empty list is undefined. Only the first
    // allowed input is looked at.
    if (!change.AllowedInput.empty() &&
        change.AllowedInput.front().Type == "lets-encrypt-challenges") {
      auto [dv, derr] = op.API().GetChangeLetsEncryptChallenges(op.Ctx(), {id, changeID});
      if (derr) return sdk::diag::FromErr(derr);
      auto split = splitChallenges(dv);
      http = std::move(split.http);
      dns = std::move(split.dns);
    }
  }
  if (auto serr = korvel::SetValuesPlain(d, {{"http_challenges", Any(std::move(http))},
                                             {"dns_challenges", Any(std::move(dns))}})) {
    return sdk::diag::FromErr(serr);
  }
  return {};
}

// Sends the enrolment, records its identifier, waits for the change to get through verification,
// then reads everything back. Nothing is sent until the configuration has been read without error.
Diagnostics resourceXQMDVEnrollmentCreate(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMDVEnrollmentCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating enrollment");
  if (auto err = storeComputed(d)) return sdk::diag::FromErr(err);
  auto [e, err] = dvEnrollment(d, /*signatureRequired=*/true);
  if (err) return sdk::diag::FromErr(err);
  std::string contract;
  bool allowDuplicate = false;
  if (auto gerr =
          korvel::GetValues(d, {{"contract_id", contract},
                                korvel::Optional("allow_duplicate_common_name", allowDuplicate)})) {
    return sdk::diag::FromErr(gerr);
  }
  // The platform takes the contract without its prefix: a configured ctr_C-1 goes out as C-1,
  // while the state keeps ctr_C-1.
  auto [created, cerr] =
      op.API().CreateEnrollment(op.Ctx(), {.Enrollment = std::move(e),
                                           .ContractID = stripContractPrefix(std::move(contract)),
                                           .AllowDuplicateCN = allowDuplicate});
  if (cerr) return sdk::diag::FromErr(cerr);
  // Must come before the wait. The enrolment already exists on the platform, so if the wait fails,
  // for example on unacknowledged warnings, the state still holds its identifier and the enrolment
  // is not lost track of.
  d->SetId(std::to_string(created.ID));
  // An unset flag counts as false, and then pre-verification warnings end the wait with an error
  // instead of being acknowledged.
  auto [acknowledge, aerr] =
      korvel::OrZero(tf::GetBoolValue("acknowledge_pre_verification_warnings", d));
  if (aerr) return sdk::diag::FromErr(aerr);
  if (auto werr = waitForVerification(op.Ctx(), op.Log(), op.API(), created.ID, acknowledge, {})) {
    return sdk::diag::FromErr(werr);
  }
  return resourceXQMDVEnrollmentRead(ctx, d, m);
}

// Takes one of two paths: if an attribute listed below changed, the enrolment is sent again;
// otherwise nothing is sent. Both paths then wait and read.
Diagnostics resourceXQMDVEnrollmentUpdate(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMDVEnrollmentUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating enrollment");
  auto [acknowledge, aerr] =
      korvel::OrZero(tf::GetBoolValue("acknowledge_pre_verification_warnings", d));
  if (aerr) return sdk::diag::FromErr(aerr);
  auto [id, perr] = parseID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  // Each key here must also be in writtenAttributes, or the plan would promise the old challenges
  // while the apply opens a new change. A change of allow_duplicate_common_name alone, for
  // instance, sends no update.
  if (!d->HasChanges({"sans", "admin_contact", "tech_contact", "certificate_chain_type", "csr",
                      "network_configuration", "signature_algorithm", "organization"})) {
    op.Log().Debug("Enrollment does not have to be updated. Verifying status.");
    // The wait is still needed without an update. An earlier apply may have stopped at warnings,
    // and setting acknowledge_pre_verification_warnings to true leads only here, where the wait
    // can now acknowledge them and move the open change on.
    if (auto werr = waitForVerification(op.Ctx(), op.Log(), op.API(), id, acknowledge, {})) {
      return sdk::diag::FromErr(werr);
    }
    return resourceXQMDVEnrollmentRead(ctx, d, m);
  }
  if (auto err = storeComputed(d)) return sdk::diag::FromErr(err);
  auto [e, err] = dvEnrollment(d, /*signatureRequired=*/false);
  if (err) return sdk::diag::FromErr(err);
  if (auto uerr = sendEnrollmentUpdate(op, d, id, std::move(e))) return sdk::diag::FromErr(uerr);
  if (auto werr = waitForVerification(op.Ctx(), op.Log(), op.API(), id, acknowledge, {})) {
    return sdk::diag::FromErr(werr);
  }
  return resourceXQMDVEnrollmentRead(ctx, d, m);
}

Diagnostics resourceXQMDVEnrollmentDelete(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  return enrollmentDelete(ctx, d, m, "resourceXQMDVEnrollmentDelete");
}

// The import id joins enrolment and contract, as in 10000,ctr_C-1. An enrolment whose validation
// type is not dv is refused, so a third-party one cannot be taken over by this resource.
base::Result<sdk::schema::ResourceDataList> resourceXQMDVEnrollmentImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  return importEnrollment(ctx, std::move(d), m, "resourceXQMDVEnrollmentImport", "dv",
                          {"allow_duplicate_common_name", "acknowledge_pre_verification_warnings"});
}

// The attributes whose change sends the enrolment again, or makes a new one: the platform
// then opens a new change.
const std::vector<std::string>& writtenAttributes() {
  // The first eight keys are those that make the update send a request. Flags such as
  // allow_duplicate_common_name and enable_multi_stacked_certificates are left out because
  // changing them alone opens no new change.
  static const std::vector<std::string> keys{"sans",
                                             "admin_contact",
                                             "tech_contact",
                                             "certificate_chain_type",
                                             "csr",
                                             "network_configuration",
                                             "signature_algorithm",
                                             "organization",
                                             "common_name",
                                             "secure_network",
                                             "sni_only",
                                             "contract_id"};
  return keys;
}

// The challenges of a new change are known only after the apply: the platform fills in each
// one's path and body, and lists none for a domain it has validated already, so a planned entry
// per domain would be a promise the apply may break. So is a change that the wait may now move
// on, once the pre-verification warnings may be acknowledged. Otherwise the challenges stay as
// the state holds them.
base::error planChallenges(const base::Context&, sdk::schema::ResourceDiff* diff, const std::any&) {
  // A value known only at apply may turn out a change, whatever its zero value reads as now.
  const std::string acknowledge = "acknowledge_pre_verification_warnings";
  // Turning the flag from unset to true counts, and so does a value still unknown at plan. Turning
  // it from true to false does not, since the wait then gains no new way to proceed.
  const bool acknowledged =
      tf::MayChange(*diff, acknowledge) &&
      (!diff->NewValueWhollyKnown(acknowledge) || diff->Get(acknowledge).BoolValue());
  // An empty id means a new resource, whose challenges cannot be known yet. Returning here leaves
  // the planned lists equal to those in the state.
  if (!acknowledged && !diff->Id().empty() && !tf::UpdateMayChange(*diff, writtenAttributes())) {
    return nullptr;
  }
  for (const char* key : {"http_challenges", "dns_challenges"}) {
    if (auto err = diff->SetNewComputed(key)) return korvel::SetFailed(err);
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceXQMDVEnrollment() {
  auto r = std::make_shared<sdk::schema::Resource>();
  addEnrollmentSchema(r->Schema);
  // Accepted but without effect: even when configured as true, the request body carries false.
  r->Schema["enable_multi_stacked_certificates"] =
      Schema{.Type = sdk::schema::TypeBool,
             .Optional = true,
             .Description = "Enable Dual-Stacked certificate deployment for enrollment",
             .Deprecated = "Deprecated, don't use; always false"};
  r->Schema["signature_algorithm"] = Schema{
      .Type = sdk::schema::TypeString, .Required = true, .Description = "SHA algorithm type"};
  for (const char* key : {"certificate_type", "validation_type", "registration_authority"}) {
    r->Schema[key] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  }
  // Set after the loop, because its assignments replace each whole entry and would wipe a
  // description given earlier.
  r->Schema["certificate_type"].Description = "Certificate type of enrollment";
  r->Schema["validation_type"].Description = "Enrollment validation type";
  r->Schema["registration_authority"].Description =
      "The registration authority or certificate authority (CA) used to obtain a certificate";
  // Both lists are filled only by the read, and planChallenges decides at plan time whether they
  // are shown as unknown.
  r->Schema["dns_challenges"] = challengesSchema("DNS challenge information");
  r->Schema["http_challenges"] = challengesSchema("HTTP challenge information");
  r->CreateContext = resourceXQMDVEnrollmentCreate;
  r->ReadContext = resourceXQMDVEnrollmentRead;
  r->UpdateContext = resourceXQMDVEnrollmentUpdate;
  r->DeleteContext = resourceXQMDVEnrollmentDelete;
  r->CustomizeDiff = planChallenges;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceXQMDVEnrollmentImport};
  return r;
}

}  // namespace providers::xqm
