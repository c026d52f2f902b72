// The operations of the client in their slot order, one row each, in the form that
// apiclient/pkg/operation/operation.h describes for rows named by their operations. The hooks
// that rows name are the client's own (internal.h).
#pragma once

// clang-format off
#define SNARV_OPERATIONS(OP, OP_CTX)                                                               \
  /* Slots 0 to 8. */                                                                              \
  OP(CreateChallengeAction, Document, CreateChallengeActionRequest,                                \
    (.method = "POST",                                                                             \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/challenge-actions",               \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {201},                 \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(CreateConditionalAction, Document, CreateConditionalActionRequest,                            \
    (.method = "POST",                                                                             \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/conditional-actions",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {201},                 \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(CreateCustomBotCategory, Document, CreateCustomBotCategoryRequest,                            \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions/%s/custom-bot-categories",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {201},                 \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(CreateCustomClient, Document, CreateCustomClientRequest,                                      \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions/%s/custom-clients",                 \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {201},                 \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(CreateCustomDefinedBot, Document, CreateCustomDefinedBotRequest,                              \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions/%s/custom-defined-bots",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {201},                 \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(CreateCustomDenyAction, Document, CreateCustomDenyActionRequest,                              \
    (.method = "POST",                                                                             \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/custom-deny-actions",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {201},                 \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(CreateRecategorizedKorvelDefinedBot, RecategorizedKorvelDefinedBotResponse,                   \
     CreateRecategorizedKorvelDefinedBotRequest,                                                   \
    (.method = "POST",                                                                             \
     .path = "/appsec/v1/configs/%s/versions/%s/recategorized-korvel-defined-bots",                \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {201},                 \
     .body = WholeBody<>))                                                                         \
  OP(CreateServeAlternateAction, Document, CreateServeAlternateActionRequest,                      \
    (.method = "POST",                                                                             \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/serve-alternate-actions",         \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {201},                 \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(CreateTransactionalEndpoint, Document, CreateTransactionalEndpointRequest,                    \
    (.method = "POST",                                                                             \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s"                              \
           "/transactional-endpoints/bot-protection",                                              \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>},     \
     .statuses = {201}, .body = BodyMember<&R::JsonPayload>))                                      \
  /* Slots 9 to 12. */                                                                             \
  OP(GetKorvelBotCategoryAction, Document, GetKorvelBotCategoryActionRequest,                      \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s"                              \
           "/korvel-bot-category-actions/%s",                                                      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>,                                     \
                Segment<&R::SecurityPolicyID>, Segment<&R::CategoryID>}))                          \
  OP(GetKorvelBotCategoryActionList, GetKorvelBotCategoryActionListResponse,                       \
     GetKorvelBotCategoryActionListRequest,                                                        \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/korvel-bot-category-actions", \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>},     \
     .after = keep<&Out::Actions, &R::CategoryID, "categoryId">))                                  \
  OP(GetKorvelBotCategoryList, GetKorvelBotCategoryListResponse, GetKorvelBotCategoryListRequest,  \
    (.method = "GET", .path = "/appsec/v1/korvel-bot-categories",                                  \
     .after = keep<&Out::Categories, &R::CategoryName, "categoryName">))                           \
  OP(GetKorvelDefinedBotList, GetKorvelDefinedBotListResponse, GetKorvelDefinedBotListRequest,     \
    (.method = "GET", .path = "/appsec/v1/korvel-defined-bots",                                    \
     .after = keep<&Out::Bots, &R::BotName, "botName">))                                           \
  /* Slots 13 to 24. */                                                                            \
  OP(GetBotAnalyticsCookie, Document, GetBotAnalyticsCookieRequest,                                \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/advanced-settings/bot-analytics-cookie",           \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                   \
  OP_CTX(GetBotAnalyticsCookieValues, Document,                                                    \
    (.method = "GET", .path = "/appsec/v1/bot-analytics-cookie/values"))                           \
  OP(GetBotCategoryException, Document, GetBotCategoryExceptionRequest,                            \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s"                              \
           "/transactional-endpoints/bot-protection-exceptions",                                   \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>}))    \
  OP(GetBotDetectionAction, Document, GetBotDetectionActionRequest,                                \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/bot-detection-actions/%s",    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>,                                     \
                Segment<&R::SecurityPolicyID>, Segment<&R::DetectionID>}))                         \
  OP(GetBotDetectionActionList, GetBotDetectionActionListResponse,                                 \
     GetBotDetectionActionListRequest,                                                             \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/bot-detection-actions",       \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>},     \
     .after = keep<&Out::Actions, &R::DetectionID, "detectionId">))                                \
  OP(GetBotDetectionList, GetBotDetectionListResponse, GetBotDetectionListRequest,                 \
    (.method = "GET", .path = "/appsec/v1/bot-detections",                                         \
     .after = keep<&Out::Detections, &R::DetectionName, "detectionName">))                         \
  OP(GetBotEndpointCoverageReport, GetBotEndpointCoverageReportResponse,                           \
     GetBotEndpointCoverageReportRequest,                                                          \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/bot-endpoint-coverage-report",    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     /* Both or neither pass the check: neither is the global report. */                           \
     .unsetPath = WhenUnset<&R::ConfigID>("/appsec/v1/bot-endpoint-coverage-report"),              \
     .after = keep<&Out::Operations, &R::OperationID, "operationId">))                             \
  OP(GetBotManagementSetting, Document, GetBotManagementSettingRequest,                            \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/bot-management-settings",     \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>}))    \
  OP(GetChallengeAction, Document, GetChallengeActionRequest,                                      \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/challenge-actions/%s",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>}))            \
  OP(GetChallengeActionList, GetChallengeActionListResponse, GetChallengeActionListRequest,        \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/challenge-actions",               \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .after = keep<&Out::ChallengeActions, &R::ActionID, "actionId">))                             \
  OP(GetChallengeInterceptionRules, Document, GetChallengeInterceptionRulesRequest,                \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/challenge-interception-rules",    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                   \
  OP(GetClientSideSecurity, Document, GetClientSideSecurityRequest,                                \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/advanced-settings/client-side-security",           \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                   \
  /* Slots 25 to 37. */                                                                            \
  OP(GetConditionalAction, Document, GetConditionalActionRequest,                                  \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/conditional-actions/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>}))            \
  OP(GetConditionalActionList, GetConditionalActionListResponse, GetConditionalActionListRequest,  \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/conditional-actions",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .after = keep<&Out::ConditionalActions, &R::ActionID, "actionId">))                           \
  OP(GetCustomBotCategory, Document, GetCustomBotCategoryRequest,                                  \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/custom-bot-categories/%s",        \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::CategoryID>}))          \
  OP(GetCustomBotCategoryAction, Document, GetCustomBotCategoryActionRequest,                      \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s"                              \
           "/custom-bot-category-actions/%s",                                                      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>,                                     \
                Segment<&R::SecurityPolicyID>, Segment<&R::CategoryID>}))                          \
  OP(GetCustomBotCategoryActionList, GetCustomBotCategoryActionListResponse,                       \
     GetCustomBotCategoryActionListRequest,                                                        \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/custom-bot-category-actions", \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>},     \
     .after = keep<&Out::Actions, &R::CategoryID, "categoryId">))                                  \
  OP(GetCustomBotCategoryList, GetCustomBotCategoryListResponse, GetCustomBotCategoryListRequest,  \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/custom-bot-categories",           \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .after = keep<&Out::Categories, &R::CategoryID, "categoryId">))                               \
  OP(GetCustomBotCategorySequence, CustomBotCategorySequenceResponse,                              \
     GetCustomBotCategorySequenceRequest,                                                          \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/custom-bot-category-sequence",    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                   \
  OP(GetCustomClient, Document, GetCustomClientRequest,                                            \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/custom-clients/%s",               \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::CustomClientID>}))      \
  OP(GetCustomClientList, GetCustomClientListResponse, GetCustomClientListRequest,                 \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/custom-clients",                  \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .after = keep<&Out::CustomClients, &R::CustomClientID, "customClientId">))                    \
  OP(GetCustomDefinedBot, Document, GetCustomDefinedBotRequest,                                    \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/custom-defined-bots/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::BotID>}))               \
  OP(GetCustomDefinedBotList, GetCustomDefinedBotListResponse, GetCustomDefinedBotListRequest,     \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/custom-defined-bots",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .after = keep<&Out::Bots, &R::BotID, "botId">))                                               \
  OP(GetCustomDenyAction, Document, GetCustomDenyActionRequest,                                    \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/custom-deny-actions/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>}))            \
  OP(GetCustomDenyActionList, GetCustomDenyActionListResponse, GetCustomDenyActionListRequest,     \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/custom-deny-actions",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .after = keep<&Out::CustomDenyActions, &R::ActionID, "actionId">))                            \
  /* Slots 38 to 46. */                                                                            \
  OP(GetJavascriptInjection, Document, GetJavascriptInjectionRequest,                              \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/javascript-injection",        \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>}))    \
  OP(GetRecategorizedKorvelDefinedBot, RecategorizedKorvelDefinedBotResponse,                      \
     GetRecategorizedKorvelDefinedBotRequest,                                                      \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/recategorized-korvel-defined-bots/%s",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::BotID>}))               \
  OP(GetRecategorizedKorvelDefinedBotList, GetRecategorizedKorvelDefinedBotListResponse,           \
     GetRecategorizedKorvelDefinedBotListRequest,                                                  \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/recategorized-korvel-defined-bots",                \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .after = AfterBy<&keepRecategorizedBots>))                                                    \
  OP(GetResponseActionList, GetResponseActionListResponse, GetResponseActionListRequest,           \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/response-actions",                \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .after = keep<&Out::ResponseActions, &R::ActionID, "actionId">))                              \
  OP(GetServeAlternateAction, Document, GetServeAlternateActionRequest,                            \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/serve-alternate-actions/%s",      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>}))            \
  OP(GetServeAlternateActionList, GetServeAlternateActionListResponse,                             \
     GetServeAlternateActionListRequest,                                                           \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/serve-alternate-actions",         \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .after = keep<&Out::ServeAlternateActions, &R::ActionID, "actionId">))                        \
  OP(GetTransactionalEndpoint, Document, GetTransactionalEndpointRequest,                          \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s"                              \
           "/transactional-endpoints/bot-protection/%s",                                           \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>,                                     \
                Segment<&R::SecurityPolicyID>, Segment<&R::OperationID>}))                         \
  OP(GetTransactionalEndpointList, GetTransactionalEndpointListResponse,                           \
     GetTransactionalEndpointListRequest,                                                          \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s"                              \
           "/transactional-endpoints/bot-protection",                                              \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>},     \
     .after = keep<&Out::Operations, &R::OperationID, "operationId">))                             \
  OP(GetTransactionalEndpointProtection, Document, GetTransactionalEndpointProtectionRequest,      \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s"                                                   \
           "/advanced-settings/transactional-endpoint-protection",                                 \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                   \
  /* Slots 47 to 55. */                                                                            \
  OP(RemoveChallengeAction, operation::Dropped<Document>, RemoveChallengeActionRequest,            \
    (.method = "DELETE",                                                                           \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/challenge-actions/%s",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>},             \
     .statuses = {204}))                                                                           \
  OP(RemoveConditionalAction, operation::Dropped<Document>, RemoveConditionalActionRequest,        \
    (.method = "DELETE",                                                                           \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/conditional-actions/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>},             \
     .statuses = {204}))                                                                           \
  OP(RemoveCustomBotCategory, operation::Dropped<Document>, RemoveCustomBotCategoryRequest,        \
    (.method = "DELETE", .path = "/appsec/v1/configs/%s/versions/%s/custom-bot-categories/%s",     \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::CategoryID>},           \
     .statuses = {204}))                                                                           \
  OP(RemoveCustomClient, operation::Dropped<Document>, RemoveCustomClientRequest,                  \
    (.method = "DELETE", .path = "/appsec/v1/configs/%s/versions/%s/custom-clients/%s",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::CustomClientID>},       \
     .statuses = {204}))                                                                           \
  OP(RemoveCustomDefinedBot, operation::Dropped<Document>, RemoveCustomDefinedBotRequest,          \
    (.method = "DELETE", .path = "/appsec/v1/configs/%s/versions/%s/custom-defined-bots/%s",       \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::BotID>},                \
     .statuses = {204}))                                                                           \
  OP(RemoveCustomDenyAction, operation::Dropped<Document>, RemoveCustomDenyActionRequest,          \
    (.method = "DELETE",                                                                           \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/custom-deny-actions/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>},             \
     .statuses = {204}))                                                                           \
  OP(RemoveRecategorizedKorvelDefinedBot, operation::Dropped<Document>,                            \
     RemoveRecategorizedKorvelDefinedBotRequest,                                                   \
    (.method = "DELETE",                                                                           \
     .path = "/appsec/v1/configs/%s/versions/%s/recategorized-korvel-defined-bots/%s",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::BotID>},                \
     .statuses = {204}))                                                                           \
  OP(RemoveServeAlternateAction, operation::Dropped<Document>, RemoveServeAlternateActionRequest,  \
    (.method = "DELETE",                                                                           \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/serve-alternate-actions/%s",      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>},             \
     .statuses = {204}))                                                                           \
  OP(RemoveTransactionalEndpoint, operation::Dropped<Document>, RemoveTransactionalEndpointRequest,\
    (.method = "DELETE",                                                                           \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s"                              \
           "/transactional-endpoints/bot-protection/%s",                                           \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>,                                     \
                Segment<&R::SecurityPolicyID>, Segment<&R::OperationID>}, .statuses = {204}))      \
  /* Slots 56 to 66. */                                                                            \
  OP(UpdateKorvelBotCategoryAction, Document, UpdateKorvelBotCategoryActionRequest,                \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s"                              \
           "/korvel-bot-category-actions/%s",                                                      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>,                                     \
                Segment<&R::SecurityPolicyID>, Segment<&R::CategoryID>},                           \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateBotAnalyticsCookie, Document, UpdateBotAnalyticsCookieRequest,                          \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/advanced-settings/bot-analytics-cookie",           \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateBotCategoryException, Document, UpdateBotCategoryExceptionRequest,                      \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s"                              \
           "/transactional-endpoints/bot-protection-exceptions",                                   \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>},     \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateBotDetectionAction, Document, UpdateBotDetectionActionRequest,                          \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/bot-detection-actions/%s",    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>,                                     \
                Segment<&R::SecurityPolicyID>, Segment<&R::DetectionID>},                          \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateBotManagementSetting, Document, UpdateBotManagementSettingRequest,                      \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/bot-management-settings",     \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>},     \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateChallengeAction, Document, UpdateChallengeActionRequest,                                \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/challenge-actions/%s",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>},             \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateChallengeInterceptionRules, Document, UpdateChallengeInterceptionRulesRequest,          \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/challenge-interception-rules",    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateClientSideSecurity, Document, UpdateClientSideSecurityRequest,                          \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/advanced-settings/client-side-security",           \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {200, 201, 204},       \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateConditionalAction, Document, UpdateConditionalActionRequest,                            \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/conditional-actions/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>},             \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateCustomBotCategory, Document, UpdateCustomBotCategoryRequest,                            \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/custom-bot-categories/%s",        \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::CategoryID>},           \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateCustomBotCategoryAction, Document, UpdateCustomBotCategoryActionRequest,                \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s"                              \
           "/custom-bot-category-actions/%s",                                                      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>,                                     \
                Segment<&R::SecurityPolicyID>, Segment<&R::CategoryID>},                           \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  /* Slots 67 to 76. */                                                                            \
  OP(UpdateCustomBotCategorySequence, CustomBotCategorySequenceResponse,                           \
     UpdateCustomBotCategorySequenceRequest,                                                       \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/custom-bot-category-sequence",    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .body = WholeBody<>))              \
  OP(UpdateCustomClient, Document, UpdateCustomClientRequest,                                      \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/custom-clients/%s",               \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::CustomClientID>},       \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateCustomDefinedBot, Document, UpdateCustomDefinedBotRequest,                              \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/custom-defined-bots/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::BotID>},                \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateCustomDenyAction, Document, UpdateCustomDenyActionRequest,                              \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/custom-deny-actions/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>},             \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateGoogleReCaptchaSecretKey, operation::Dropped<Document>,                                 \
     UpdateGoogleReCaptchaSecretKeyRequest,                                                        \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s"                                                   \
           "/response-actions/challenge-actions/%s/google-recaptcha-secret-key",                   \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>},             \
     .statuses = {204}, .body = WholeBody<>))                                                      \
  OP(UpdateJavascriptInjection, Document, UpdateJavascriptInjectionRequest,                        \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/javascript-injection",        \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>},     \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateRecategorizedKorvelDefinedBot, RecategorizedKorvelDefinedBotResponse,                   \
     UpdateRecategorizedKorvelDefinedBotRequest,                                                   \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/recategorized-korvel-defined-bots/%s",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::BotID>},                \
     .body = WholeBody<>))                                                                         \
  OP(UpdateServeAlternateAction, Document, UpdateServeAlternateActionRequest,                      \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/response-actions/serve-alternate-actions/%s",      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ActionID>},             \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateTransactionalEndpoint, Document, UpdateTransactionalEndpointRequest,                    \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s"                              \
           "/transactional-endpoints/bot-protection/%s",                                           \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>,                                     \
                Segment<&R::SecurityPolicyID>, Segment<&R::OperationID>},                          \
     .body = BodyMember<&R::JsonPayload>))                                                         \
  OP(UpdateTransactionalEndpointProtection, Document, UpdateTransactionalEndpointProtectionRequest,\
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s"                                                   \
           "/advanced-settings/transactional-endpoint-protection",                                 \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .body = BodyMember<&R::JsonPayload>))
// clang-format on
