// The network lists sub-provider: the product's legacy settings, its data source and resources,
// the mapping of the legacy section setting in the configure step, and the client that every
// resource and data source of the package takes.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "apiclient/pkg/networklists/networklists.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::networklists {

namespace nl = ::networklists;

inline constexpr std::string_view SubproviderName = "networklists";
inline constexpr std::string_view SubproviderVersion = "v1.0.0";

// The legacy settings.
inline constexpr std::string_view SettingNetworklistSection = "networklist_section";
inline constexpr std::string_view SettingNetwork = "network";

class provider;

// Receives the record while it is built: injects a client (tests, other programs).
using Option = std::function<void(provider&)>;
Option WithClient(std::shared_ptr<nl::NTWRKLISTS> client);

// The one sub-provider record of the process. Read-only once built.
class provider final : public korvel::TableSubprovider {
 public:
  provider();

  // The injected client, else a new one over the meta's session.
  std::shared_ptr<nl::NTWRKLISTS> Client(const korvel::OperationMeta& meta) const;
};

// The record: built on the first call (its options applied in order); later calls return it and
// ignore their options.
std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

// The operation frame as the package's functions use it: the "NETWORKLIST" tag naming the
// function; the logger stays with the operation.
using Operation = korvel::Operation<nl::NTWRKLISTS>;
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function);

// A text attribute read with the typed getter; a missing value is the empty text.
base::Result<std::string> optionalText(std::string_view key, sdk::schema::ResourceData* d);

// A failed client call: logged at error level with the message (one "%s" for the error's
// text), and the one error diagnostic of the error.
sdk::diag::Diagnostics callFailed(const Operation& op, const char* message, const base::error& err);

// Maps a `networklist_section` other than "default" onto `config_section`.
base::error getNetworkListV1Service(sdk::schema::ResourceData* d);

std::shared_ptr<sdk::schema::Resource> dataSourceNetworkList();
std::shared_ptr<sdk::schema::Resource> resourceNetworkList();
std::shared_ptr<sdk::schema::Resource> resourceActivations();
std::shared_ptr<sdk::schema::Resource> resourceNetworkListDescription();
std::shared_ptr<sdk::schema::Resource> resourceNetworkListSubscription();

}  // namespace providers::networklists
