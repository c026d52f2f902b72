// Provider assembly and the configure step: the frame's five settings, the merge of every
// sub-provider's settings, resources and data sources, and the meta of each configuration.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/session/session.h"
#include "base/errors/errors.h"
#include "pkg/korvel/subprovider.h"
#include "sdk/schema/schema.h"

namespace korvel {

// The program token and version of the "User-Agent" text.
inline constexpr std::string_view ProviderName = "terraform-provider-korvel";
inline constexpr std::string_view ProviderVersion = "4.0.0";

// The host's documentation on configuring several instances of a provider.
inline constexpr std::string_view ProviderAliasesURL =
    "https://developer.hashicorp.com/terraform/language/providers/"
    "configuration#alias-multiple-provider-configurations";

// The deprecation text of a legacy setting or attribute.
std::string DeprecatedSettingNotice(std::string_view name);

// A product's legacy section setting: an optional text, "default" unless set, deprecated.
sdk::schema::Schema LegacySectionSetting(std::string_view name);
// A product's legacy inline credential block: an optional set of the `config` block's fields
// (config::Options of the name), at most max_items of them (0: no limit), deprecated.
sdk::schema::Schema LegacyCredentialsSetting(std::string_view name, int max_items = 0);

// The frame's settings.
inline constexpr std::string_view SettingTavrixrc = "tavrixrc";
inline constexpr std::string_view SettingConfigSection = "config_section";
inline constexpr std::string_view SettingConfig = "config";
inline constexpr std::string_view SettingCacheEnabled = "cache_enabled";
inline constexpr std::string_view SettingRequestLimit = "request_limit";

// The provider of the given sub-providers; a setting, resource or data-source name that is
// already present fails with ErrSchemaKeyTaken wrapped as "duplicate schema key: <name>".
base::Result<std::shared_ptr<sdk::schema::Provider>> NewProvider(
    std::vector<std::shared_ptr<Subprovider>> subprovs);

// A function that assembles the provider on its first call (once per process, under a
// once-guard) and returns the same provider on every call. A failed assembly ends the program.
std::function<std::shared_ptr<sdk::schema::Provider>()> NewPluginProvider(
    std::vector<std::shared_ptr<Subprovider>> subprovs);

// Tests only: options appended to those of every session the configure step builds (to reach
// a loopback fake API). The provider itself never sets any.
void SetSessionOptionsForTesting(std::vector<session::Option> options);

}  // namespace korvel
