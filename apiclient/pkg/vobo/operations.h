// The operations of the client, one row each, in the form that
// apiclient/pkg/operation/operation.h describes. The hooks that rows name are the client's own
// (internal.h).
#pragma once

// clang-format off
#define VOBO_OPERATIONS(OP, OP_CTX)                                                                \
  /* Groups, contracts, products, rule formats, search. */                                         \
  OP_CTX(GetGroups, GetGroupsResponse, ErrGetGroups, "fetching groups",                            \
    (.method = "GET", .path = "/vobo/v1/groups"))                                                  \
  OP_CTX(GetContracts, GetContractsResponse, ErrGetContracts, "fetching contracts",                \
    (.method = "GET", .path = "/vobo/v1/contracts"))                                               \
  OP(GetProducts, GetProductsResponse, GetProductsRequest, ErrGetProducts, "fetching products",    \
    (.method = "GET", .path = "/vobo/v1/products",                                                 \
     .query = {Query<&R::ContractID>("contractId")}))                                              \
  OP_CTX(GetRuleFormats, GetRuleFormatsResponse, ErrGetRuleFormats, "fetching rule formats",       \
    (.method = "GET", .path = "/vobo/v1/rule-formats"))                                            \
  OP(SearchProperties, SearchResponse, SearchRequest,                                              \
     ErrSearchProperties, "searching for properties",                                              \
    (.method = "POST", .path = "/vobo/v1/search/find-by-value",                                    \
     .body = MadeBody<&searchBody>))                                                               \
                                                                                                   \
  /* Properties and property versions. */                                                          \
  OP(GetProperties, GetPropertiesResponse, GetPropertiesRequest,                                   \
     ErrGetProperties, "fetching properties",                                                      \
    (.method = "GET", .path = "/vobo/v1/properties",                                               \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")}))               \
  OP(GetProperty, GetPropertyResponse, GetPropertyRequest, ErrGetProperty, "fetching property",    \
    (.method = "GET", .path = "/vobo/v1/properties/%s",                                            \
     .segments = {Segment<&R::PropertyID>},                                                        \
     .query = {QueryIfSet<&R::ContractID>("contractId"),                                           \
               QueryIfSet<&R::GroupID>("groupId")},                                                \
     .after = FirstItem<&Out::Properties, &Out::Property,                                          \
                        Labelled<"PropertyID", &R::PropertyID>>))                                  \
  OP(CreateProperty, CreatePropertyResponse, CreatePropertyRequest,                                \
     ErrCreateProperty, "creating property",                                                       \
    (.method = "POST", .path = "/vobo/v1/properties",                                              \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")},                \
     .statuses = {201}, .breakLine = true, .body = BodyMember<&R::Property>,                       \
     .after = LinkToID<&Out::PropertyLink, &Out::PropertyID>))                                     \
  OP(RemoveProperty, RemovePropertyResponse, RemovePropertyRequest,                                \
     ErrRemoveProperty, "removing property",                                                       \
    (.method = "DELETE", .path = "/vobo/v1/properties/%s",                                         \
     .segments = {Segment<&R::PropertyID>},                                                        \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")}))               \
  OP(GetPropertyVersions, GetPropertyVersionsResponse, GetPropertyVersionsRequest,                 \
     ErrGetPropertyVersions, "fetching property versions",                                         \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/properties/%s/versions", .segments = {Segment<&R::PropertyID>},             \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId"),                 \
               QueryIfSet<&R::Limit>("limit"), QueryIfSet<&R::Offset>("offset")}))                 \
  OP(GetPropertyVersion, GetPropertyVersionsResponse, GetPropertyVersionRequest,                   \
     ErrGetPropertyVersion, "fetching property version",                                           \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/properties/%s/versions/%s",                                                 \
     .segments = {Segment<&R::PropertyID>, Segment<&R::PropertyVersion>},                          \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")},                \
     .after = FirstItem<&Out::Versions, &Out::Version, &propertyVersionDetail>))                   \
  OP(GetLatestVersion, GetPropertyVersionsResponse, GetLatestVersionRequest,                       \
     ErrGetLatestVersion, "fetching latest property version",                                      \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/properties/%s/versions/latest", .segments = {Segment<&R::PropertyID>},      \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId"),                 \
               QueryIfSet<&R::ActivatedOn>("activatedOn")},                                        \
     .after = FirstItem<&Out::Versions, &Out::Version, &latestVersionDetail>))                     \
  OP(CreatePropertyVersion, CreatePropertyVersionResponse, CreatePropertyVersionRequest,           \
     ErrCreatePropertyVersion, "creating property version",                                        \
    (.method = "POST",                                                                             \
     .path = "/vobo/v1/properties/%s/versions", .segments = {Segment<&R::PropertyID>},             \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")},                \
     .statuses = {201}, .breakLine = true, .body = BodyMember<&R::Version>,                        \
     .after = LinkToID<&Out::VersionLink, &Out::PropertyVersion>))                                 \
                                                                                                   \
  /* Hostnames of a property version. */                                                           \
  OP(GetPropertyVersionHostnames, GetPropertyVersionHostnamesResponse,                             \
     GetPropertyVersionHostnamesRequest, ErrGetHostnames, "fetching hostnames",                    \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/properties/%s/versions/%s/hostnames",                                       \
     .segments = {Segment<&R::PropertyID>, Segment<&R::PropertyVersion>},                          \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId"),                 \
               Query<&R::ValidateHostnames>("validateHostnames"),                                  \
               Query<&R::IncludeCertStatus>("includeCertStatus")}))                                \
  /* The body is always a list: an empty one clears the version's hostnames. */                    \
  OP(UpdatePropertyVersionHostnames, UpdatePropertyVersionHostnamesResponse,                       \
     UpdatePropertyVersionHostnamesRequest, ErrUpdateHostnames, "updating hostnames",              \
    (.method = "PUT",                                                                              \
     .path = "/vobo/v1/properties/%s/versions/%s/hostnames",                                       \
     .segments = {Segment<&R::PropertyID>, Segment<&R::PropertyVersion>},                          \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId"),                 \
               Query<&R::ValidateHostnames>("validateHostnames"),                                  \
               Query<&R::IncludeCertStatus>("includeCertStatus")},                                 \
     .body = ListBody<&R::Hostnames>))                                                             \
                                                                                                   \
  /* Rule trees. */                                                                                \
  OP(GetRuleTree, GetRuleTreeResponse, GetRuleTreeRequest, ErrGetRuleTree, "fetching rule tree",   \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/properties/%s/versions/%s/rules",                                           \
     .segments = {Segment<&R::PropertyID>, Segment<&R::PropertyVersion>},                          \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId"),                 \
               QueryIfSet<&R::ValidateMode>("validateMode"),                                       \
               QueryBy<&validateRulesQuery<R>>("validateRules")},                                  \
     .headers = HeadersBy<&ruleFormatAccept<R>>))                                                  \
  OP(UpdateRuleTree, UpdateRulesResponse, UpdateRulesRequest,                                      \
     ErrUpdateRuleTree, "updating rule tree",                                                      \
    (.method = "PUT",                                                                              \
     .path = "/vobo/v1/properties/%s/versions/%s/rules",                                           \
     .segments = {Segment<&R::PropertyID>, Segment<&R::PropertyVersion>},                          \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId"),                 \
               QueryIfSet<&R::ValidateMode>("validateMode"),                                       \
               QueryBy<&validateRulesQuery<R>>("validateRules"),                                   \
               QueryIfSet<&R::DryRun>("dryRun")},                                                  \
     .breakLine = true, .body = &rulesBody<R>))                                                    \
                                                                                                   \
  /* Activations of property versions. */                                                          \
  OP(GetActivations, GetActivationsResponse, GetActivationsRequest,                                \
     ErrGetActivations, "fetching activations",                                                    \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/properties/%s/activations", .segments = {Segment<&R::PropertyID>},          \
     .query = {QueryIfSet<&R::ContractID>("contractId"),                                           \
               QueryIfSet<&R::GroupID>("groupId")},                                                \
     .after = AfterBy<&retryAfter<R, Out>>))                                                       \
  OP(GetActivation, GetActivationResponse, GetActivationRequest,                                   \
     ErrGetActivation, "fetching activation",                                                      \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/properties/%s/activations/%s",                                              \
     .segments = {Segment<&R::PropertyID>, Segment<&R::ActivationID>},                             \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")},                \
     .after = Then<AfterBy<&retryAfter<R, Out>>,                                                   \
                   FirstItem<&Out::Activations, &Out::Activation,                                  \
                             Labelled<"ActivationID", &R::ActivationID>>>))                        \
  OP(CreateActivation, CreateActivationResponse, CreateActivationRequest,                          \
     ErrCreateActivation, "creating activation",                                                   \
    (.method = "POST",                                                                             \
     .path = "/vobo/v1/properties/%s/activations", .segments = {Segment<&R::PropertyID>},          \
     .query = {QueryIfSet<&R::ContractID>("contractId"),                                           \
               QueryIfSet<&R::GroupID>("groupId")},                                                \
     .statuses = {201}, .body = MadeBody<&activationBody>,                                         \
     .after = LinkToID<&Out::ActivationLink, &Out::ActivationID>))                                 \
                                                                                                   \
  /* CP codes. */                                                                                  \
  OP(GetCPCodes, GetCPCodesResponse, GetCPCodesRequest, ErrGetCPCodes, "fetching CP Codes",        \
    (.method = "GET", .path = "/vobo/v1/cpcodes",                                                  \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")}))               \
  OP(GetCPCode, GetCPCodesResponse, GetCPCodeRequest, ErrGetCPCode, "fetching CP Code",            \
    (.method = "GET", .path = "/vobo/v1/cpcodes/%s",                                               \
     .segments = {Segment<&R::CPCodeID>},                                                          \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")},                \
     .after = FirstItem<&Out::CPCodes, &Out::CPCode, Labelled<"CPCodeID", &R::CPCodeID>>))         \
  OP(CreateCPCode, CreateCPCodeResponse, CreateCPCodeRequest,                                      \
     ErrCreateCPCode, "creating CP Code",                                                          \
    (.method = "POST", .path = "/vobo/v1/cpcodes",                                                 \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")},                \
     .statuses = {201}, .body = BodyMember<&R::CPCode>,                                            \
     .after = LinkToID<&Out::CPCodeLink, &Out::CPCodeID>))                                         \
  OP(GetCPCodeDetail, CPCodeDetailResponse, int64_t,                                               \
     ErrGetCPCodeDetail, "fetching CP Code Detail",                                                \
    (.method = "GET", .path = "/bryl/v1/cpcodes/%s",                                               \
     .segments = {WholeSegment}))                                                                  \
  OP(UpdateCPCode, CPCodeDetailResponse, UpdateCPCodeRequest,                                      \
     ErrUpdateCPCode, "updating CP Code",                                                          \
    (.method = "PUT", .path = "/bryl/v1/cpcodes/%s",                                               \
     .segments = {Segment<&R::ID>}, .body = WholeBody<>))                                          \
                                                                                                   \
  /* Edge hostnames. */                                                                            \
  OP(GetEdgeHostnames, GetEdgeHostnamesResponse, GetEdgeHostnamesRequest,                          \
     ErrGetEdgeHostnames, "fetching edge hostnames",                                               \
    (.method = "GET", .path = "/vobo/v1/edgehostnames",                                            \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId"),                 \
               QueryIfSet<&R::Options>("options")}))                                               \
  OP(GetEdgeHostname, GetEdgeHostnamesResponse, GetEdgeHostnameRequest,                            \
     ErrGetEdgeHostname, "fetching edge hostname",                                                 \
    (.method = "GET", .path = "/vobo/v1/edgehostnames/%s",                                         \
     .segments = {Segment<&R::EdgeHostnameID>},                                                    \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId"),                 \
               QueryIfSet<&R::Options>("options")},                                                \
     .after = FirstItem<&Out::EdgeHostnames, &Out::EdgeHostname,                                   \
                        Labelled<"EdgeHostnameID", &R::EdgeHostnameID>>))                          \
  OP(CreateEdgeHostname, CreateEdgeHostnameResponse, CreateEdgeHostnameRequest,                    \
     ErrCreateEdgeHostname, "creating edge hostname",                                              \
    (.method = "POST", .path = "/vobo/v1/edgehostnames",                                           \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId"),                 \
               QueryIfSet<&R::Options>("options")},                                                \
     .statuses = {201}, .breakLine = true, .body = BodyMember<&R::EdgeHostname>,                   \
     .after = LinkToID<&Out::EdgeHostnameLink, &Out::EdgeHostnameID>))                             \
                                                                                                   \
  /* Includes. */                                                                                  \
  OP(ListIncludes, ListIncludesResponse, ListIncludesRequest, ErrListIncludes, "list Includes",    \
    (.method = "GET", .path = "/vobo/v1/includes",                                                 \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")}))               \
  OP(GetInclude, GetIncludeResponse, GetIncludeRequest, ErrGetInclude, "get an Include",           \
    (.method = "GET", .path = "/vobo/v1/includes/%s",                                              \
     .segments = {Segment<&R::IncludeID>},                                                         \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")},                \
     .after = FirstItem<&Out::Includes, &Out::Include,                                             \
                        Labelled<"IncludeID", &R::IncludeID>>))                                    \
  OP(CreateInclude, CreateIncludeResponse, CreateIncludeRequest,                                   \
     ErrCreateInclude, "create an Include",                                                        \
    (.method = "POST", .path = "/vobo/v1/includes",                                                \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")},                \
     .statuses = {201}, .body = WholeBody<>,                                                       \
     .after = Then<LinkToID<&Out::IncludeLink, &Out::IncludeID>,                                   \
                   AfterBy<&includeLimits>>))                                                      \
  OP(DeleteInclude, DeleteIncludeResponse, DeleteIncludeRequest,                                   \
     ErrDeleteInclude, "delete an Include",                                                        \
    (.method = "DELETE", .path = "/vobo/v1/includes/%s",                                           \
     .segments = {Segment<&R::IncludeID>},                                                         \
     .query = {QueryIfSet<&R::ContractID>("contractId"),                                           \
               QueryIfSet<&R::GroupID>("groupId")}))                                               \
  OP(GetIncludeVersion, GetIncludeVersionResponse, GetIncludeVersionRequest,                       \
     ErrGetIncludeVersion, "get an include version",                                               \
    (.method = "GET", .path = "/vobo/v1/includes/%s/versions/%s",                                  \
     .segments = {Segment<&R::IncludeID>, Segment<&R::Version>},                                   \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")},                \
     .after = FirstItem<&Out::Versions, &Out::IncludeVersion,                                      \
                        Labelled<"IncludeID", &R::IncludeID>>))                                    \
  OP(CreateIncludeVersion, CreateIncludeVersionResponse, CreateIncludeVersionRequest,              \
     ErrCreateIncludeVersion, "create an include version",                                         \
    (.method = "POST", .path = "/vobo/v1/includes/%s/versions",                                    \
     .segments = {Segment<&R::IncludeID>}, .statuses = {201},                                      \
     .body = WholeBody<IncludeVersionRequest>,                                                     \
     .after = LinkToID<&Out::VersionLink, &Out::Version>))                                         \
  OP(GetIncludeRuleTree, GetIncludeRuleTreeResponse, GetIncludeRuleTreeRequest,                    \
     ErrGetIncludeRuleTree, "fetching include rule tree",                                          \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/includes/%s/versions/%s/rules",                                             \
     .segments = {Segment<&R::IncludeID>, Segment<&R::IncludeVersion>},                            \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId"),                 \
               QueryIfSet<&R::ValidateMode>("validateMode"),                                       \
               QueryBy<&validateRulesQuery<R>>("validateRules")},                                  \
     .headers = HeadersBy<&ruleFormatAccept<R>>))                                                  \
  OP(UpdateIncludeRuleTree, UpdateIncludeRuleTreeResponse, UpdateIncludeRuleTreeRequest,           \
     ErrUpdateIncludeRuleTree, "updating include rule tree",                                       \
    (.method = "PUT",                                                                              \
     .path = "/vobo/v1/includes/%s/versions/%s/rules",                                             \
     .segments = {Segment<&R::IncludeID>, Segment<&R::IncludeVersion>},                            \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId"),                 \
               QueryIfSet<&R::ValidateMode>("validateMode"),                                       \
               QueryBy<&validateRulesQuery<R>>("validateRules"),                                   \
               QueryIfSet<&R::DryRun>("dryRun")},                                                  \
     .body = &rulesBody<R>, .after = AfterBy<&includeRuleTreeLimits>))                             \
  OP(ListIncludeParents, ListIncludeParentsResponse, ListIncludeParentsRequest,                    \
     ErrListIncludeParents, "list Include Parents",                                                \
    (.method = "GET", .path = "/vobo/v1/includes/%s/parents",                                      \
     .segments = {Segment<&R::IncludeID>},                                                         \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")}))               \
  OP(ListReferencedIncludes, ListReferencedIncludesResponse, ListReferencedIncludesRequest,        \
     ErrListReferencedIncludes, "fetching referenced includes",                                    \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/properties/%s/versions/%s/includes",                                        \
     .segments = {Segment<&R::PropertyID>, Segment<&R::PropertyVersion>},                          \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")}))               \
  OP(ListAvailableIncludes, ListAvailableIncludesResponse, ListAvailableIncludesRequest,           \
     ErrListAvailableIncludes, "fetching available includes",                                      \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/properties/%s/versions/%s/external-resources",                              \
     .segments = {Segment<&R::PropertyID>, Segment<&R::PropertyVersion>},                          \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")},                \
     .decode = DecodeBy<&availableIncludes>))                                                      \
                                                                                                   \
  /* Activations of include versions. */                                                           \
  OP(ActivateInclude, ActivationIncludeResponse, ActivateIncludeRequest,                           \
     ErrActivateInclude, "activate include",                                                       \
    (.method = "POST", .path = "/vobo/v1/includes/%s/activations",                                 \
     .segments = {Segment<&R::IncludeID>}, .statuses = {201},                                      \
     .body = MadeBody<&activateBody>,                                                              \
     .after = LinkToID<&Out::ActivationLink, &Out::ActivationID>))                                 \
  OP(DeactivateInclude, DeactivationIncludeResponse, DeactivateIncludeRequest,                     \
     ErrDeactivateInclude, "deactivate include",                                                   \
    (.method = "POST",                                                                             \
     .path = "/vobo/v1/includes/%s/activations", .segments = {Segment<&R::IncludeID>},             \
     .statuses = {201}, .body = MadeBody<&deactivateBody>,                                         \
     .after = LinkToID<&Out::ActivationLink, &Out::ActivationID>))                                 \
  OP(ListIncludeActivations, ListIncludeActivationsResponse, ListIncludeActivationsRequest,        \
     ErrListIncludeActivations, "list include activations",                                        \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/includes/%s/activations", .segments = {Segment<&R::IncludeID>},             \
     .query = {Query<&R::ContractID>("contractId"), Query<&R::GroupID>("groupId")}))               \
  OP(GetIncludeActivation, GetIncludeActivationResponse, GetIncludeActivationRequest,              \
     ErrGetIncludeActivation, "get include activation",                                            \
    (.method = "GET",                                                                              \
     .path = "/vobo/v1/includes/%s/activations/%s",                                                \
     .segments = {Segment<&R::IncludeID>, Segment<&R::ActivationID>},                              \
     .after = AfterBy<&includeActivationAnswer>))
// clang-format on
