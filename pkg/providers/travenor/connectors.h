// The eleven connector blocks of the log stream resource: their schemas, the configured block
// turned into the client's connector record, and the stream's connector read back into the
// block, its credentials carried over from what the resource data holds.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/travenor/travenor.h"
#include "base/errors/errors.h"
#include "pkg/common/tf/tf.h"
#include "sdk/schema/schema.h"

namespace providers::travenor {

namespace trv = ::travenor;

// The block names, alphabetical: the exactly-one-of list and the names create and update read.
inline constexpr std::array<std::string_view, 11> connectorBlockNames = {
    "azure_connector", "datadog_connector", "elasticsearch_connector", "gcs_connector",
    "https_connector", "loggly_connector",  "new_relic_connector",     "oracle_connector",
    "s3_connector",    "splunk_connector",  "sumologic_connector"};

// The blocks whose destinations take only the default file name prefix and suffix.
inline constexpr std::array<std::string_view, 7> connectorsWithDefaultFileNames = {
    "datadog_connector",   "elasticsearch_connector", "https_connector",    "loggly_connector",
    "new_relic_connector", "splunk_connector",        "sumologic_connector"};

// The attributes of the connector blocks that are sensitive in the schema.
bool SensitiveConnectorAttribute(std::string_view name);

// Adds the eleven blocks to a resource schema; `sumologicSuppress` is the difference suppressor
// of the whole sumologic_connector block.
void AddConnectorBlocks(std::map<std::string, sdk::schema::Schema>& schema,
                        sdk::schema::SchemaDiffSuppressFunc sumologicSuppress);

// The one configured block (the first present of `names`) as a list of one connector record.
base::Result<std::vector<trv::Connector>> GetConnectors(tf::ResourceDataFetcher d,
                                                        std::span<const std::string_view> names);

struct BlockValue {
  std::string block;  // empty: the stream has no single connector of a known kind
  tf::AnyMap attrs;
};
// The stream's connector as the attributes of its block; a stream without exactly one connector
// gives no block.
base::Result<BlockValue> ConnectorToMap(const std::vector<trv::ConnectorDetails>& connectors,
                                        tf::ResourceDataFetcher d);

}  // namespace providers::travenor
