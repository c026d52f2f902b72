// The signing requests the platform made for a third-party enrolment, one per key algorithm.
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/xqm/provider.h"

namespace providers::xqm {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Looks up the certificate signing requests of a third-party enrolment and shows them by key
// algorithm. The schema at the end names dataXQMCSRRead as its reader, which fetches the
// enrolment, refuses other certificate types and then picks a source: the pending change while it
// is in one of three third-party states, otherwise the change history. Both helpers return a map
// keyed by attribute name, and the reader writes that map before it sets the id.
base::Result<AnyMap> createCSRAttrsFromChange(const base::Context& ctx, api::XQM& client,
                                              int64_t changeID, int64_t enrollmentID) {
  // The parameters come as change, then enrolment, while the request takes the enrolment first.
  // Both are int64_t, so a swap would compile and ask for the wrong pair.
  auto [csrs, err] = client.GetChangeThirdPartyCSR(ctx, {enrollmentID, changeID});
  if (err) return {{}, err};
  AnyMap attrs;
  for (const auto& c : csrs.CSRs) {
    // An algorithm other than these two adds no key, so the map can come back empty without an
    // error.
    if (c.KeyAlgorithm == "ECDSA") attrs["csr_ecdsa"] = c.CSR;
    if (c.KeyAlgorithm == "RSA") attrs["csr_rsa"] = c.CSR;
  }
  return {std::move(attrs), nullptr};
}

base::Result<AnyMap> createCSRAttrsFromHistory(const base::Context& ctx, api::XQM& client,
                                               int64_t enrollmentID) {
  auto [history, err] = client.GetChangeHistory(ctx, {enrollmentID});
  if (err) return {{}, err};
  AnyMap attrs;
  for (const auto& change : history.Changes) {
    auto take = [&attrs](const api::CertificateChangeHistory& c) {
      if (c.KeyAlgorithm == "ECDSA") attrs["csr_ecdsa"] = c.CSR;
      if (c.KeyAlgorithm == "RSA") attrs["csr_rsa"] = c.CSR;
    };
    // The primary goes last, so it wins over a stacked certificate of the same algorithm: with RSA
    // in both, csr_rsa holds the primary's request.
    for (const auto& c : change.MultiStackedCertificates) take(c);
    take(change.PrimaryCertificate);
    // Stops at the first listed change that gave a request, so the two attributes are not mixed
    // from different changes. If that change has RSA alone, csr_ecdsa stays out of the map.
    if (!attrs.empty()) break;
  }
  return {std::move(attrs), nullptr};
}

Diagnostics dataXQMCSRRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataXQMCSRRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Fetching a CSR");
  auto [id, gerr] = tf::GetIntValue("enrollment_id", d);
  if (gerr) return sdk::diag::Errorf("could not get an enrollment_id: %s", gerr);
  auto [e, err] = op.API().GetEnrollment(op.Ctx(), {id});
  if (err) return sdk::diag::Errorf("could not get enrollment: %s", err);
  if (e.CertificateType != "third-party") {
    return sdk::diag::Errorf(
        "given enrollment has non third-party certificate type which is not supported by this "
        "data source");
  }
  auto [changeID, cerr] = tools::GetChangeIDFromPendingChanges(e.PendingChanges);
  base::Result<AnyMap> attrs;
  if (cerr) {
    // Having no pending change is an ordinary state and leads to the history; another error here
    // ends the read.
    if (!base::Is(cerr, tools::ErrNoPendingChanges)) {
      return sdk::diag::Errorf("could not get change ID: %s", cerr);
    }
    // Zero marks the absence of a change in the id set below: enrolment 10000 gives 10000:0, and
    // with change 7 pending it gives 10000:7.
    changeID = 0;
    attrs = createCSRAttrsFromHistory(op.Ctx(), op.API(), id);
    if (attrs.err) return sdk::diag::Errorf("could not get change history: %s", attrs.err);
  } else {
    auto [change, serr] = op.API().GetChangeStatus(op.Ctx(), {id, changeID});
    if (serr) return sdk::diag::Errorf("could not get change status: %s", serr);
    // Without StatusInfo the status is empty text, which matches none of the three states and so
    // leads to the history.
    const std::string status = change.StatusInfo ? change.StatusInfo->Status : std::string();
    if (status == "wait-upload-third-party" || status == "verify-third-party-cert" ||
        status == "wait-review-third-party-cert") {
      attrs = createCSRAttrsFromChange(op.Ctx(), op.API(), changeID, id);
      if (attrs.err) return sdk::diag::Errorf("could not get third party CSR: %s", attrs.err);
    } else {
      attrs = createCSRAttrsFromHistory(op.Ctx(), op.API(), id);
      if (attrs.err) return sdk::diag::Errorf("could not get change history: %s", attrs.err);
    }
  }
  if (auto serr = tf::SetAttrs(d, attrs.value)) {
    return sdk::diag::Errorf("could not set attributes: %s", serr);
  }
  d->SetId(base::Sprintf("%d:%d", id, changeID));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceXQMCSR() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Description = "Retrieve CSR for given enrollment ID";
  r->Schema["enrollment_id"] = Schema{.Type = sdk::schema::TypeInt,
                                      .Required = true,
                                      .Description = "Unique identifier of enrollment"};
  r->Schema["csr_rsa"] = Schema{.Type = sdk::schema::TypeString,
                                .Computed = true,
                                .Description = "Certificate Signing Request for RSA key algorithm"};
  r->Schema["csr_ecdsa"] =
      Schema{.Type = sdk::schema::TypeString,
             .Computed = true,
             .Description = "Certificate Signing Request for ECDSA key algorithm"};
  r->ReadContext = dataXQMCSRRead;
  return r;
}

}  // namespace providers::xqm
