// The certificates deployed for an enrolment on each network, per key algorithm.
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

// Anything but ECDSA counts as RSA here.
void placeDeployment(const api::Deployment& dep, const std::string& network, AnyMap& attrs) {
  // The attribute name is built from the network and the algorithm: "production" with ECDSA gives
  // production_certificate_ecdsa. A search for the full name therefore finds the schema but not
  // this write.
  auto place = [&](const api::DeploymentCertificate& c) {
    attrs[network + (c.KeyAlgorithm == "ECDSA" ? "_certificate_ecdsa" : "_certificate_rsa")] =
        c.Certificate;
  };
  // The primary is placed first, then the first stacked certificate if there is one. When both map
  // to the same key, the later write replaces the primary.
  place(dep.PrimaryCertificate);
  if (!dep.MultiStackedCertificates.empty()) place(dep.MultiStackedCertificates.front());
}

Diagnostics dataSourceDeploymentsRead(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceDeploymentsRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Fetching deployed certificates");
  auto [id, gerr] = tf::GetIntValue("enrollment_id", d);
  if (gerr) return sdk::diag::Errorf("could not get an enrollment_id: %s", gerr);
  // The enrolment is fetched besides the deployments because the renewal start time comes from it.
  // A failure of either call ends the read before an attribute is written.
  auto [e, err] = op.API().GetEnrollment(op.Ctx(), {id});
  if (err) return sdk::diag::Errorf("could not fetch enrollment by id %d: %s", id, err);
  auto [deployments, derr] = op.API().ListDeployments(op.Ctx(), {id});
  if (derr) {
    return sdk::diag::Errorf("could not fetch deployments for enrollment with id %d: %s", id, derr);
  }
  AnyMap attrs{{"auto_renewal_start_time", e.AutoRenewalStartTime}};
  // A network without a deployment adds no keys to the map. The expiry date comes from the primary
  // certificate on production, so an enrolment deployed on staging alone gets its staging
  // certificates but no expiry_date.
  if (deployments.Production) {
    attrs["expiry_date"] = deployments.Production->PrimaryCertificate.Expiry;
    placeDeployment(*deployments.Production, "production", attrs);
  }
  if (deployments.Staging) placeDeployment(*deployments.Staging, "staging", attrs);
  if (auto serr = tf::SetAttrs(d, attrs)) {
    return sdk::diag::Errorf("could not set attributes: %s", serr);
  }
  // The id is the enrolment number as text and is set once the attributes have been accepted.
  d->SetId(std::to_string(id));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceXQMDeployments() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Description = "Retrieve deployed certificates for given enrollment";
  r->Schema["enrollment_id"] = Schema{.Type = sdk::schema::TypeInt,
                                      .Required = true,
                                      .Description = "The unique enrollment identifier"};
  auto text = [](const char* description) {
    return Schema{.Type = sdk::schema::TypeString, .Computed = true, .Description = description};
  };
  // These four names have to equal the ones placeDeployment puts together from "production" or
  // "staging" and its two suffixes; renaming one means changing both places.
  r->Schema["production_certificate_rsa"] = text("RSA certificate deployed on production network");
  r->Schema["production_certificate_ecdsa"] =
      text("ECDSA certificate deployed on production network");
  r->Schema["staging_certificate_rsa"] = text("RSA certificate deployed on staging network");
  r->Schema["staging_certificate_ecdsa"] = text("ECDSA certificate deployed on staging network");
  r->Schema["expiry_date"] = text("Certificate expiry date on production");
  r->Schema["auto_renewal_start_time"] =
      text("Start date for the next certificate renewal process");
  r->ReadContext = dataSourceDeploymentsRead;
  return r;
}

}  // namespace providers::xqm
