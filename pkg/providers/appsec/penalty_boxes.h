// The two penalty boxes of a security policy, the one in force and the one under evaluation:
// one implementation of the resource and of the data source, told apart by the client
// operations they call and by their words, descriptions and log lines.
#pragma once

#include <memory>
#include <string_view>

#include "apiclient/pkg/appsec/appsec.h"
#include "sdk/schema/schema.h"

namespace providers::appsec {

struct PenaltyBoxKind {
  using Read = ::operation::Answer<::appsec::GetPenaltyBoxResponse> (::appsec::APPSEC::*)(
      const base::Context&, const ::appsec::GetPenaltyBoxRequest&);
  using Write = ::operation::Answer<::appsec::UpdatePenaltyBoxResponse> (::appsec::APPSEC::*)(
      const base::Context&, const ::appsec::UpdatePenaltyBoxRequest&);

  Read read;
  Write write;
  std::string_view resourceWord;

  // The operations' function names, for their loggers and entry lines.
  std::string_view createName, readName, updateName, deleteName, dataSourceName;
  // The calls as their failure lines quote them.
  std::string_view createCall, readCall, updateCall, deleteCall, dataSourceCall;

  std::string_view actionDescription;
  std::string_view dataActionDescription, dataEnabledDescription, dataOutputDescription;
  std::string_view templateKey;
};

extern const PenaltyBoxKind kPenaltyBox;
extern const PenaltyBoxKind kEvalPenaltyBox;

std::shared_ptr<sdk::schema::Resource> penaltyBoxResource(const PenaltyBoxKind& kind);
std::shared_ptr<sdk::schema::Resource> penaltyBoxDataSource(const PenaltyBoxKind& kind);

}  // namespace providers::appsec
