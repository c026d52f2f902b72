// korvel_imaging_policy_image: an image policy given as JSON text, on the policy frame.
#include <algorithm>

#include "pkg/providers/imaging/policy_resource.h"
#include "pkg/providers/imaging/provider.h"

namespace providers::imaging {

// Formats, hosts, variables and widths are sets to the platform; transformations keep their
// order, which counts.
void ImagePolicyKind::SortFields(Input& p) {
  if (p.Output) {
    std::sort(p.Output->AllowedFormats.begin(), p.Output->AllowedFormats.end());
    std::sort(p.Output->ForcedFormats.begin(), p.Output->ForcedFormats.end());
  }
  std::sort(p.Hosts.begin(), p.Hosts.end());
  sortPolicyVariables(p.Variables);
  if (p.Breakpoints) std::sort(p.Breakpoints->Widths.begin(), p.Breakpoints->Widths.end());
}

std::shared_ptr<sdk::schema::Resource> resourceImagingPolicyImage() {
  return policyResource<ImagePolicyKind>();
}

}  // namespace providers::imaging
