// The two penalty boxes of a security policy, the one in force and the one under evaluation:
// one implementation of the resource and of the data source, told apart by the client
// operations they call and by their words, descriptions and log lines.
#pragma once

#include <memory>
#include <string_view>

#include "pkg/providers/appsec/policy_settings.h"
#include "sdk/schema/schema.h"

namespace providers::appsec {

struct PenaltyBoxKind {
  PolicySettingType resource;
  std::string_view actionDescription;

  std::string_view dataSourceName, dataSourceCall;
  std::string_view dataActionDescription, dataEnabledDescription, dataOutputDescription;
  std::string_view templateKey;
  base::Result<::appsec::GetPenaltyBoxResponse> (*get)(const Operation&, const PolicyAt&);
};

extern const PenaltyBoxKind kPenaltyBox;
extern const PenaltyBoxKind kEvalPenaltyBox;

std::shared_ptr<sdk::schema::Resource> penaltyBoxResource(const PenaltyBoxKind& kind);
std::shared_ptr<sdk::schema::Resource> penaltyBoxDataSource(const PenaltyBoxKind& kind);

}  // namespace providers::appsec
