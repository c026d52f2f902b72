// A third-party enrolment: created or changed, awaited until its change waits for the upload of
// the certificate signed elsewhere, acknowledging pre-verification warnings when allowed.
#include <string>
#include <utility>

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/xqm/provider.h"

namespace providers::xqm {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Builds the complete enrolment from the configuration for both create and update. The update
// therefore sends the whole object and not the difference, and a field left out here would be
// missing from both requests.
base::Result<api::Enrollment> prepareThirdPartyEnrollment(ResourceData* d) {
  api::Enrollment e{.CertificateType = "third-party",
                    .EnableMultiStackedCertificates = true,
                    .RA = "third-party",
                    .ValidationType = "third-party"};
  // A missing signature algorithm is accepted here, in line with the schema, where
  // `signature_algorithm` is optional.
  if (auto err = readEnrollmentBlocks(d, e, /*signatureRequired=*/false)) return {{}, err};
  auto [changeManagement, cmerr] = tf::GetBoolValue("change_management", d);
  if (cmerr) return {{}, cmerr};
  e.ChangeManagement = changeManagement;
  auto [excludeSANS, xerr] = tf::GetBoolValue("exclude_sans", d);
  if (xerr) return {{}, xerr};
  // Set even when the switch is false, so the request states the choice explicitly.
  e.ThirdParty = api::ThirdParty{.ExcludeSANS = excludeSANS};
  return {std::move(e), nullptr};
}

// Settings that steer the wait after a create or update. They are kept apart from the enrolment
// because they are not part of what is sent to the platform as its definition.
struct waitFlags {
  bool acknowledge = false;
  std::vector<std::string> autoApprove;
};

base::Result<waitFlags> readWaitFlags(ResourceData* d) {
  waitFlags f;
  auto [ack, aerr] = korvel::OrZero(tf::GetBoolValue("acknowledge_pre_verification_warnings", d));
  if (aerr) return {{}, aerr};
  f.acknowledge = ack;
  auto [list, lerr] = optionalTexts("auto_approve_warnings", d);
  if (lerr) return {{}, lerr};
  f.autoApprove = std::move(list);
  return {std::move(f), nullptr};
}

// Works from the resource ID rather than from a configured attribute, so create must have set the
// ID before it ends in this read.
Diagnostics resourceXQMThirdPartyEnrollmentRead(const base::Context& ctx, ResourceData* d,
                                                const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMThirdPartyEnrollmentRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading enrollment");
  auto [id, perr] = parseID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [e, err] = op.API().GetEnrollment(op.Ctx(), {id});
  if (err) return sdk::diag::FromErr(err);
  auto [attrs, aerr] = readAttrs(e, d);
  if (aerr) return sdk::diag::FromErr(aerr);
  // An enrolment without the third-party block is treated as one that does not exclude its SANs.
  attrs["exclude_sans"] = e.ThirdParty ? e.ThirdParty->ExcludeSANS : false;
  attrs["change_management"] = e.ChangeManagement;
  // Must run before the attributes are stored, as it works on the map: a false reported by the
  // platform for a switch the user never set would otherwise show up in the state as a set value.
  keepUnsetZeros(d, attrs, {"exclude_sans", "change_management"});
  if (auto serr = tf::SetAttrs(d, attrs)) return sdk::diag::FromErr(serr);
  return {};
}

// Creates the enrolment, then blocks until its change has come through verification, and finally
// reads everything back. A failure of the wait does not undo the creation.
Diagnostics resourceXQMThirdPartyEnrollmentCreate(const base::Context& ctx, ResourceData* d,
                                                  const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMThirdPartyEnrollmentCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating enrollment");
  std::string contract;
  bool allowDuplicate = false;
  if (auto gerr =
          korvel::GetValues(d, {{"contract_id", contract},
                                korvel::Optional("allow_duplicate_common_name", allowDuplicate)})) {
    return sdk::diag::FromErr(gerr);
  }
  auto [e, err] = prepareThirdPartyEnrollment(d);
  if (err) return sdk::diag::FromErr(err);
  // Both the enrolment and the contract text are moved into the request, so neither may be used
  // after this call.
  auto [created, cerr] =
      op.API().CreateEnrollment(op.Ctx(), {.Enrollment = std::move(e),
                                           .ContractID = stripContractPrefix(std::move(contract)),
                                           .AllowDuplicateCN = allowDuplicate});
  if (cerr) return sdk::diag::FromErr(cerr);
  // Set before anything else can fail: if reading the flags or the wait returns an error, the
  // enrolment that now exists is still recorded under its ID and can be taken up again or
  // destroyed.
  d->SetId(std::to_string(created.ID));
  auto [flags, ferr] = readWaitFlags(d);
  if (ferr) return sdk::diag::FromErr(ferr);
  if (auto werr = waitForVerification(op.Ctx(), op.Log(), op.API(), created.ID, flags.acknowledge,
                                      flags.autoApprove)) {
    return sdk::diag::FromErr(werr);
  }
  return resourceXQMThirdPartyEnrollmentRead(ctx, d, m);
}

// Sends the enrolment only if one of its own attributes changed, but waits for verification in
// either case. Both flags and ID are read before the request, so an unreadable value stops the
// update before it changes anything on the platform.
Diagnostics resourceXQMThirdPartyEnrollmentUpdate(const base::Context& ctx, ResourceData* d,
                                                  const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMThirdPartyEnrollmentUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating enrollment");
  auto [flags, ferr] = readWaitFlags(d);
  if (ferr) return sdk::diag::FromErr(ferr);
  auto [id, perr] = parseID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  // The attributes that go into the enrolment request. `auto_approve_warnings` and
  // `acknowledge_pre_verification_warnings` are left out because they concern the wait alone. An
  // attribute newly added to the request has to be listed here too, or a change to it alone would
  // not be sent.
  if (!d->HasChanges({"sans", "admin_contact", "tech_contact", "certificate_chain_type", "csr",
                      "network_configuration", "signature_algorithm", "organization",
                      "change_management", "exclude_sans"})) {
    op.Log().Debug("Enrollment does not have to be updated. Verifying status.");
  } else {
    auto [e, err] = prepareThirdPartyEnrollment(d);
    if (err) return sdk::diag::FromErr(err);
    if (auto uerr = sendEnrollmentUpdate(op, d, id, std::move(e))) {
      return sdk::diag::FromErr(uerr);
    }
  }
  // Also runs when nothing was sent: a user who turns on the acknowledgement of warnings after a
  // failed apply gets the waiting change moved on this way, without a new enrolment request.
  if (auto werr = waitForVerification(op.Ctx(), op.Log(), op.API(), id, flags.acknowledge,
                                      flags.autoApprove)) {
    return sdk::diag::FromErr(werr);
  }
  return resourceXQMThirdPartyEnrollmentRead(ctx, d, m);
}

// Leaves the work to the shared delete; the name passed along identifies this resource's
// operation.
Diagnostics resourceXQMThirdPartyEnrollmentDelete(const base::Context& ctx, ResourceData* d,
                                                  const std::any& m) {
  return enrollmentDelete(ctx, d, m, "resourceXQMThirdPartyEnrollmentDelete");
}

base::Result<sdk::schema::ResourceDataList> resourceXQMThirdPartyEnrollmentImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  // The unary plus turns the lambda into a plain function pointer, which works only while it
  // captures nothing. The two switches are supplied here for the reason given inside it: after an
  // import there is no earlier configuration against which they could count as unset.
  return importEnrollment(
      ctx, std::move(d), m, "resourceXQMThirdPartyEnrollmentImport", "third-party",
      {"allow_duplicate_common_name", "acknowledge_pre_verification_warnings"},
      +[](const api::Enrollment& e) {
        // The read keeps platform zeros of unset switches unset; an import
        // has them as the platform does.
        return AnyMap{{"exclude_sans", e.ThirdParty ? e.ThirdParty->ExcludeSANS : false},
                      {"change_management", e.ChangeManagement}};
      });
}

// The platform may report no algorithm for an enrolment it has: any configured one then
// stands.
bool supressSignatureAlgorithm(const std::string&, const std::string& oldValue,
                               const std::string& newValue, ResourceData* d) {
  // The ID separates an existing enrolment from one still to be created. With ID "123", an old
  // value "" and a new value "SHA-256" the difference is hidden; with no ID the same pair is
  // shown, so the algorithm takes part in the creation plan. An old "SHA-1" against a new
  // "SHA-256" is shown in both cases.
  if (oldValue.empty() && !d->Id().empty()) return true;
  return oldValue == newValue;
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceXQMThirdPartyEnrollment() {
  auto r = std::make_shared<sdk::schema::Resource>();
  // Comes first because the assignments below write by key: an entry of the same name from the
  // shared schema would be replaced by the one given here.
  addEnrollmentSchema(r->Schema);
  r->Schema["auto_approve_warnings"] =
      Schema{.Type = sdk::schema::TypeSet,
             .Optional = true,
             .Description = "List of warnings to be automatically approved",
             .Elem = sdk::schema::Elem(sdk::schema::TypeString)};
  r->Schema["signature_algorithm"] =
      Schema{.Type = sdk::schema::TypeString,
             .Optional = true,
             .DiffSuppressFunc = supressSignatureAlgorithm,
             .Description =
                 "The SHA function. Changing this value may require running terraform "
                 "destroy, terraform apply"};
  // Without ForceNew, so a change goes through update; it is therefore also in that function's
  // list of attributes that trigger a request.
  r->Schema["change_management"] = Schema{.Type = sdk::schema::TypeBool,
                                          .Optional = true,
                                          .Description =
                                              "When set to false, the certificate will be deployed "
                                              "to both staging and production networks"};
  r->Schema["exclude_sans"] = Schema{.Type = sdk::schema::TypeBool,
                                     .Optional = true,
                                     .Description = "When true, SANs are excluded from the CSR"};
  r->CreateContext = resourceXQMThirdPartyEnrollmentCreate;
  r->ReadContext = resourceXQMThirdPartyEnrollmentRead;
  r->UpdateContext = resourceXQMThirdPartyEnrollmentUpdate;
  r->DeleteContext = resourceXQMThirdPartyEnrollmentDelete;
  // An import goes through a function of its own because a plain read would leave the zero-valued
  // switches unset.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = resourceXQMThirdPartyEnrollmentImport};
  return r;
}

}  // namespace providers::xqm
