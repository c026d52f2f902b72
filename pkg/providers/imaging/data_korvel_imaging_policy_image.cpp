// korvel_imaging_policy_image: an image policy written as blocks, rendered as policy JSON.
#include "pkg/providers/imaging/blocks.h"
#include "pkg/providers/imaging/data_korvel_imaging_policy.h"
#include "pkg/providers/imaging/imagewriter.h"
#include "pkg/providers/imaging/policy_json.h"

namespace providers::imaging {
namespace {

// Two steps can fail: turning the blocks into a policy, whose error is passed on with an empty
// text, and encoding that policy as JSON.
base::Result<std::string> renderPolicyImage(sdk::schema::ResourceData* d) {
  auto [policy, err] = imagewriter::PolicyImageToTavrix(d, "policy");
  if (err) return {"", err};
  return getPolicyJSON(policy);
}

// Kept at namespace scope because policyDataSource holds a reference to it for as long as the
// resource lives.
constexpr PolicyDataSource kPolicyImageSource{
    .policyDescription = "Image policy",
    .function = "dataPolicyImageRead",
    .creating = "Creating image policy json from schema",
    .policyBlock = PolicyOutputImage,
    .render = renderPolicyImage,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataImagingPolicyImage() {
  return policyDataSource(kPolicyImageSource);
}

}  // namespace providers::imaging
