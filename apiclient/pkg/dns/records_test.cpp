// The larger records decoded from and encoded back to the platform's JSON (golden files).
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "apiclient/pkg/dns/dns.h"

namespace dns {
namespace {

std::string golden(const std::string& name) {
  std::ifstream in(std::string(KORVEL_DNS_TESTDATA) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

template <class T>
void expectRoundTrip(const std::string& name) {
  SCOPED_TRACE(name);
  const std::string want = golden(name);
  ASSERT_FALSE(want.empty());
  T record;
  ASSERT_EQ(base::json::Unmarshal(want, record), nullptr);
  auto [text, err] = base::json::MarshalIndent(record, "", "  ");
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(text, want);
}

TEST(Records, Golden) {
  expectRoundTrip<ZoneResponse>("zone_response.json");
  expectRoundTrip<RecordSetResponse>("recordsets.json");
}

TEST(Records, PrintedFormsMaskTheSecret) {
  ZoneResponse zone;
  ASSERT_EQ(base::json::Unmarshal(golden("zone_response.json"), zone), nullptr);
  EXPECT_EQ(zone.AliasCount, 9007199254740993);
  const std::string printed = zone.String();
  EXPECT_EQ(printed.find("c2VjcmV0LWtleS1tYXRlcmlhbC0wMTIz"), std::string::npos) << printed;
  EXPECT_EQ(printed.rfind("{ex.com SECONDARY [10.0.0.1 10.0.0.2] Managed by Terraform true ", 0),
            0u)
      << printed;
  TSIGKey key{"k", "a", "short"};
  EXPECT_EQ(key.String().find("short"), std::string::npos);
  RecordBody body{.Name = "n", .RecordType = "A", .TTL = 5, .Target = {"1", "2"}};
  EXPECT_EQ(body.String(), "{n A 5 false [1 2]}");
}

}  // namespace
}  // namespace dns
