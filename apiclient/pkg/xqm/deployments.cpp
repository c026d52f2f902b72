/*
 * Checks the identifiers of the deployment requests. Each Validate builds the full list of
 * required checks before oneLine joins them, so a failed ChangeID does not keep EnrollmentID from
 * being looked at.
 */
#include "apiclient/pkg/xqm/deployments.h"

#include "apiclient/pkg/xqm/internal.h"

namespace xqm {

using detail::oneLine;
using detail::required;

base::error ListDeploymentsRequest::Validate() const {
  return oneLine({required("EnrollmentID", EnrollmentID)});
}

base::error GetDeploymentScheduleRequest::Validate() const {
  return oneLine({required("ChangeID", ChangeID), required("EnrollmentID", EnrollmentID)});
}

base::error UpdateDeploymentScheduleRequest::Validate() const {
  return oneLine({required("ChangeID", ChangeID), required("EnrollmentID", EnrollmentID)});
}

}  // namespace xqm
