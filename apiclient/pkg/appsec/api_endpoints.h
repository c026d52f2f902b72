// The API endpoints of a configuration version or of one of its security policies, and the API
// request constraint actions of a policy, per endpoint or for the policy as a whole. Removing a
// constraint is a PUT of the action the caller passes.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

struct GetApiEndpointsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string Name;      // keeps only the endpoints of this name (exact match); empty keeps all
  std::string PolicyID;  // the policy's endpoints; empty: the version's
  int64_t ID = 0;

  base::error Validate() const;
};

struct GetApiEndpointsResponse {
  struct VersionState {
    std::string Status;
    int64_t VersionNumber = 0;
  };
  struct Endpoint {
    int64_t ID = 0;
    std::string Name;
    std::string BasePath;
    std::vector<std::string> APIEndPointHosts;
    VersionState StagingVersion;
    VersionState ProductionVersion;
    bool RequestConstraintsEnabled = false;
  };
  std::vector<Endpoint> APIEndpoints;
};
KORVEL_JSON_RECORD(GetApiEndpointsResponse::VersionState, (Status, "status"),
                   (VersionNumber, "versionNumber"))
KORVEL_JSON_RECORD(GetApiEndpointsResponse::Endpoint, (ID, "id"), (Name, "name"),
                   (BasePath, "basePath"), (APIEndPointHosts, "apiEndPointHosts"),
                   (StagingVersion, "stagingVersion"), (ProductionVersion, "productionVersion"),
                   (RequestConstraintsEnabled, "requestConstraintsEnabled"))
KORVEL_JSON_RECORD(GetApiEndpointsResponse, (APIEndpoints, "apiEndpoints"))

// One API endpoint's constraint action.
struct ApiEndpoint {
  int64_t ID = 0;
  std::string Action;
};
KORVEL_JSON_RECORD(ApiEndpoint, (ID, "id"), (Action, "action"))

struct GetApiRequestConstraintsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ApiID = 0;  // keeps only this endpoint's actions; 0 keeps all

  base::error Validate() const;
};

struct GetApiRequestConstraintsResponse {
  std::vector<ApiEndpoint> APIEndpoints;
};
KORVEL_JSON_RECORD(GetApiRequestConstraintsResponse, (APIEndpoints, "apiEndpoints", omitempty))

struct UpdateApiRequestConstraintsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ApiID = 0;  // the endpoint whose action is set; 0: the policy's own
  std::string Action;

  base::error Validate() const;
};
struct RemoveApiRequestConstraintsRequest : UpdateApiRequestConstraintsRequest {};
#define APPSEC_API_REQUEST_CONSTRAINTS_FIELDS                                             \
  (ConfigID, "ConfigID", skip), (Version, "Version", skip), (PolicyID, "PolicyID", skip), \
      (ApiID, "ApiID", skip), (Action, "action")
KORVEL_JSON_RECORD(UpdateApiRequestConstraintsRequest, APPSEC_API_REQUEST_CONSTRAINTS_FIELDS)
KORVEL_JSON_RECORD(RemoveApiRequestConstraintsRequest, APPSEC_API_REQUEST_CONSTRAINTS_FIELDS)

struct UpdateApiRequestConstraintsResponse {
  std::string Action;
};
struct RemoveApiRequestConstraintsResponse : UpdateApiRequestConstraintsResponse {};
KORVEL_JSON_RECORD(UpdateApiRequestConstraintsResponse, (Action, "action"))
KORVEL_JSON_RECORD(RemoveApiRequestConstraintsResponse, (Action, "action"))

// A policy's API request constraints in the configuration export: endpoint actions carry the
// action before the identifier.
struct APIRequestConstraintsexp {
  struct Endpoint {
    std::string Action;
    int64_t ID = 0;
  };
  std::string Action;
  std::vector<Endpoint> APIEndpoints;
};
KORVEL_JSON_RECORD(APIRequestConstraintsexp::Endpoint, (Action, "action"), (ID, "id"))
KORVEL_JSON_RECORD(APIRequestConstraintsexp, (Action, "action", omitempty),
                   (APIEndpoints, "apiEndpoints", omitempty))

}  // namespace appsec
