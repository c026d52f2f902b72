// What the decoding and the checks know of each criteria record.
#pragma once

#include <span>
#include <string_view>

#include "apiclient/pkg/zephlins/matchrules.h"
#include "base/errors/errors.h"

namespace zephlins {

#define ZEPHLINS_CRITERIA_KINDS(X) X(ALB) X(AP) X(AS) X(PR) X(ER) X(FR) X(RC) X(VP)

struct criteriaKindInfo {
  const base::error* err;  // its decoding's fixed error
  bool ranges;             // takes range object match values
  bool typeRequired;       // an empty match type fails
  std::span<const std::string_view> matchTypes;
  bool emptyNamed;  // the one-of message names the empty value
};

const criteriaKindInfo& criteriaKind(CriteriaKind k);

}  // namespace zephlins
