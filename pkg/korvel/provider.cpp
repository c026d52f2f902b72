#include "pkg/korvel/provider.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "apiclient/pkg/tavrix/tavrix.h"
#include "base/fmt/fmt.h"
#include "base/uuid/uuid.h"
#include "pkg/common/tf/tf.h"
#include "pkg/config/config.h"
#include "pkg/korvel/errors.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/tools/tools.h"

namespace korvel {
namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

std::mutex& testOptionsMu() {
  static std::mutex mu;
  return mu;
}
std::vector<session::Option>& testOptions() {
  static std::vector<session::Option> options;
  return options;
}

// Configure steps of concurrent provider configurations read and write the same process
// environment.
std::mutex& envMu() {
  static std::mutex mu;
  return mu;
}

// Go's strconv.ParseBool, failures reading as false.
bool parseBool(const char* v) {
  if (!v) return false;
  std::string_view s(v);
  return s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True";
}

SchemaMap frameSettings() {
  SchemaMap s;
  s[std::string(SettingTavrixrc)] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .DefaultFunc = sdk::schema::EnvDefaultFunc("TAVRIXRC", Any()),
      .Description = "The credentials file (default \"~/.tavrixrc\")",
  };
  s[std::string(SettingConfigSection)] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Default = Any("default"),
      .Description = "The section of the credentials file to use",
  };
  s[std::string(SettingConfig)] = Schema{
      .Type = sdk::schema::TypeSet,
      .Optional = true,
      .Description = "Credentials given inline; fields left out are read from the environment",
      .Elem = sdk::schema::Elem(config::Options("config")),
      .MaxItems = 1,
  };
  s[std::string(SettingCacheEnabled)] = Schema{
      .Type = sdk::schema::TypeBool,
      .Optional = true,
      .Default = Any(true),
      .Description = "Whether lookups may be cached in memory for the length of a run",
  };
  s[std::string(SettingRequestLimit)] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .DefaultFunc = []() -> base::Result<Any> {
        const char* v = std::getenv("KORVEL_REQUEST_LIMIT");
        if (!v || !*v) return {Any(0), nullptr};
        auto [n, err] = tools::GetIntID(v, "");
        if (err) return {Any(), err};
        return {Any(n), nullptr};
      },
      .Description =
          "The most API requests per second (0: no limit); defaults to "
          "KORVEL_REQUEST_LIMIT",
  };
  return s;
}

// The inline block's values go into the section's credential variables that are still empty.
void setCredentialEnv(const sdk::schema::AnyMap& block, std::string_view section) {
  static constexpr std::pair<std::string_view, std::string_view> fields[] = {
      {"host", "HOST"},
      {"access_token", "ACCESS_TOKEN"},
      {"client_token", "CLIENT_TOKEN"},
      {"client_secret", "CLIENT_SECRET"},
      {"max_body", "MAX_BODY"},
      {"account_key", "ACCOUNT_KEY"},
  };
  for (const auto& [field, key] : fields) {
    auto it = block.find(std::string(field));
    if (it == block.end()) continue;
    std::string value;
    if (const std::string* s = it->second.AsString()) {
      value = *s;
    } else if (const int64_t* n = it->second.AsInt()) {
      if (*n != 0) value = std::to_string(*n);
    }
    if (value.empty()) continue;
    std::string name = tavrix::EnvName(section, key);
    const char* current = std::getenv(name.c_str());
    if (current && *current) continue;
    ::setenv(name.c_str(), value.c_str(), 1);
  }
}

// One option that applies the given ones in order (New takes a fixed list).
template <class Opt>
Opt all(std::vector<Opt> options) {
  return [options = std::move(options)](auto& target) {
    for (const auto& o : options) o(target);
  };
}

sdk::schema::ConfigureResult failed(const base::error& err) {
  return {std::any(), sdk::diag::FromErr(err)};
}

sdk::schema::ConfigureResult configureContext(
    const base::Context&, sdk::schema::ResourceData* d, const sdk::schema::Provider* provider,
    const std::vector<std::shared_ptr<Subprovider>>& subprovs) {
  std::string operation_id = base::uuid::NewRandom();
  Logger log = Log("OperationID", operation_id);

  for (const auto& sp : subprovs) {
    auto diags = sp->Configure(log, d);
    if (!diags.empty()) return {std::any(), std::move(diags)};
  }

  auto [cache_enabled, err] = tf::GetBoolValue(SettingCacheEnabled, d);
  if (err) return failed(err);

  auto [file, file_err] = tf::GetStringValue(SettingTavrixrc, d);
  if (file_err && !base::Is(file_err, tf::ErrValueMissing)) return failed(file_err);

  auto [section, section_err] = tf::GetStringValue(SettingConfigSection, d);
  if (section_err && !base::Is(section_err, tf::ErrValueMissing)) return failed(section_err);
  if (section.empty()) section = std::string(tavrix::DefaultSection);

  auto [block, block_err] = tf::GetSetValue(SettingConfig, d);
  if (block_err && !base::Is(block_err, tf::ErrValueMissing)) return failed(block_err);

  auto [limit, limit_err] = tf::GetIntValue(SettingRequestLimit, d);
  if (limit_err && !base::Is(limit_err, tf::ErrValueMissing)) return failed(limit_err);

  std::shared_ptr<tavrix::Config> creds;
  {
    std::lock_guard lock(envMu());
    if (block.Len() > 0) {
      const auto members = block.List();
      if (const auto* m = members.front().AsMap()) setCredentialEnv(*m, section);
    }
    std::vector<tavrix::Option> options{tavrix::WithEnv(true), tavrix::WithSection(section)};
    if (!file.empty()) options.push_back(tavrix::WithFile(file));
    auto [loaded, load_err] = tavrix::New({all(std::move(options))});
    if (load_err) return failed(load_err);
    creds = std::move(loaded);
  }
  if (!creds) return failed(base::New("no credentials"));
  if (auto verr = creds->Validate()) return failed(verr);

  std::vector<session::Option> options{
      session::WithSigner(creds),
      session::WithUserAgent(provider->UserAgent(ProviderName, ProviderVersion)),
      session::WithLog(log),
      session::WithHTTPTracing(parseBool(std::getenv("KORVEL_HTTP_TRACE_ENABLED"))),
      // More than 2^31 requests a second is no limit either.
      session::WithRequestLimit(static_cast<int>(std::min<int64_t>(limit, INT32_MAX))),
  };
  {
    std::lock_guard lock(testOptionsMu());
    for (const auto& o : testOptions()) options.push_back(o);
  }
  auto [sess, sess_err] = session::New({all(std::move(options))});
  if (sess_err) return failed(sess_err);

  MetaPtr meta = NewOperationMeta(MetaOptions{
      .operation_id = std::move(operation_id),
      .log = log,
      .session = std::move(sess),
      .cache_enabled = cache_enabled,
  });
  return {std::any(std::move(meta)), {}};
}

}  // namespace

std::string DeprecatedSettingNotice(std::string_view name) {
  return base::Sprintf("The setting %q has been deprecated. See:\n\t%s", name, ProviderAliasesURL);
}

sdk::schema::Schema LegacySectionSetting(std::string_view name) {
  return sdk::schema::Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Default = sdk::schema::Any("default"),
      .Deprecated = DeprecatedSettingNotice(name),
  };
}

sdk::schema::Schema LegacyCredentialsSetting(std::string_view name, int max_items) {
  return sdk::schema::Schema{
      .Type = sdk::schema::TypeSet,
      .Optional = true,
      .Elem = sdk::schema::Elem(config::Options(name)),
      .MaxItems = max_items,
      .Deprecated = DeprecatedSettingNotice(name),
  };
}

base::Result<std::shared_ptr<sdk::schema::Provider>> NewProvider(
    std::vector<std::shared_ptr<Subprovider>> subprovs) {
  auto provider = std::make_shared<sdk::schema::Provider>();
  provider->Schema = frameSettings();
  ProcessCache();

  auto merge = [](auto& into, auto from) -> base::error {
    for (auto& [name, value] : from) {
      if (into.contains(name)) return base::Errorf("%w: %s", ErrSchemaKeyTaken, name);
      into.emplace(name, std::move(value));
    }
    return nullptr;
  };
  std::erase(subprovs, nullptr);
  for (const auto& sp : subprovs) {
    if (auto err = merge(provider->Schema, sp->Schema())) return {nullptr, err};
    if (auto err = merge(provider->ResourcesMap, sp->Resources())) return {nullptr, err};
    if (auto err = merge(provider->DataSourcesMap, sp->DataSources())) return {nullptr, err};
  }

  // The provider owns this function, so a plain pointer back to it cannot dangle.
  provider->ConfigureContextFunc = [raw = provider.get(), subprovs = std::move(subprovs)](
                                       const base::Context& ctx, sdk::schema::ResourceData* d) {
    return configureContext(ctx, d, raw, subprovs);
  };
  return {std::move(provider), nullptr};
}

std::function<std::shared_ptr<sdk::schema::Provider>()> NewPluginProvider(
    std::vector<std::shared_ptr<Subprovider>> subprovs) {
  struct Once {
    std::once_flag flag;
    std::vector<std::shared_ptr<Subprovider>> subprovs;
    std::shared_ptr<sdk::schema::Provider> provider;
  };
  auto once = std::make_shared<Once>();
  once->subprovs = std::move(subprovs);
  return [once]() {
    std::call_once(once->flag, [&once]() {
      auto [provider, err] = NewProvider(std::move(once->subprovs));
      if (err) {
        base::log::Host().Fatal(err->Text());
        std::exit(1);  // the host logger has already ended the process
      }
      once->provider = std::move(provider);
    });
    return once->provider;
  };
}

void SetSessionOptionsForTesting(std::vector<session::Option> options) {
  std::lock_guard lock(testOptionsMu());
  testOptions() = std::move(options);
}

}  // namespace korvel
