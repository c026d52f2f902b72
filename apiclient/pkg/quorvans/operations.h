// The operations of the client, one row each in the interface's order, in the form that
// apiclient/pkg/operation/operation.h describes. The hooks they name are in client.cpp.
#pragma once

// Paths whose texts the platform reads as a request rather than a URL say so in their words.
#define QUORVANS_UNPARSED .pathWords = "failed to create request"

// clang-format off
#define QUORVANS_OPERATIONS(OP, OP_CTX)                                                           \
  OP(ActivateVersion, Activation, ActivateVersionRequest, ErrActivateVersion, "activate version", \
    (.method = "POST", .path = "/quorvans/v1/ids/%s/activations",                                 \
     .segments = {Segment<&R::QuorvanID>}, .statuses = {201},                                     \
     .body = BodyMember<&R::ActivateVersion>))                                                    \
  OP(CancelPendingActivation, Activation, CancelActivationRequest, ErrCancelActivation,           \
     "cancel activation",                                                                         \
    (.method = "DELETE", .path = "/quorvans/v1/ids/%s/activations/%s",                            \
     .segments = {Segment<&R::QuorvanID>, Segment<&R::ActivationID>}))                            \
  OP(CloneQuorvanID, QuorvanID, CloneQuorvanIDRequest, ErrCloneQuorvanID, "clone an Quorvan ID",  \
    (.method = "POST", .path = "/quorvans/v1/ids/%s/clone", .segments = {Segment<&R::QuorvanID>}, \
     .breakLine = true, .body = WholeBody<QuorvanIDBodyRequest>))                                 \
  OP(CreateOstrakvAccessToken, CreateOstrakvAccessTokenResponse, CreateOstrakvAccessTokenRequest, \
     ErrCreateOstrakvAccessToken, "create an Ostrakv access token",                               \
    (.method = "POST", .path = "/ostrakv/v1/tokens", .body = WholeBody<>))                        \
  OP(CreateOstrakvNamespace, Namespace, CreateOstrakvNamespaceRequest, ErrCreateOstrakvNamespace, \
     "create an Ostrakv namespace",                                                               \
    (.method = "POST", .path = "/ostrakv/v1/networks/%s/namespaces",                              \
     .segments = {Segment<&R::Network>}, .body = WholeBody<Namespace>, QUORVANS_UNPARSED))        \
  OP(CreateQuorvanID, QuorvanID, CreateQuorvanIDRequest, ErrCreateQuorvanID,                      \
     "create an Quorvan ID",                                                                      \
    (.method = "POST", .path = "/quorvans/v1/ids", .statuses = {201}, .breakLine = true,          \
     .body = WholeBody<>))                                                                        \
  OP(CreateQuorvanVersion, QuorvanVersion, CreateQuorvanVersionRequest, ErrCreateQuorvanVersion,  \
     "create an Quorvan Version",                                                                 \
    (.method = "POST", .path = "/quorvans/v1/ids/%s/versions",                                    \
     .segments = {Segment<&R::QuorvanID>}, .statuses = {201}, .contentType = BundleContentType,   \
     .breakLine = true, .body = &bundleBody<R, &R::ContentBundle>))                               \
  OP(CreateSecureToken, CreateSecureTokenResponse, CreateSecureTokenRequest,                      \
     ErrCreateSecureToken, "create secure token",                                                 \
    (.method = "POST", .path = "/quorvans/v1/secure-token", .statuses = {201}, .breakLine = true, \
     .body = WholeBody<>))                                                                        \
  OP(DeactivateVersion, Deactivation, DeactivateVersionRequest, ErrDeactivateVersion,             \
     "deactivate version",                                                                        \
    (.method = "POST", .path = "/quorvans/v1/ids/%s/deactivations",                               \
     .segments = {Segment<&R::QuorvanID>}, .statuses = {201},                                     \
     .body = BodyMember<&R::DeactivateVersion>, .pathWords = "failed to parse URL"))              \
  OP(DeleteOstrakvAccessToken, DeleteOstrakvAccessTokenResponse, DeleteOstrakvAccessTokenRequest, \
     ErrDeleteOstrakvAccessToken, "delete an Ostrakv access token",                               \
    (.method = "DELETE", .path = "/ostrakv/v1/tokens/%s", .segments = {Segment<&R::TokenName>},   \
     .breakLine = true))                                                                          \
  OP(DeleteQuorvanID, ::operation::Dropped<::operation::None>, DeleteQuorvanIDRequest,            \
     ErrDeleteQuorvanID, "delete an Quorvan ID",                                                  \
    (.method = "DELETE", .path = "/quorvans/v1/ids/%s", .segments = {Segment<&R::QuorvanID>},     \
     .statuses = {204}, .breakLine = true))                                                       \
  OP(DeleteQuorvanVersion, ::operation::Dropped<::operation::None>, DeleteQuorvanVersionRequest,  \
     ErrDeleteQuorvanVersion, "delete an Quorvan Version",                                        \
    (.method = "DELETE", .path = "/quorvans/v1/ids/%s/versions/%s",                               \
     .segments = {Segment<&R::QuorvanID>, Segment<&R::Version>}, .statuses = {204},               \
     .breakLine = true, QUORVANS_UNPARSED))                                                       \
  OP(DeleteItem, std::string, DeleteItemRequest, ErrDeleteItem, "delete item",                    \
    (.method = "DELETE", .path = ItemPath, .segments = ITEM_SEGMENTS,                             \
     .after = &rawAnswer, QUORVANS_UNPARSED))                                                  \
  OP(GetActivation, Activation, GetActivationRequest, ErrGetActivation, "get activation",         \
    (.method = "GET", .path = "/quorvans/v1/ids/%s/activations/%s",                               \
     .segments = {Segment<&R::QuorvanID>, Segment<&R::ActivationID>}))                            \
  OP(GetDeactivation, Deactivation, GetDeactivationRequest, ErrGetDeactivation,                   \
     "get deactivation",                                                                          \
    (.method = "GET", .path = "/quorvans/v1/ids/%s/deactivations/%s",                             \
     .segments = {Segment<&R::QuorvanID>, Segment<&R::DeactivationID>},                           \
     .pathWords = "failed to parse URL"))                                                         \
  OP(GetOstrakvAccessToken, GetOstrakvAccessTokenResponse, GetOstrakvAccessTokenRequest,          \
     ErrGetOstrakvAccessToken, "get an Ostrakv access token",                                     \
    (.method = "GET", .path = "/ostrakv/v1/tokens/%s", .segments = {Segment<&R::TokenName>}))     \
  OP_CTX(GetOstrakvInitializationStatus, OstrakvInitializationStatus,                             \
     ErrGetOstrakvInitializationStatus, "get Ostrakv initialization status",                      \
    (.method = "GET", .path = "/ostrakv/v1/initialize"))                                          \
  OP(GetOstrakvNamespace, Namespace, GetOstrakvNamespaceRequest, ErrGetOstrakvNamespace,          \
     "get an Ostrakv namespace",                                                                  \
    (.method = "GET", .path = "/ostrakv/v1/networks/%s/namespaces/%s",                            \
     .segments = {Segment<&R::Network>, Segment<&R::Name>}, QUORVANS_UNPARSED))                   \
  OP(GetQuorvanID, QuorvanID, GetQuorvanIDRequest, ErrGetQuorvanID, "get an Quorvan ID",          \
    (.method = "GET", .path = "/quorvans/v1/ids/%s", .segments = {Segment<&R::QuorvanID>}))       \
  OP(GetQuorvanVersion, QuorvanVersion, GetQuorvanVersionRequest, ErrGetQuorvanVersion,           \
     "get an Quorvan Version",                                                                    \
    (.method = "GET", .path = "/quorvans/v1/ids/%s/versions/%s",                                  \
     .segments = {Segment<&R::QuorvanID>, Segment<&R::Version>}, QUORVANS_UNPARSED))              \
  OP(GetQuorvanVersionContent, Bundle, GetQuorvanVersionContentRequest,                           \
     ErrGetQuorvanVersionContent, "get an Quorvan Version Content Bundle",                        \
    (.method = "GET", .path = "/quorvans/v1/ids/%s/versions/%s/content",                          \
     .segments = {Segment<&R::QuorvanID>, Segment<&R::Version>},                                  \
     .contentType = BundleContentType, .after = &bundleAnswer, QUORVANS_UNPARSED))             \
  OP(GetItem, Item, GetItemRequest, ErrGetItem, "get item",                                       \
    (.method = "GET", .path = ItemPath, .segments = ITEM_SEGMENTS, .after = &rawAnswer,        \
     QUORVANS_UNPARSED))                                                                          \
  OP(GetPermissionGroup, PermissionGroup, GetPermissionGroupRequest, ErrGetPermissionGroup,       \
     "get a permission group",                                                                    \
    (.method = "GET", .path = "/quorvans/v1/groups/%s", .segments = {Segment<&R::GroupID>},       \
     QUORVANS_UNPARSED))                                                                          \
  OP(GetReport, GetReportResponse, GetReportRequest, ErrGetReport, "get an Quorvan report",       \
    (.method = "GET", .path = "/quorvans/v1/reports/%s", .segments = {Segment<&R::ReportID>},     \
     .query = REPORT_QUERY))                                                                      \
  OP(GetResourceTier, ResourceTier, GetResourceTierRequest, ErrGetResourceTier,                   \
     "get a resource tier",                                                                       \
    (.method = "GET", .path = "/quorvans/v1/ids/%s/resource-tier",                                \
     .segments = {Segment<&R::QuorvanID>}))                                                       \
  OP(GetSummaryReport, GetSummaryReportResponse, GetSummaryReportRequest, ErrGetSummaryReport,    \
     "get summary overview for Quorvan reports",                                                  \
    (.method = "GET", .path = "/quorvans/v1/reports/1", .query = REPORT_QUERY))                   \
  OP_CTX(InitializeOstrakv, OstrakvInitializationStatus, ErrInitializeOstrakv,                    \
     "initialize Ostrakv",                                                                        \
    (.method = "PUT", .path = "/ostrakv/v1/initialize", .statuses = {201}))                       \
  OP(ListActivations, ListActivationsResponse, ListActivationsRequest, ErrListActivations,        \
     "list activations",                                                                          \
    (.method = "GET", .path = "/quorvans/v1/ids/%s/activations",                                  \
     .segments = {Segment<&R::QuorvanID>}, .query = {QueryIfSet<&R::Version>("version")}))        \
  OP_CTX(ListContracts, ListContractsResponse, ErrListContracts, "list contracts",                \
    (.method = "GET", .path = "/quorvans/v1/contracts"))                                          \
  OP(ListDeactivations, ListDeactivationsResponse, ListDeactivationsRequest,                      \
     ErrListDeactivations, "list deactivations",                                                  \
    (.method = "GET", .path = "/quorvans/v1/ids/%s/deactivations",                                \
     .segments = {Segment<&R::QuorvanID>}, .query = {QueryIfSet<&R::Version>("version")},         \
     .pathWords = "failed to parse URL"))                                                         \
  OP(ListOstrakvAccessTokens, ListOstrakvAccessTokensResponse, ListOstrakvAccessTokensRequest,    \
     ErrListOstrakvAccessTokens, "list Ostrakv access tokens",                                    \
    (.method = "GET", .path = "/ostrakv/v1/tokens",                                               \
     .query = {QueryIfSet<&R::IncludeExpired>("includeExpired")}))                                \
  OP(ListOstrakvNamespaces, ListOstrakvNamespacesResponse, ListOstrakvNamespacesRequest,          \
     ErrListOstrakvNamespaces, "list Ostrakv namespaces",                                         \
    (.method = "GET", .path = "/ostrakv/v1/networks/%s/namespaces",                               \
     .segments = {Segment<&R::Network>}, .query = {QueryBy<&detailsOn>("details")}))              \
  OP(ListQuorvanVersions, ListQuorvanVersionsResponse, ListQuorvanVersionsRequest,                \
     ErrListQuorvanVersions, "list Quorvans Versions",                                            \
    (.method = "GET", .path = "/quorvans/v1/ids/%s/versions",                                     \
     .segments = {Segment<&R::QuorvanID>}))                                                       \
  OP(ListQuorvansID, ListQuorvansIDResponse, ListQuorvansIDRequest, ErrListQuorvansID,            \
     "list Quorvans IDs",                                                                         \
    (.method = "GET", .path = "/quorvans/v1/ids",                                                 \
     .query = {QueryIfSet<&R::GroupID>("groupId"),                                                \
               QueryIfSet<&R::ResourceTierID>("resourceTierId")}))                                \
  OP(ListGroupsWithinNamespace, ListItemsResponse, ListGroupsWithinNamespaceRequest,              \
     ErrListGroupsWithinNamespace, "list groups within namespace",                                \
    (.method = "GET", .path = "/ostrakv/v1/networks/%s/namespaces/%s/groups",                     \
     .segments = {Segment<&R::Network>, Segment<&R::NamespaceID>}, .breakLine = true,             \
     .decode = DecodeBy<&decodeTexts>, QUORVANS_UNPARSED))                                        \
  OP(ListItems, ListItemsResponse, ListItemsRequest, ErrListItems, "list items",                  \
    (.method = "GET", .path = "/ostrakv/v1/networks/%s/namespaces/%s/groups/%s",                  \
     .segments = {Segment<&R::Network>, Segment<&R::NamespaceID>, Segment<&R::GroupID>},          \
     .decode = DecodeBy<&decodeTexts>, QUORVANS_UNPARSED))                                        \
  OP_CTX(ListPermissionGroups, ListPermissionGroupsResponse, ErrListPermissionGroups,             \
     "list permission groups",                                                                    \
    (.method = "GET", .path = "/quorvans/v1/groups"))                                             \
  OP(ListProperties, ListPropertiesResponse, ListPropertiesRequest, ErrListProperties,            \
     "list properties",                                                                           \
    (.method = "GET", .path = "/quorvans/v1/ids/%s/properties",                                   \
     .segments = {Segment<&R::QuorvanID>}, .query = {Query<&R::ActiveOnly>("activeOnly")},        \
     .debugEntry = "ListProperies"))                                                              \
  OP_CTX(ListReports, ListReportsResponse, ErrListReports, "get Quorvan reports",                 \
    (.method = "GET", .path = "/quorvans/v1/reports"))                                            \
  OP(ListResourceTiers, ListResourceTiersResponse, ListResourceTiersRequest,                      \
     ErrListResourceTiers, "list resource tiers",                                                 \
    (.method = "GET", .path = "/quorvans/v1/resource-tiers",                                      \
     .query = {Query<&R::ContractID>("contractId")}))                                             \
  OP(UpdateOstrakvNamespace, Namespace, UpdateOstrakvNamespaceRequest, ErrUpdateOstrakvNamespace, \
     "update an Ostrakv namespace",                                                               \
    (.method = "PUT", .path = "/ostrakv/v1/networks/%s/namespaces/%s",                            \
     .segments = {Segment<&R::Network>, Segment<&R::Name>},                                       \
     .body = WholeBody<UpdateNamespace>, QUORVANS_UNPARSED))                                      \
  OP(UpdateQuorvanID, QuorvanID, UpdateQuorvanIDRequest, ErrUpdateQuorvanID,                      \
     "update an Quorvan ID",                                                                      \
    (.method = "PUT", .path = "/quorvans/v1/ids/%s", .segments = {Segment<&R::QuorvanID>},        \
     .breakLine = true, .body = WholeBody<QuorvanIDBodyRequest>))                                 \
  OP(UpsertItem, std::string, UpsertItemRequest, ErrUpsertItem, "create or update item",          \
    (.method = "PUT", .path = ItemPath, .segments = ITEM_SEGMENTS,                                \
     .headers = HeadersBy<&itemContentType>, .body = RawBody<&R::ItemData>,                       \
     .after = &rawAnswer, QUORVANS_UNPARSED))                                                  \
  OP(ValidateBundle, ValidateBundleResponse, ValidateBundleRequest, ErrValidateBundle,            \
     "validate a bundle",                                                                         \
    (.method = "POST", .path = "/quorvans/v1/validations", .contentType = BundleContentType,      \
     .body = &bundleBody<R, &R::Bundle>))
// clang-format on

#define ITEM_SEGMENTS \
  { Segment<&R::Network>, Segment<&R::NamespaceID>, Segment<&R::GroupID>, Segment<&R::ItemID> }
#define REPORT_QUERY                                                                      \
  {                                                                                       \
    Query<&R::Quorvan>("quorvan"), Query<&R::Start>("start"), QueryIfSet<&R::End>("end"), \
        QueryBy<&reportStatus<R>>("status"), QueryBy<&reportHandler<R>>("eventHandler")   \
  }
