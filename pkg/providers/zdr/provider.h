// The traffic management sub-provider: its legacy settings, its resources and data source, the
// mapping of the legacy settings in the configure step, and the conventions that every type of
// the package shares (operation frame, change status and propagation wait, identifiers, lists
// kept in the configured order, the maps' default datacenter).
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/pkg/zdr/zdr.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "pkg/korvel/wait.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::zdr {

namespace gtm = ::zdr;

inline constexpr std::string_view SubproviderName = "zdr";
inline constexpr std::string_view SubproviderVersion = "v0.8.3";

// The legacy settings.
inline constexpr std::string_view SettingZDRSection = "zdr_section";
inline constexpr std::string_view SettingZDR = "zdr";

// The product's logger tags.
inline constexpr std::string_view LogTag = "Korvel ZDR";
inline constexpr std::string_view LogTagV1 = "Korvel ZDRv1";

class provider;

// Receives the record while it is built: injects the client (tests, other programs).
using Option = std::function<void(provider&)>;
Option WithClient(std::shared_ptr<gtm::ZDR> client);

class provider final : public korvel::TableSubprovider {
 public:
  provider();
  // The injected client, else a new one over the meta's session.
  std::shared_ptr<gtm::ZDR> Client(const korvel::OperationMeta& meta) const;
};

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

// The operation frame of the package: the "Korvel ZDR" tag, the logger in the request context.
using Operation = korvel::Operation<gtm::ZDR>;
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function);

// Maps `zdr` / `config` onto `config`, and `zdr_section` other than "default" onto
// `config_section`.
base::error getConfigZDRV1Service(sdk::schema::ResourceData* d);

// ---------------------------------------------------------------------------------------------
// Conventions.

// The propagation wait: a status read every interval, at most kPropagationLimit of pauses
// counted in intervals (61 reads), whatever a test build shortens the pause to.
inline constexpr base::time::Duration kPropagationInterval = base::time::Second * 5;
inline constexpr base::time::Duration kPropagationLimit = base::time::Second * 300;
korvel::Wait& propagationWait();

// Waits for the propagation of the domain's last change: completed, or not completed without an
// error once the limit passed; "DENIED" fails with the platform's message. The operation's
// context ends it early.
base::Result<bool> waitForCompletion(const base::Context& ctx, const std::string& domain,
                                     const korvel::OperationMeta& meta);

// "domain:name" split at the first ':'; "invalid resource ID: %s" unless both parts are set.
base::Result<std::pair<std::string, std::string>> parseResourceStringID(std::string_view id);

// The texts as untyped values (logged at debug level).
sdk::schema::AnyList convertStringToInterfaceList(const std::vector<std::string>& list,
                                                  const korvel::OperationMeta& meta);
// The read list in the order of the existing one: elements the platform still has keep their
// place, new ones follow, gone ones drop out.
sdk::schema::AnyList reconcileTerraformLists(const sdk::schema::AnyList& existing,
                                             const sdk::schema::AnyList& read,
                                             const korvel::OperationMeta& meta);

// The maps' default datacenter exists (5400 is made when missing).
base::error validateDefaultDC(const base::Context& ctx, const korvel::OperationMeta& meta,
                              const sdk::schema::AnyList& dcs, const std::string& domain);

// The member attribute of a map's assignments: "blocks", "countries" or "as_numbers".
base::Result<std::string> resolveAttrName(const sdk::schema::AnyList& list);

// The summary of a failed propagation wait: with the wait's error as its detail, or (inline) a
// format whose "%s" takes the error's text.
struct WaitFailure {
  const char* summary;
  bool inlineError = false;
};

// The end of a change the platform accepted: DENIED refuses it with the platform's message
// (logged), else the wait when `wait_on_complete` asks for it, logged as "<what> completed",
// "<what> pending" or "<what> failed [<error>]". An error diagnostic, or none.
sdk::diag::Diagnostics awaitChange(const Operation& op, sdk::schema::ResourceData* d,
                                   const std::string& domain,
                                   const std::optional<gtm::ResponseStatus>& status,
                                   std::string_view what, WaitFailure failed);

// True when the change status refuses the change.
inline bool denied(const std::optional<gtm::ResponseStatus>& status) {
  return status && status->PropagationStatus == "DENIED";
}

// The record as JSON for a debug line, its secrets masked; built only when the line is written.
template <class T>
void debugRecord(const korvel::Logger& log, const char* format, const T& record);
std::string maskedRecordText(std::string json);

// A secret-free text of a status (for "status: %v" lines).
std::string statusText(const std::optional<gtm::ResponseStatus>& status);

// A 64-bit attribute value as the 32-bit integer a record field holds; out of range fails.
base::Result<int32_t> int32Of(std::string_view key, int64_t v);

// Resources and data sources.
std::shared_ptr<sdk::schema::Resource> resourceZDRv1Domain();
std::shared_ptr<sdk::schema::Resource> resourceZDRv1Property();
std::shared_ptr<sdk::schema::Resource> resourceZDRv1Datacenter();
std::shared_ptr<sdk::schema::Resource> resourceZDRv1Resource();
std::shared_ptr<sdk::schema::Resource> resourceZDRv1ASmap();
std::shared_ptr<sdk::schema::Resource> resourceZDRv1Geomap();
std::shared_ptr<sdk::schema::Resource> resourceZDRv1Cidrmap();
std::shared_ptr<sdk::schema::Resource> dataSourceZDRDefaultDatacenter();

// ---------------------------------------------------------------------------------------------

template <class T>
void debugRecord(const korvel::Logger& log, const char* format, const T& record) {
  if (!log.Enabled(base::log::Level::Debug)) return;
  auto [json, err] = base::json::Marshal(record);
  log.Debug(base::Sprintf(base::RuntimeFormat(format), err ? err->Text() : maskedRecordText(json)));
}

}  // namespace providers::zdr
