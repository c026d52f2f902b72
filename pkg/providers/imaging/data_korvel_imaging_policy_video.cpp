// korvel_imaging_policy_video: a video policy written as blocks, rendered as policy JSON.
#include "pkg/providers/imaging/blocks.h"
#include "pkg/providers/imaging/data_korvel_imaging_policy.h"
#include "pkg/providers/imaging/policy_json.h"
#include "pkg/providers/imaging/videowriter.h"

namespace providers::imaging {
namespace {

// The video writer's result goes straight to the encoder with no error check between, unlike the
// image side, so a failure reported here comes from the encoding.
base::Result<std::string> renderPolicyVideo(sdk::schema::ResourceData* d) {
  return getPolicyJSON(videowriter::PolicyVideoToTavrix(d, "policy"));
}

// Must have static storage, since the resource's lambdas refer to this row after the function
// below has returned.
constexpr PolicyDataSource kPolicyVideoSource{
    .policyDescription = "Video policy",
    .function = "dataPolicyVideoRead",
    .creating = "Creating video policy json from schema",
    .policyBlock = PolicyOutputVideo,
    .render = renderPolicyVideo,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataImagingPolicyVideo() {
  return policyDataSource(kPolicyVideoSource);
}

}  // namespace providers::imaging
