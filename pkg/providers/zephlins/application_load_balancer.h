// What the application load balancer resource and data source share: a version's data centers
// and liveness settings as attribute maps.
#pragma once

#include "apiclient/pkg/zephlins/zephlins.h"
#include "base/errors/errors.h"
#include "sdk/schema/any.h"

namespace providers::zephlins {

// The twelve data-center attributes; an absent latitude, longitude or percent is 0.
sdk::schema::AnyMap dataCenterAttributes(const ::zephlins::DataCenter& dc);
// The thirteen liveness attributes.
sdk::schema::AnyMap livenessAttributes(const ::zephlins::LivenessSettings& l);

std::shared_ptr<sdk::schema::Resource> resourceZephlinsApplicationLoadBalancer();
std::shared_ptr<sdk::schema::Resource> resourceZephlinsApplicationLoadBalancerActivation();
std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsApplicationLoadBalancer();

// The network text the activation stores: "PRODUCTION" or "STAGING", or "" for a text the
// validator refuses; a value that is no text is a programming error.
base::Result<std::string> stateALBActivationNetwork(const sdk::schema::Any& v);

// Default time-out of every operation of the load-balancer activation resource.
inline constexpr base::time::Duration ALBActivationDefaultTimeout = base::time::Minute * 20;

}  // namespace providers::zephlins
