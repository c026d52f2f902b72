// korvel_imaging_policy_video: a video policy given as JSON text, on the policy frame.
#include <algorithm>

#include "pkg/providers/imaging/policy_resource.h"
#include "pkg/providers/imaging/provider.h"

namespace providers::imaging {

// Widths, hosts and variables are sets to the platform; the video output has no lists.
void VideoPolicyKind::SortFields(Input& p) {
  if (p.Breakpoints) std::sort(p.Breakpoints->Widths.begin(), p.Breakpoints->Widths.end());
  std::sort(p.Hosts.begin(), p.Hosts.end());
  sortPolicyVariables(p.Variables);
}

std::shared_ptr<sdk::schema::Resource> resourceImagingPolicyVideo() {
  return policyResource<VideoPolicyKind>();
}

}  // namespace providers::imaging
