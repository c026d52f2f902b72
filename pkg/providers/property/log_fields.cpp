/*
 * Turns property API records into small key/value sets for a logger. A caller wraps a request,
 * response or error with logFields, and its Fields method picks identifiers out of the wrapped
 * record when it is called, not when the source is made. Several sources are combined by
 * mergeLogFields, which calls each one in turn and folds the results into one map. Keys are plain
 * string literals, so two sources that use the same key overwrite each other on a merge.
 */
#include "pkg/providers/property/log_fields.h"

#include <map>
#include <string>

namespace providers::property {
namespace {

// cnameFrom -> edgeHostnameId; a later record of the same name wins.
base::log::Value hostnamesField(const std::vector<vobo::Hostname>& hostnames) {
  // The ordered map makes the logged text independent of the order of the input. An empty list
  // still gives a value, which logs as "map[]".
  std::map<std::string, std::string> m;
  // Assignment through operator[] replaces an earlier entry, where insert would keep the first
  // one. CnameTo is not logged.
  for (const auto& h : hostnames) m[h.CnameFrom] = h.EdgeHostnameID;
  return base::log::Value(m);
}

}  // namespace

base::log::Fields mergeLogFields::Fields() const {
  base::log::Fields out;
  for (const auto& source : sources_) {
    // A null source adds nothing; without this check the call below would dereference it.
    if (!source) continue;
    // The map returned by Fields is a temporary made for this call, so its values can be moved out
    // without touching the source. With property_id "prp_1" from the first source and "prp_2" from
    // the second, insert_or_assign leaves "prp_2".
    for (auto& [key, value] : source->Fields()) out.insert_or_assign(key, std::move(value));
  }
  return out;
}

// The text is taken here, so unlike a source over a named record this one does not need err to
// stay alive.
LogFieldSource toLogFielder(const base::error& err) {
  return std::make_shared<const fieldsMap>(base::log::Fields{{"error", base::Text(err)}});
}

// Name and product come from the nested Property, contract and group from the request itself. An
// unset string is logged as an empty value; its key is not dropped.
base::log::Fields createPropertyReqFields::Fields() const {
  return {
      {"property_name", record_->Property.PropertyName},
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
      {"product_id", record_->Property.ProductID},
  };
}

base::log::Fields createPropertyResFields::Fields() const {
  return {{"property_id", record_->PropertyID}};
}

base::log::Fields getPropertyReqFields::Fields() const {
  return {
      {"property_id", record_->PropertyID},
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
  };
}

base::log::Fields getPropertyResFields::Fields() const {
  base::log::Fields f{
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
  };
  // Property may be absent, and reading its ID without this check would be invalid. The key is
  // then left out, not logged empty.
  if (record_->Property) f["property_id"] = record_->Property->PropertyID;
  return f;
}

base::log::Fields removePropertyReqFields::Fields() const {
  return {
      {"property_id", record_->PropertyID},
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
  };
}

// The source version has its own key, so merging this with the response keeps both numbers, for
// example from_property_version 4 and property_version 6.
base::log::Fields createPropertyVersionReqFields::Fields() const {
  return {
      {"property_id", record_->PropertyID},
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
      {"from_property_version", record_->Version.CreateFromVersion},
  };
}

base::log::Fields createPropertyVersionResFields::Fields() const {
  return {{"property_version", record_->PropertyVersion}};
}

// The version reads name the property identifier "property_name".
base::log::Fields getPropertyVersionReqFields::Fields() const {
  return {
      {"property_name", record_->PropertyID},
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
      {"property_version", record_->PropertyVersion},
  };
}

// The paging values are logged as they stand in the request, next to the same "property_name" key
// that the single version read uses.
base::log::Fields getPropertyVersionsReqFields::Fields() const {
  return {
      {"property_name", record_->PropertyID},
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
      {"limit", record_->Limit},
      {"offset", record_->Offset},
  };
}

// Version number and product are read from the nested Version, the other identifiers from the
// response itself.
base::log::Fields getPropertyVersionResFields::Fields() const {
  return {
      {"property_id", record_->PropertyID},
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
      {"property_version", record_->Version.PropertyVersion},
      {"product_id", record_->Version.ProductID},
  };
}

base::log::Fields getRuleTreeReqFields::Fields() const {
  return {
      {"property_id", record_->PropertyID},     {"group_id", record_->GroupID},
      {"contract_id", record_->ContractID},     {"property_version", record_->PropertyVersion},
      {"validate_mode", record_->ValidateMode}, {"validate_rules", record_->ValidateRules},
  };
}

// The format goes under "rules_format" here but under "rule_format" in updateRulesResFields; a log
// search over both calls needs both keys.
base::log::Fields getRuleTreeResFields::Fields() const {
  return {
      {"property_id", record_->PropertyID},  {"group_id", record_->GroupID},
      {"contract_id", record_->ContractID},  {"property_version", record_->PropertyVersion},
      {"rules_format", record_->RuleFormat},
  };
}

base::log::Fields updateRulesReqFields::Fields() const {
  return {
      {"property_id", record_->PropertyID},     {"group_id", record_->GroupID},
      {"contract_id", record_->ContractID},     {"property_version", record_->PropertyVersion},
      {"validate_mode", record_->ValidateMode}, {"validate_rules", record_->ValidateRules},
  };
}

base::log::Fields updateRulesResFields::Fields() const {
  return {
      {"account_id", record_->AccountID},
      {"property_id", record_->PropertyID},
      {"group_id", record_->GroupID},
      {"contract_id", record_->ContractID},
      {"property_version", record_->PropertyVersion},
      {"rule_format", record_->RuleFormat},
  };
}

base::log::Fields getPropertyVersionHostnamesReqFields::Fields() const {
  return {
      {"property_id", record_->PropertyID},
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
      {"property_version", record_->PropertyVersion},
  };
}

base::log::Fields getPropertyVersionHostnamesResFields::Fields() const {
  return {
      {"property_id", record_->PropertyID},
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
      {"property_version", record_->PropertyVersion},
      {"hostnames", hostnamesField(record_->Hostnames.Items)},
  };
}

// The request holds its hostnames as a plain vector, while the responses keep them in
// Hostnames.Items. No property_version key comes from this source.
base::log::Fields updatePropertyVersionHostnamesReqFields::Fields() const {
  return {
      {"property_id", record_->PropertyID},
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
      {"hostnames", hostnamesField(record_->Hostnames)},
  };
}

base::log::Fields updatePropertyVersionHostnamesResFields::Fields() const {
  return {
      {"property_id", record_->PropertyID},
      {"contract_id", record_->ContractID},
      {"group_id", record_->GroupID},
      {"hostnames", hostnamesField(record_->Hostnames.Items)},
  };
}

}  // namespace providers::property
