// A transactional endpoint of a security policy: an API operation put under bot protection. Unlike
// the policy's actions, the platform creates and removes one.
#include "pkg/providers/snarv/policy_action.h"

namespace providers::snarv {
namespace {

constinit std::mutex transactionalEndpointListLock;

using ::snarv::CreateTransactionalEndpointRequest;
using ::snarv::RemoveTransactionalEndpointRequest;

constexpr PolicyActionOps endpointOps() {
  PolicyActionOps ops = SNARV_POLICY_ACTION_OPS(TransactionalEndpoint, OperationID, Operations);
  ops.create = [](::snarv::Snarv& c, const base::Context& ctx, const ActionKey& k,
                  std::string body) {
    auto r = actionRequest<CreateTransactionalEndpointRequest, nullptr>(k);
    r.JsonPayload = base::json::RawMessage(std::move(body));
    return c.CreateTransactionalEndpoint(ctx, r);
  };
  ops.remove = [](::snarv::Snarv& c, const base::Context& ctx, const ActionKey& k) {
    return c.RemoveTransactionalEndpoint(
        ctx, actionRequest<RemoveTransactionalEndpointRequest,
                           &RemoveTransactionalEndpointRequest::OperationID>(k));
  };
  return ops;
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceTransactionalEndpoint() {
  static constexpr PolicyActionMember member{
      .attribute = "transactional_endpoint",
      .idAttribute = "operation_id",
      .idKey = "operationId",
      .form = "configID:securityPolicyID:operationID",
      .label = "TransactionalEndpoint",
      .verifyID = verifyOperationIDUnchanged,
      .createName = "resourceTransactionalEndpointCreateAction",
      .readName = "resourceTransactionalEndpointReadAction",
      .updateName = "resourceTransactionalEndpointUpdateAction",
      .deleteName = "resourceTransactionalEndpointDeleteAction",
      .writeCall = "UpdateTransactionalEndpoint",
      .readCall = "GetTransactionalEndpoint",
      .deleteNotice = {},
      .emptyIDAllowed = false,
      .ops = endpointOps(),
      .cached =
          {
              .name = "getTransactionalEndpoint",
              .idKey = "operationId",
              .listCall = "GetTransactionalEndpointList",
              .cachedName = "transactionalEndpoints",
              .foundKind = "transactional endpoint",
              .foundObject = "operation",
              .missingName = "TransactionalEndpoint",
              .lock = &transactionalEndpointListLock,
              .listKey = CachedListKey::Operations,
          },
      .createCall = "CreateTransactionalEndpoint",
      .deleteCall = "RemoveTransactionalEndpoint",
      .keysFirst = true,
  };
  return policyActionResource(member);
}

}  // namespace providers::snarv
