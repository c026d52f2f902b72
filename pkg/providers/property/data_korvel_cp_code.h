// The CP code data source and the lookup of a CP code by name or identifier that the CP code
// resource shares.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

// The prefix of CP code identifiers in the API's answers; state keeps them without it.
inline constexpr std::string_view CPCodePrefix = "cpc_";

std::shared_ptr<sdk::schema::Resource> dataSourceCPCode();

sdk::diag::Diagnostics dataCPCodeRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                      const std::any& m);

// The first CP code of the contract and group, in the API's order, whose identifier is the
// text (with or without "cpc_") or whose name is the text; exact comparisons. The contract and
// group go to the API as given. None: ErrCPCodeNotFound.
base::Result<vobo::CPCode> findCPCode(const base::Context& ctx, vobo::VOBO& client,
                                      std::string_view name_or_id, std::string_view contract_id,
                                      std::string_view group_id);

// Go's %+v of the record, for the log.
std::string cpCodeText(const vobo::CPCode& cp_code);

}  // namespace providers::property
