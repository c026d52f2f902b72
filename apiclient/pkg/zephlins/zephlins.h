// The client of the edge-logic policy API: policies and their versions with match rules,
// policy properties and activations, load-balancer origins, versions and activations.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/zephlins/errors.h"
#include "apiclient/pkg/zephlins/matchrules.h"
#include "apiclient/pkg/zephlins/origins.h"
#include "apiclient/pkg/zephlins/policies.h"
#include "apiclient/pkg/zephlins/versions.h"
#include "base/context/context.h"

namespace zephlins {

using PolicyActivations = std::vector<PolicyActivation>;
using PolicyProperties = std::map<std::string, PolicyProperty>;
using LoadBalancerActivations = std::vector<LoadBalancerActivation>;
using LoadBalancerVersions = std::vector<LoadBalancerVersion>;
using OriginResponses = std::vector<OriginResponse>;
using Policies = std::vector<Policy>;
using PolicyVersions = std::vector<PolicyVersion>;

// The operations in slot order, one row each (apiclient/pkg/operation/operation.h). Every text
// in a path is one escaped segment. A failed check carries the operation's text and wraps
// ErrStructValidation; a refused answer carries the text and wraps the Error record (the two
// departures are in client.cpp).
// clang-format off
#define ZEPHLINS_OPERATIONS(OP)                                                                   \
  OP(ActivateLoadBalancerVersion, LoadBalancerActivation, ActivateLoadBalancerVersionRequest,     \
     ErrActivateLoadBalancerVersion, "activate load balancer version",                            \
    (.method = "POST", .path = "/zephlins/api/v2/origins/%s/activations",                         \
     .segments = {Segment<&R::OriginID>}, .query = {Query<&R::Async>("async")},                   \
     .breakLine = true, .body = WholeBody<LoadBalancerVersionActivation>))                        \
  OP(ActivatePolicyVersion, PolicyActivations, ActivatePolicyVersionRequest,                      \
     ErrActivatePolicyVersion, "activate policy version",                                         \
    (.method = "POST", .path = "/zephlins/api/v2/policies/%s/versions/%s/activations",            \
     .segments = {Segment<&R::PolicyID>, Segment<&R::Version>}, .breakLine = true,                \
     .body = WholeBody<PolicyVersionActivation>,                                                  \
     .acceptBelow = 400, .refused = &activationRefused))                                          \
  OP(CreateLoadBalancerVersion, LoadBalancerVersion, CreateLoadBalancerVersionRequest,            \
     ErrCreateLoadBalancerVersion, "create origin version",                                       \
    (.method = "POST", .path = "/zephlins/api/v2/origins/%s/versions",                            \
     .segments = {Segment<&R::OriginID>}, .statuses = {201}, .breakLine = true,                   \
     .body = BodyMember<&R::LoadBalancerVersion>))                                                \
  OP(CreateOrigin, Origin, CreateOriginRequest, ErrCreateOrigin, "create origin",                 \
    (.method = "POST", .path = "/zephlins/api/v2/origins", .statuses = {201},                     \
     .breakLine = true, .body = WholeBody<>))                                                     \
  OP(CreatePolicy, Policy, CreatePolicyRequest, ErrCreatePolicy, "create policy",                 \
    (.method = "POST", .path = "/zephlins/api/v2/policies", .statuses = {201},                    \
     .body = WholeBody<>, .oneLineCheck = true))                                                  \
  OP(CreatePolicyVersion, PolicyVersion, CreatePolicyVersionRequest, ErrCreatePolicyVersion,      \
     "create policy versions",                                                                    \
    (.method = "POST", .path = "/zephlins/api/v2/policies/%s/versions",                           \
     .segments = {Segment<&R::PolicyID>}, .statuses = {201}, .breakLine = true,                   \
     .body = WholeBody<::zephlins::CreatePolicyVersion>))                                                     \
  OP(DeletePolicyProperty, operation::Dropped<operation::None>, DeletePolicyPropertyRequest,      \
     ErrDeletePolicyProperty, "delete policy property",                                           \
    (.method = "DELETE", .path = "/zephlins/api/v2/policies/%s/properties/%s",                    \
     .segments = {Segment<&R::PolicyID>, Segment<&R::PropertyID>},                                \
     .query = {QueryBy<&asyncTrue<R>>("async"), QueryIfSet<&R::Network>("network")},                 \
     .statuses = {204}, .breakLine = true, .refused = &statusRefused))                            \
  OP(DeletePolicyVersion, operation::Dropped<operation::None>, DeletePolicyVersionRequest,        \
     ErrDeletePolicyVersion, "delete policy versions",                                            \
    (.method = "DELETE", .path = "/zephlins/api/v2/policies/%s/versions/%s",                      \
     .segments = {Segment<&R::PolicyID>, Segment<&R::Version>}, .statuses = {204}))               \
  OP(GetLoadBalancerVersion, LoadBalancerVersion, GetLoadBalancerVersionRequest,                  \
     ErrGetLoadBalancerVersion, "get origin version",                                             \
    (.method = "GET", .path = "/zephlins/api/v2/origins/%s/versions/%s",                          \
     .segments = {Segment<&R::OriginID>, Segment<&R::Version>},                                   \
     .query = {QueryIfSet<&R::ShouldValidate>("validate")}, .breakLine = true))                   \
  OP(GetOrigin, Origin, GetOriginRequest, ErrGetOrigin, "get origin",                             \
    (.method = "GET", .path = "/zephlins/api/v2/origins/%s",                                      \
     .segments = {Segment<&R::OriginID>}))                                                        \
  OP(GetPolicy, Policy, GetPolicyRequest, ErrGetPolicy, "get policy",                             \
    (.method = "GET", .path = "/zephlins/api/v2/policies/%s",                                     \
     .segments = {Segment<&R::PolicyID>}))                                                        \
  OP(GetPolicyProperties, PolicyProperties, GetPolicyPropertiesRequest, ErrGetPolicyProperties,   \
     "get policy properties",                                                                     \
    (.method = "GET", .path = "/zephlins/api/v2/policies/%s/properties",                          \
     .segments = {Segment<&R::PolicyID>}))                                                        \
  OP(GetPolicyVersion, PolicyVersion, GetPolicyVersionRequest, ErrGetPolicyVersion,               \
     "get policy versions",                                                                       \
    (.method = "GET", .path = "/zephlins/api/v2/policies/%s/versions/%s",                         \
     .segments = {Segment<&R::PolicyID>, Segment<&R::Version>},                                   \
     .query = {Query<&R::OmitRules>("omitRules")}))                                               \
  OP(ListLoadBalancerActivations, LoadBalancerActivations, ListLoadBalancerActivationsRequest,    \
     ErrListLoadBalancerActivations, "list load balancer activations",                            \
    (.method = "GET", .path = "/zephlins/api/v2/origins/%s/activations",                          \
     .segments = {Segment<&R::OriginID>},                                                         \
     .query = {QueryIfSet<&R::Network>("network"), QueryIfPresent<&R::PageSize>("pageSize"),      \
               QueryIfPresent<&R::Page>("page"), QueryIfSet<&R::LatestOnly>("latestOnly")},       \
     .breakLine = true))                                                                          \
  OP(ListLoadBalancerVersions, LoadBalancerVersions, ListLoadBalancerVersionsRequest,             \
     ErrListLoadBalancerVersions, "list origin versions",                                         \
    (.method = "GET", .path = "/zephlins/api/v2/origins/%s/versions?includeModel=true",           \
     .segments = {Segment<&R::OriginID>}, .breakLine = true))                                     \
  OP(ListOrigins, OriginResponses, ListOriginsRequest, ErrListOrigins, "list origins",            \
    (.method = "GET", .path = "/zephlins/api/v2/origins",                                         \
     .query = {QueryIfSet<&R::Type>("type")}, .breakLine = true))                                 \
  OP(ListPolicies, Policies, ListPoliciesRequest, ErrListPolicies, "list policies",               \
    (.method = "GET", .path = "/zephlins/api/v2/policies",                                        \
     .query = {QueryIfPresent<&R::ZephlinID>("zephlinId"),                                        \
               QueryIfPresent<&R::PageSize>("pageSize"), Query<&R::Offset>("offset"),             \
               Query<&R::IncludeDeleted>("includeDeleted")}))                                     \
  OP(ListPolicyActivations, PolicyActivations, ListPolicyActivationsRequest,                      \
     ErrListPolicyActivations, "list policy activations",                                         \
    (.method = "GET", .path = "/zephlins/api/v2/policies/%s/activations",                         \
     .segments = {Segment<&R::PolicyID>},                                                         \
     .query = {QueryIfSet<&R::Network>("network"), QueryIfSet<&R::PropertyName>("propertyName")}, \
     .breakLine = true))                                                                          \
  OP(ListPolicyVersions, PolicyVersions, ListPolicyVersionsRequest, ErrListPolicyVersions,        \
     "list policy versions",                                                                      \
    (.method = "GET", .path = "/zephlins/api/v2/policies/%s/versions",                            \
     .segments = {Segment<&R::PolicyID>},                                                         \
     .query = {Query<&R::Offset>("offset"), Query<&R::IncludeRules>("includeRules"),              \
               Query<&R::IncludeDeleted>("includeDeleted"),                                       \
               Query<&R::IncludeActivations>("includeActivations"),                               \
               QueryIfPresent<&R::PageSize>("pageSize")},                                         \
     .breakLine = true))                                                                          \
  OP(RemovePolicy, operation::Dropped<operation::None>, RemovePolicyRequest, ErrRemovePolicy,     \
     "remove policy",                                                                             \
    (.method = "DELETE", .path = "/zephlins/api/v2/policies/%s",                                  \
     .segments = {Segment<&R::PolicyID>}, .statuses = {204}))                                     \
  OP(UpdateLoadBalancerVersion, LoadBalancerVersion, UpdateLoadBalancerVersionRequest,            \
     ErrUpdateLoadBalancerVersion, "update origin version",                                       \
    (.method = "PUT", .path = "/zephlins/api/v2/origins/%s/versions/%s",                          \
     .segments = {Segment<&R::OriginID>, Segment<&R::Version>},                                   \
     .query = {QueryIfSet<&R::ShouldValidate>("validate")}, .breakLine = true,                    \
     .body = BodyMember<&R::LoadBalancerVersion>))                                                \
  OP(UpdateOrigin, Origin, UpdateOriginRequest, ErrUpdateOrigin, "update origin",                 \
    (.method = "PUT", .path = "/zephlins/api/v2/origins/%s",                                      \
     .segments = {Segment<&R::OriginID>}, .breakLine = true,                                      \
     .body = BodyMember<&R::Description>))                                                        \
  OP(UpdatePolicy, Policy, UpdatePolicyRequest, ErrUpdatePolicy, "update policy",                 \
    (.method = "PUT", .path = "/zephlins/api/v2/policies/%s",                                     \
     .segments = {Segment<&R::PolicyID>}, .body = WholeBody<::zephlins::UpdatePolicy>,                        \
     .oneLineCheck = true))                                                                       \
  OP(UpdatePolicyVersion, PolicyVersion, UpdatePolicyVersionRequest, ErrUpdatePolicyVersion,      \
     "update policy versions",                                                                    \
    (.method = "PUT", .path = "/zephlins/api/v2/policies/%s/versions/%s",                         \
     .segments = {Segment<&R::PolicyID>, Segment<&R::Version>}, .breakLine = true,                \
     .body = WholeBody<::zephlins::UpdatePolicyVersion>))
// clang-format on

ZEPHLINS_OPERATIONS(OPERATION_ERROR_DECLARE)

// Each operation takes the request by value (never changed) and returns a new result or an
// error.
class Zephlins {
 public:
  // Callers hold the client as a shared_ptr<Zephlins> and see only this interface, so an
  // implementation may be destroyed through a pointer to the base. Without the virtual destructor,
  // such a delete would be undefined behaviour.
  virtual ~Zephlins() = default;

  // The same table declared the Err values above, so one new row gives both the error and the
  // method. Rows typed operation::Dropped<operation::None> return a bare error, the others a
  // Result with value and err. A row with neither .statuses nor .acceptBelow takes 200 and refuses
  // 204, as ActivateLoadBalancerVersion does; CreatePolicy, with .statuses = {201}, refuses even
  // 200. The methods CreatePolicyVersion, UpdatePolicy and UpdatePolicyVersion share their names
  // with body types, so those rows write ::zephlins:: before the type: inside this class the bare
  // name finds the method.
  ZEPHLINS_OPERATIONS(OPERATION_VIRTUAL)
};

// A new client over the session; it keeps no other state.
std::shared_ptr<Zephlins> Client(std::shared_ptr<session::Session> sess);

// The failure of the operation's request check as the operation itself gives it, with nothing
// sent; null when the request passes. The load balancer refuses such input before its create
// makes an origin that the version's check would then leave without a version.
base::error CheckCreateOrigin(const CreateOriginRequest& req);
// Passing CheckCreateOrigin is not enough to pass this one: an origin id may have 2 to 63 bytes
// there but only 2 to 62 here. With an id of 63 bytes the origin would be created and its version
// then refused, so a caller that makes both must run both checks before it sends the first
// request. The version's data centers and liveness settings are checked too, and the failures come
// back together in one error, one line for each field.
base::error CheckCreateLoadBalancerVersion(const CreateLoadBalancerVersionRequest& req);
// Covers the same kind of version content as the create check, but its text starts with "update
// origin version", since it is the update's own refusal. A failure inside a data center is
// reported under its index: a first entry with latitude 200 gives "DataCenters[0]: {", then an
// indented "Latitude: must be no greater than 180", then "}". Like the other two it needs no
// client or session, so it can run before either exists.
base::error CheckUpdateLoadBalancerVersion(const UpdateLoadBalancerVersionRequest& req);

}  // namespace zephlins
