// The rules builder as the host reaches it, for the package's tests: a data source that
// declares a registry's rule blocks and renders the rule it builds, served in-process by the
// framework's protocol server. Test code only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/providers/property/ruleformats/ruleformats.h"
#include "sdk/schema/grpc_provider.h"
#include "sdk/schema/test_support.h"

namespace providers::property::ruleformats::rulestest {

inline constexpr char kFormat[] = "rules_v2023_01_05";
inline constexpr char kTooManyDetail[] =
    "You can have only one behavior/criterion in a single block. Make sure each of them is "
    "placed into a separate block.";

// A data source that declares the registry's blocks and renders the rule it builds, served
// by the framework as the host would reach it.
class Harness {
 public:
  explicit Harness(std::vector<RuleFormat> formats) : registry_(std::move(formats)) {
    sdk::schema::Resource ds{.Schema = registry_.Schemas()};
    ds.Schema.emplace("json",
                      sdk::schema::Schema{.Type = sdk::schema::TypeString, .Computed = true});
    ds.Schema.emplace("rule_format",
                      sdk::schema::Schema{.Type = sdk::schema::TypeString, .Computed = true});
    ds.ReadContext = [this](const base::Context&, sdk::schema::ResourceData* d,
                            const std::any&) -> sdk::diag::Diagnostics {
      auto [rules, err] = registry_.NewBuilder(d).Build();
      if (err) {
        std::string detail = base::As<TooManyElementsError>(err) ? kTooManyDetail : "";
        return {sdk::diag::NewError("building rules: " + base::Text(err), detail)};
      }
      auto [json, merr] = base::json::MarshalIndent(vobo::RulesUpdate{.Rules = rules}, "", "  ");
      if (merr) return sdk::diag::FromErr(merr);
      if (auto e = d->Set("json", json)) return sdk::diag::FromErr(e);
      if (auto e = d->Set("rule_format", registry_.GetUsedRuleFormat(d).Version())) {
        return sdk::diag::FromErr(e);
      }
      d->SetId("rules");
      return {};
    };
    source_ = std::make_shared<sdk::schema::Resource>(std::move(ds));
    auto provider = std::make_shared<sdk::schema::Provider>();
    provider->DataSourcesMap.emplace("korvel_rules", source_);
    server_ = sdk::schema::NewGRPCProviderServer(provider);
  }

  ::sdk::tfprotov5::DynamicValue config(std::string_view json) const {
    return sdk::schema::testing::Enc(*source_, sdk::schema::testing::FromJSON(*source_, json));
  }

  std::string validate(std::string_view json) const {
    auto resp = server_->ValidateDataSourceConfig(
        base::Background(),
        ::sdk::tfprotov5::ValidateDataSourceConfigRequest{"korvel_rules", config(json)});
    return sdk::schema::testing::DiagText(resp.diagnostics);
  }

  struct Read {
    std::string json;
    std::string rule_format;
    std::string diags;
  };
  Read read(std::string_view json) const {
    auto resp = server_->ReadDataSource(
        base::Background(), ::sdk::tfprotov5::ReadDataSourceRequest{.type_name = "korvel_rules",
                                                                    .config = config(json)});
    Read out{.diags = sdk::schema::testing::DiagText(resp.diagnostics)};
    if (!resp.state.Empty()) {
      auto state = sdk::schema::testing::Dec(*source_, resp.state);
      out.json = state.GetAttr("json").AsString();
      out.rule_format = state.GetAttr("rule_format").AsString();
    }
    return out;
  }

  // The builder straight over a raw configuration.
  base::Result<vobo::Rules> build(std::string_view json) const {
    auto raw = sdk::schema::testing::FromJSON(*source_, json);
    return RulesBuilder(registry_.formats()[0], tf::RawConfig(raw)).Build();
  }

  const Registry& registry() const { return registry_; }

 private:
  Registry registry_;
  std::shared_ptr<sdk::schema::Resource> source_;
  std::shared_ptr<::sdk::tfprotov5::ProviderServer> server_;
};

// The configuration of the data source with one rule block of the format.
inline std::string block(std::string_view rule) {
  return base::Sprintf(R"({"%s": [%s]})", kFormat, rule);
}

}  // namespace providers::property::ruleformats::rulestest
