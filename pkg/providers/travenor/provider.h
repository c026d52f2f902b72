// The log streaming sub-provider: its resource and three data sources, the client that each of
// them takes, and the helpers that turn the stream's attributes into the client's records and
// back.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/travenor/travenor.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "sdk/schema/schema.h"

namespace providers::travenor {

namespace trv = ::travenor;

inline constexpr std::string_view SubproviderName = "travenor";
inline constexpr std::string_view SubproviderVersion = "v0.0.1";

class provider;
using Option = std::function<void(provider&)>;
// Every later Client call returns this client (a substitute for tests and other programs).
Option WithClient(std::shared_ptr<trv::TRV> client);

class provider final : public korvel::TableSubprovider {
 public:
  provider();
  // The injected client, else a new one over the meta's session.
  std::shared_ptr<trv::TRV> Client(const korvel::OperationMeta& meta) const;
};

// The one record: built on the first call with its options; later calls ignore theirs.
std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

using Operation = korvel::Operation<trv::TRV>;
// The operation frame with the product field `tag` naming the function.
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view tag,
                         std::string_view function, korvel::LogPlacement placement);

// Stream attribute helpers.
base::Result<trv::Config> GetConfig(const sdk::schema::Set& config);
base::Result<trv::Frequency> GetFrequency(const sdk::schema::Set& frequency);
std::vector<int64_t> DataSetFieldsToList(const std::vector<trv::DataSets>& datasets);
std::vector<std::string> PropertyToList(const std::vector<trv::Property>& properties);
base::Result<std::vector<int64_t>> GetPropertiesList(const tf::AnyList& properties);

// A computed attribute of the data sources' answers.
sdk::schema::Schema computedAttribute(sdk::schema::ValueType type, const char* description);

// The resource and the data sources.
std::shared_ptr<sdk::schema::Resource> resourceTravenor();
std::shared_ptr<sdk::schema::Resource> dataKorvelTravenorActivationHistory();
std::shared_ptr<sdk::schema::Resource> dataSourceDatasetFields();
std::shared_ptr<sdk::schema::Resource> dataKorvelTravenorStreams();

}  // namespace providers::travenor
