// The behaviour catalogue of rules_v2023_01_05, from the tables that the build generates out
// of catalogue/rules_v2023_01_05.txt.
#include "pkg/providers/property/ruleformats/catalogue.h"

// The generated tables: constant data only.
#include "pkg/providers/property/ruleformats/rule_format_v2023_01_05.gen"

namespace providers::property::ruleformats {

SchemaMap getBehaviorsSchemaV20230105() {
  return catalogue::buildBehaviors(catalogue::kRulesV20230105);
}

FormatTables getBehaviorsTablesV20230105() {
  return catalogue::buildFormatTables(catalogue::kRulesV20230105);
}

namespace catalogue {

const Tables& rulesV20230105() {
  return kRulesV20230105;
}

}  // namespace catalogue

}  // namespace providers::property::ruleformats
