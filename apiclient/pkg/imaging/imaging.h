// The client of the image and video policy API: policy sets and the policies of each network.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/imaging/errors.h"
#include "apiclient/pkg/imaging/families.h"
#include "apiclient/pkg/imaging/leaves.h"
#include "apiclient/pkg/imaging/nested.h"
#include "apiclient/pkg/imaging/policies.h"
#include "apiclient/pkg/imaging/policysets.h"
#include "apiclient/pkg/imaging/shapes.h"
#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/session.h"
#include "base/context/context.h"

namespace imaging {

using PolicySets = std::vector<PolicySet>;

// Every request names its contract; a policy request its policy set too. The values were
// checked before (no control characters or line breaks).
template <class Req>
void contractHeader(const Req& r, tavrix::Header& h) {
  h.Set("Contract", r.ContractID);
}
template <class Req>
void policyHeaders(const Req& r, tavrix::Header& h) {
  h.Set("Contract", r.ContractID);
  h.Set("Policy-Set", r.PolicySetID);
}

// The path of one policy set, with or without its network, and the decoding of GetPolicy
// (client.cpp).
bool firstSetSegment(const GetPolicySetRequest& r, std::string& out);
bool setIDSegment(const GetPolicySetRequest& r, std::string& out);
base::error keepPolicyObject(std::string_view data, void* out);
base::error tellPolicyApart(const operation::Step&, const void*, void* out);

// The operations in slot order, one row each (apiclient/pkg/operation/operation.h). Every text
// in a path is one escaped segment. A failed check carries the operation's text and wraps
// ErrStructValidation; a refused answer carries the text and wraps the Error record.
// clang-format off
#define IMAGING_OPERATIONS(OP)                                                                    \
  OP(CreatePolicySet, PolicySet, CreatePolicySetRequest, ErrCreatePolicySet,                      \
     "create policy set",                                                                         \
    (.method = "POST", .path = "/imaging/v2/policysets/", .statuses = {201}, .breakLine = true,   \
     .headers = HeadersBy<&contractHeader<R>>, .body = WholeBody<::imaging::CreatePolicySet>))                  \
  OP(DeletePolicy, PolicyResponse, DeletePolicyRequest, ErrDeletePolicy, "delete policy",         \
    (.method = "DELETE", .path = "/imaging/v2/network/%s/policies/%s",                            \
     .segments = {Segment<&R::Network>, Segment<&R::PolicyID>}, .breakLine = true,                \
     .headers = HeadersBy<&policyHeaders<R>>))                                                                  \
  OP(DeletePolicySet, operation::Dropped<operation::None>, DeletePolicySetRequest,                \
     ErrDeletePolicySet, "delete policy set",                                                     \
    (.method = "DELETE", .path = "/imaging/v2/policysets/%s",                                     \
     .segments = {Segment<&R::PolicySetID>}, .statuses = {204}, .breakLine = true,                \
     .headers = HeadersBy<&contractHeader<R>>))                                                                 \
  OP(GetPolicy, PolicyOutput, GetPolicyRequest, ErrGetPolicy, "get policy",                       \
    (.method = "GET", .path = "/imaging/v2/network/%s/policies/%s",                               \
     .segments = {Segment<&R::Network>, Segment<&R::PolicyID>}, .breakLine = true,                \
     .headers = HeadersBy<&policyHeaders<R>>, .decode = &keepPolicyObject, .after = &tellPolicyApart))          \
  OP(GetPolicyHistory, GetPolicyHistoryResponse, GetPolicyHistoryRequest, ErrGetPolicyHistory,    \
     "get policy history",                                                                        \
    (.method = "GET", .path = "/imaging/v2/network/%s/policies/history/%s",                       \
     .segments = {Segment<&R::Network>, Segment<&R::PolicyID>}, .breakLine = true,                \
     .headers = HeadersBy<&policyHeaders<R>>))                                                                  \
  OP(GetPolicySet, PolicySet, GetPolicySetRequest, ErrGetPolicySet, "get policy set",             \
    (.method = "GET", .path = "/imaging/v2/network/%s/policysets/%s",                             \
     .segments = {SegmentBy<&firstSetSegment>, SegmentBy<&setIDSegment>},                         \
     .unsetPath = WhenUnset<&R::Network>("/imaging/v2/policysets/%s"), .breakLine = true,         \
     .headers = HeadersBy<&contractHeader<R>>))                                                                 \
  OP(ListPolicies, ListPoliciesResponse, ListPoliciesRequest, ErrListPolicies, "list policies",   \
    (.method = "GET", .path = "/imaging/v2/network/%s/policies/",                                 \
     .segments = {Segment<&R::Network>}, .breakLine = true, .headers = HeadersBy<&policyHeaders<R>>))           \
  OP(ListPolicySets, PolicySets, ListPolicySetsRequest, ErrListPolicySets, "list policy sets",    \
    (.method = "GET", .path = "/imaging/v2/network/%s/policysets/",                               \
     .segments = {Segment<&R::Network>},                                                          \
     .unsetPath = WhenUnset<&R::Network>("/imaging/v2/policysets/"), .breakLine = true,           \
     .headers = HeadersBy<&contractHeader<R>>))                                                                 \
  OP(RollbackPolicy, PolicyResponse, RollbackPolicyRequest, ErrRollbackPolicy, "rollback policy", \
    (.method = "PUT", .path = "/imaging/v2/network/%s/policies/rollback/%s",                      \
     .segments = {Segment<&R::Network>, Segment<&R::PolicyID>}, .breakLine = true,                \
     .headers = HeadersBy<&policyHeaders<R>>))                                                                  \
  OP(UpdatePolicySet, PolicySet, UpdatePolicySetRequest, ErrUpdatePolicySet,                      \
     "update policy set",                                                                         \
    (.method = "PUT", .path = "/imaging/v2/policysets/%s",                                        \
     .segments = {Segment<&R::PolicySetID>}, .breakLine = true, .headers = HeadersBy<&contractHeader<R>>,       \
     .body = WholeBody<::imaging::UpdatePolicySet>))                                              \
  OP(UpsertPolicy, PolicyResponse, UpsertPolicyRequest, ErrUpsertPolicy, "upsert policy",         \
    (.method = "PUT", .path = "/imaging/v2/network/%s/policies/%s",                               \
     .segments = {Segment<&R::Network>, Segment<&R::PolicyID>}, .statuses = {200, 201},           \
     .breakLine = true, .headers = HeadersBy<&policyHeaders<R>>, .body = BodyMember<&R::Policy>))
// clang-format on

IMAGING_OPERATIONS(OPERATION_ERROR_DECLARE)

// Each operation takes the request by value (never changed) and returns a new result or an
// error.
class Imaging {
 public:
  virtual ~Imaging() = default;

  IMAGING_OPERATIONS(OPERATION_VIRTUAL)
};

// A new client over the session; it keeps no other state.
std::shared_ptr<Imaging> Client(std::shared_ptr<session::Session> sess);

}  // namespace imaging
