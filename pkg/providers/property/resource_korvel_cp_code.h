// The CP code resource: adopts or creates a CP code of a contract and group, renames it
// through the CP code API and waits until the property API shows the new name; destroying it
// leaves the CP code on the platform.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/time/time.h"
#include "pkg/korvel/wait.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

// The rename wait ("property.cp_code_rename") polls every max(interval, minimum), 1 minute and
// 1 minute; the update time-out bounds it. Tests shorten these before the resource is declared or
// served.
korvel::Wait& cpCodeRenameWait();
extern korvel::WaitLength cpCodeUpdatePollInterval;
extern korvel::WaitLength cpCodeUpdatePollMinimum;
extern base::time::Duration cpCodeUpdateTimeout;  // 30 minutes

std::shared_ptr<sdk::schema::Resource> resourceCPCode();

sdk::diag::Diagnostics resourceCPCodeCreate(const base::Context& ctx, sdk::schema::ResourceData* d,
                                            const std::any& m);
sdk::diag::Diagnostics resourceCPCodeRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                          const std::any& m);
sdk::diag::Diagnostics resourceCPCodeUpdate(const base::Context& ctx, sdk::schema::ResourceData* d,
                                            const std::any& m);
// The import identifier is "<CP code id>,<contract id>,<group id>".
base::Result<sdk::schema::ResourceDataList> resourceCPCodeImport(
    const base::Context& ctx, std::shared_ptr<sdk::schema::ResourceData> d, const std::any& m);

// The contract (`contract_id`, else `contract`) and group (`group_id`, else `group`), with
// their prefixes.
std::pair<std::string, std::string> getContractIDAndGroupID(sdk::schema::ResourceData* d);

// The new CP code's identifier, or the client's error.
base::Result<std::string> createCPCode(const base::Context& ctx, vobo::VOBO& client,
                                       std::string_view name, std::string_view product_id,
                                       std::string_view contract_id, std::string_view group_id);

// One error diagnostic per attribute that cannot change and has a planned change.
sdk::diag::Diagnostics checkImmutableChanged(sdk::schema::ResourceData* d);

// Polls until the property API reports the expected name. The context's deadline gives
// ErrCPCodeUpdateTimeout.
base::error waitForCPCodeNameUpdate(const base::Context& ctx, vobo::VOBO& client,
                                    std::string_view contract_id, std::string_view group_id,
                                    std::string_view cp_code_id, std::string_view name);

}  // namespace providers::property
