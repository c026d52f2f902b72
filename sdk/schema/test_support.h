// Helpers for the framework's in-process tests: typed values from JSON, and the protocol's
// encodings. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/schema/internal.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"
#include "sdk/tfprotov5/tfprotov5.h"
#include "sdk/values/codec.h"

namespace sdk::schema::testing {

namespace tf = ::sdk::tfprotov5;

// A value of the resource's type from JSON, with absent blocks as empty collections (as the
// host sends configuration). "null" gives the null object.
inline values::Value FromJSON(const Resource& r, std::string_view json) {
  auto info = detail::InfoOf(r);
  auto [v, err] = values::DecodeJSON(json, info->top.type);
  EXPECT_EQ(err, nullptr) << base::Text(err) << " in " << json;
  if (v.IsNull()) return v;
  return detail::Finalize(*info, r, v);
}

// A provider's settings (a declaration whose Schema is the provider's) as the host sends them to
// PrepareProviderConfig and ConfigureProvider: the configuration from JSON, absent blocks as
// empty collections, in msgpack. Settings carry no "id" or "timeouts".
inline base::Result<tf::DynamicValue> SettingsConfig(const Resource& settings,
                                                     std::string_view json) {
  auto info = detail::BuildInfo(settings, /*top_level=*/false);
  auto [config, err] = values::DecodeJSON(json, info->top.type);
  if (err) return {{}, err};
  config = detail::Finalize(*info, settings, config);
  auto [bytes, enc_err] =
      values::EncodeMsgpack(config, info->top.type, values::MsgpackNumbers::AsHost);
  if (enc_err) return {{}, enc_err};
  return {tf::DynamicValue::Msgpack(bytes), nullptr};
}

// Resource data over provider settings planned from a configuration given as JSON, as a
// provider's configure function receives it.
inline std::shared_ptr<ResourceData> SettingsData(const Resource& settings, std::string_view json) {
  auto info = detail::BuildInfo(settings, /*top_level=*/false);
  auto [config, err] = values::DecodeJSON(json, info->top.type);
  EXPECT_EQ(err, nullptr) << base::Text(err) << " in " << json;
  config = detail::Finalize(*info, settings, config);
  auto none = values::Value::Null(info->top.type);
  auto plan = detail::PlanObjectValue(*info, none, config, true, nullptr);
  EXPECT_FALSE(plan.diags.HasError()) << plan.diags.ErrorText();
  auto d = std::make_shared<ResourceData>(info);
  detail::ResourceDataAccess::InitPlan(*d, none, plan.planned, config, plan.new_extra);
  return d;
}

// Resource data over a prior and a planned state and the configuration they were planned from,
// as an update's apply receives it.
inline void InitPlannedData(ResourceData& d, values::Value prior, values::Value planned,
                            values::Value config) {
  detail::ResourceDataAccess::InitPlan(d, std::move(prior), std::move(planned), std::move(config),
                                       {});
}

// The same with the planned state standing for the configuration.
inline void InitPlannedData(ResourceData& d, values::Value prior, values::Value planned) {
  values::Value config = planned;
  InitPlannedData(d, std::move(prior), std::move(planned), std::move(config));
}

inline tf::DynamicValue Enc(const Resource& r, const values::Value& v) {
  auto [bytes, err] = values::EncodeMsgpack(v, r.ImpliedType(), values::MsgpackNumbers::AsHost);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return tf::DynamicValue::Msgpack(bytes);
}

inline values::Value Dec(const Resource& r, const tf::DynamicValue& dv) {
  auto [v, err] = values::DecodeDynamicValue(dv.msgpack, dv.json, r.ImpliedType());
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return v;
}

inline values::Value Attr(const values::Value& obj, std::string_view name) {
  return obj.GetAttr(name);
}

inline std::string DiagText(const tf::Diagnostics& diags) {
  std::string out;
  for (const auto& d : diags) {
    out += (d.severity == tf::Diagnostic::Severity::kError ? "error: " : "warning: ") + d.summary;
    if (!d.detail.empty()) out += " (" + d.detail + ")";
    if (d.attribute) {
      out += " @";
      // Appended step by step: GCC 12 at -O3 misreads `"[" + std::to_string(n)` as an overflow.
      for (const auto& st : d.attribute->steps) {
        if (st.kind == tf::AttributePathStep::Kind::kElementKeyInt) {
          out += '[';
          out += std::to_string(st.int_key);
          out += ']';
        } else {
          out += '.';
          out += st.name;
        }
      }
    }
    out += "\n";
  }
  return out;
}

// The value type of a block as a plugin serves it, derived as the host derives it.
inline values::Type BlockType(const tf::Block& block) {
  std::map<std::string, values::Type> attrs;
  for (const auto& a : block.attributes) attrs[a.name] = values::Type::FromJSON(a.type).value;
  for (const auto& nb : block.block_types) {
    values::Type inner = BlockType(nb.block);
    switch (nb.nesting) {
      case tf::NestedBlock::NestingMode::kSet:
        attrs[nb.type_name] = values::Type::Set(inner);
        break;
      case tf::NestedBlock::NestingMode::kList:
        attrs[nb.type_name] = values::Type::List(inner);
        break;
      default:
        attrs[nb.type_name] = inner;
    }
  }
  return values::Type::Object(attrs);
}

// The summaries of the diagnostics of one severity, in order.
inline std::vector<std::string> Summaries(
    const tf::Diagnostics& diags,
    tf::Diagnostic::Severity severity = tf::Diagnostic::Severity::kError) {
  std::vector<std::string> out;
  for (const auto& d : diags) {
    if (d.severity == severity) out.push_back(d.summary);
  }
  return out;
}

// A text attribute of an object for comparisons, with markers for what holds no text.
inline std::string AttrText(const values::Value& obj, std::string_view name) {
  if (obj.IsNull() || !obj.IsKnown()) return "<no object>";
  values::Value v = obj.GetAttr(name);
  if (v.IsNull()) return "<null>";
  if (!v.IsKnown()) return "<unknown>";
  return v.AsString();
}

inline std::string DiagText(const diag::Diagnostics& diags) {
  std::string out;
  for (const auto& d : diags) {
    out += (d.Severity == diag::Error ? "error: " : "warning: ") + d.Summary;
    if (!d.Detail.empty()) out += " (" + d.Detail + ")";
    if (!d.AttributePath.empty()) out += " @" + d.AttributePath.String();
    out += "\n";
  }
  return out;
}

}  // namespace sdk::schema::testing
