#include "apiclient/pkg/zdr/records.h"

namespace zdr {

namespace {

// The first message whose rule fails, in the order given.
base::error firstMissing(std::initializer_list<std::pair<bool, const char*>> rules) {
  for (const auto& [present, message] : rules) {
    if (!present) return base::New(message);
  }
  return nullptr;
}

}  // namespace

base::error Domain::Validate() const {
  return firstMissing(
      {{!Name.empty(), "Domain is missing Name"}, {!Type.empty(), "Domain is missing Type"}});
}

base::error Property::Validate() const {
  return firstMissing({{!Name.empty(), "Property is missing Name"},
                       {!Type.empty(), "Property is missing Type"},
                       {!ScoreAggregationType.empty(), "Property is missing ScoreAggregationType"},
                       {!HandoutMode.empty(), "Property is missing HandoutMode"}});
}

base::error Resource::Validate() const {
  return firstMissing(
      {{!Name.empty(), "Resource is missing Name"}, {!Type.empty(), "Resource is missing Type"}});
}

#define ZDR_MAP_CHECK(Map)                                                                        \
  base::error Map::Validate() const {                                                             \
    return firstMissing({{!Name.empty(), #Map " is missing Name"},                                \
                         {DefaultDatacenter.has_value(), #Map " is missing DefaultDatacenter"}}); \
  }
ZDR_MAP_CHECK(AsMap)
ZDR_MAP_CHECK(CidrMap)
ZDR_MAP_CHECK(GeoMap)
#undef ZDR_MAP_CHECK

}  // namespace zdr
