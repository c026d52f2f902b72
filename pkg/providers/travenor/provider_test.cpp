// The sub-provider's record and table, and the stream attribute helpers.
#include "pkg/providers/travenor/provider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/providers/travenor/connectors.h"
#include "sdk/schema/any.h"

namespace providers::travenor {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Set;

TEST(TravenorProvider, OneRecordServingItsTypes) {
  auto p = Subprovider();
  EXPECT_EQ(Subprovider({WithClient(nullptr)}), p);
  EXPECT_EQ(p->Name(), "travenor");
  EXPECT_EQ(p->Version(), "v0.0.1");
  EXPECT_TRUE(p->Schema().empty());
  auto resources = p->Resources();
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_TRUE(resources.count("korvel_travenor"));
  auto data = p->DataSources();
  EXPECT_EQ(data.size(), 3u);
  for (const char* t : {"korvel_travenor_activation_history", "korvel_travenor_dataset_fields",
                        "korvel_travenors"}) {
    EXPECT_TRUE(data.count(t)) << t;
  }
  // Eleven blocks of 101 attributes, 25 of them sensitive.
  const auto& schema = resources.at("korvel_travenor")->Schema;
  int attributes = 0, sensitive = 0;
  for (std::string_view block : connectorBlockNames) {
    const auto* elem = schema.at(std::string(block)).Elem.resource();
    ASSERT_NE(elem, nullptr) << block;
    for (const auto& [name, s] : elem->Schema) {
      ++attributes;
      sensitive += s.Sensitive;
    }
  }
  EXPECT_EQ(attributes, 101);
  EXPECT_EQ(sensitive, 25);
  EXPECT_EQ(schema.at("s3_connector").ExactlyOneOf.size(), 11u);
}

Set setOf(AnyList items) {
  Set s;
  for (auto& i : items) s.Add(i);
  return s;
}

TEST(StreamAttributes, ConfigAndFrequency) {
  AnyMap freq{{"time_in_sec", Any(60)}};
  AnyMap config{{"delimiter", Any("")},
                {"format", Any("JSON")},
                {"frequency", Any(setOf({Any(freq)}))},
                {"upload_file_prefix", Any("vj")},
                {"upload_file_suffix", Any("trv")}};
  auto [c, err] = GetConfig(setOf({Any(config)}));
  ASSERT_EQ(err, nullptr);
  EXPECT_FALSE(c.Delimiter.has_value()) << "an empty delimiter is none";
  EXPECT_EQ(c.Frequency.TimeInSec, 60);
  EXPECT_EQ(c.Format, "JSON");

  EXPECT_EQ(base::Text(GetConfig(Set()).err), "missing config definition");
  AnyMap other = config;
  other["format"] = Any("STRUCTURED");
  EXPECT_EQ(base::Text(GetConfig(setOf({Any(config), Any(other)})).err),
            "missing config definition");
  EXPECT_EQ(base::Text(GetConfig(setOf({Any("x")})).err), "config has invalid structure");
  AnyMap noFrequency = config;
  noFrequency.erase("frequency");
  EXPECT_EQ(base::Text(GetConfig(setOf({Any(noFrequency)})).err),
            "missing frequency block in configuration");
  EXPECT_EQ(base::Text(GetFrequency(Set()).err), "missing frequency definition");
  EXPECT_EQ(base::Text(GetFrequency(setOf({Any("x")})).err), "frequency has invalid structure");
}

TEST(StreamAttributes, FieldsPropertiesAndIdentifiers) {
  std::vector<trv::DataSets> datasets(2);
  datasets[0].DatasetFields = {{.DatasetFieldID = 2, .Order = 2},
                               {.DatasetFieldID = 1, .Order = 1}};
  datasets[1].DatasetFields = {{.DatasetFieldID = 0, .Order = 0}};
  EXPECT_EQ(DataSetFieldsToList(datasets), (std::vector<int64_t>{0, 1, 2}));

  EXPECT_EQ(PropertyToList({{.PropertyID = 111}, {.PropertyID = 9000000000}}),
            (std::vector<std::string>{"111", "9000000000"}));

  auto [ids, err] = GetPropertiesList({Any("prp_1"), Any("2")});
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(base::Text(GetPropertiesList({Any("prp")}).err),
            R"(strconv.Atoi: parsing "prp": invalid syntax)");
  EXPECT_EQ(base::Text(GetPropertiesList({Any("prp_x")}).err),
            R"(strconv.Atoi: parsing "x": invalid syntax)");
}

// Resource data as a map of attribute values.
struct Fetcher {
  std::map<std::string, Any> values;
  sdk::schema::GetOkResult GetOk(std::string_view key) const {
    auto it = values.find(std::string(key));
    if (it == values.end()) return {};
    return {it->second, true};
  }
};

TEST(ConnectorBlocks, MapperCarriesCredentialsAndReadsTheRest) {
  trv::ConnectorDetails s3{.ConnectorID = 5,
                           .CompressLogs = true,
                           .ConnectorName = "n",
                           .ConnectorType = "S3",
                           .Path = "p",
                           .Bucket = "b",
                           .Region = "r"};
  // No resource data: every carried-over attribute is the empty text.
  auto [block, err] = ConnectorToMap({s3}, Fetcher{});
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(block.block, "s3_connector");
  EXPECT_EQ(block.attrs.at("secret_access_key"), Any(""));
  EXPECT_EQ(block.attrs.at("connector_id"), Any(5));
  EXPECT_EQ(block.attrs.at("bucket"), Any("b"));
  EXPECT_EQ(block.attrs.size(), 8u);

  // The block as the resource data holds it: its credentials carried over.
  Fetcher current;
  current.values["s3_connector"] =
      Any(setOf({Any(AnyMap{{"secret_access_key", Any("sk")}, {"bucket", Any("old")}})}));
  auto [carried, cerr] = ConnectorToMap({s3}, current);
  ASSERT_EQ(cerr, nullptr);
  EXPECT_EQ(carried.attrs.at("secret_access_key"), Any("sk"));
  EXPECT_EQ(carried.attrs.at("access_key"), Any(""));
  EXPECT_EQ(carried.attrs.at("bucket"), Any("b"));

  auto [none2, nerr] = ConnectorToMap({}, Fetcher{});
  EXPECT_EQ(nerr, nullptr);
  EXPECT_EQ(none2.block, "");
  auto [two, terr] = ConnectorToMap({s3, s3}, Fetcher{});
  EXPECT_EQ(terr, nullptr);
  EXPECT_EQ(two.block, "");

  trv::ConnectorDetails oracle = s3;
  oracle.ConnectorType = "ORACLE_CLOUD_STORAGE";
  EXPECT_EQ(base::Text(ConnectorToMap({oracle}, Fetcher{}).err),
            "cannot find resource name for connector type: ORACLE_CLOUD_STORAGE");
  oracle.ConnectorType = "Oracle_Cloud_Storage";
  EXPECT_EQ(ConnectorToMap({oracle}, Fetcher{}).value.block, "oracle_connector");

  for (const char* mtls : {"Enabled", "enabled", "Disabled", ""}) {
    trv::ConnectorDetails splunk{.ConnectorType = "SPLUNK", .MTLS = mtls};
    EXPECT_EQ(ConnectorToMap({splunk}, Fetcher{}).value.attrs.at("m_tls"),
              Any(std::string(mtls) == "Enabled"))
        << mtls;
  }
  trv::ConnectorDetails elastic{.ConnectorType = "ELASTICSEARCH", .IndexName = "idx"};
  EXPECT_EQ(ConnectorToMap({elastic}, Fetcher{}).value.attrs.at("index_name"), Any("idx"))
      << "sensitive, yet read back";
}

TEST(ConnectorBlocks, GettersFillTheRecords) {
  Fetcher both;
  both.values["azure_connector"] =
      Any(setOf({Any(AnyMap{{"connector_name", Any("az")}, {"access_key", Any("k")}})}));
  both.values["s3_connector"] = Any(setOf({Any(AnyMap{{"connector_name", Any("s3")}})}));
  auto [connectors, err] = GetConnectors(both, connectorBlockNames);
  ASSERT_EQ(err, nullptr);
  ASSERT_EQ(connectors.size(), 1u);
  auto az = std::dynamic_pointer_cast<trv::AzureConnector>(connectors[0].get());
  ASSERT_NE(az, nullptr) << "the first present name wins";
  EXPECT_EQ(az->ConnectorName, "az");
  EXPECT_EQ(az->AccessKey, "k");
  EXPECT_EQ(az->ConnectorType, "") << "the client stamps the type";

  Fetcher splunk;
  splunk.values["splunk_connector"] = Any(setOf({Any(AnyMap{{"compress_logs", Any(true)}})}));
  auto [sp, serr] = GetConnectors(splunk, connectorBlockNames);
  ASSERT_EQ(serr, nullptr);
  EXPECT_TRUE(std::dynamic_pointer_cast<trv::SplunkConnector>(sp[0].get())->CompressLogs);

  EXPECT_EQ(base::Text(GetConnectors(Fetcher{}, connectorBlockNames).err),
            "missing connector definition");
}

}  // namespace
}  // namespace providers::travenor
