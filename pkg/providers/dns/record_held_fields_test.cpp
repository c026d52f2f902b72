// CAA and MX data whose fields the platform holds apart by a tab or a run of blanks, imported or
// in a state of the last build's import: it plans nothing, and an edit of the TTL, of the MX
// priority or of another target sends it as the platform holds it, never with a priority in
// front of its own (the fake refuses MX data that is not one priority and one host, as the
// platform does); the next plan is empty, also where the platform holds the MX data it is sent
// in its presentation form. A target the configuration changes is the user's, read at single
// blanks: with a tab it is refused before anything is sent.
#include <gtest/gtest.h>

#include "pkg/providers/dns/suite_test.h"
#include "pkg/tools/tools.h"

namespace providers::dns::testing {
namespace heldfields {
namespace {

const char kZone[] = "ex.com";

std::string targetsOf(const std::vector<std::string>& targets, const std::string& more = "") {
  return R"("target":)" + nlohmann::json(targets).dump() + more;
}

std::vector<std::string> plus(std::vector<std::string> list, const std::string& target) {
  list.push_back(target);
  return list;
}

// MX data as a platform that keeps it in its presentation form holds it once written.
std::vector<std::string> presented(std::vector<std::string> data) {
  for (auto& text : data) {
    auto fields = ::dns::DataFields(text);
    text = std::string(fields[0]) + " " + std::string(fields[1]);
  }
  return data;
}

using HeldFields = Suite;

TEST_P(HeldFields, PlatformDataStaysEditable) {
  struct Case {
    const char* what;
    const char* type;
    std::string name;
    std::vector<std::string> platform;
    std::string added;  // a target the user adds
    std::vector<std::string> afterAdd;
    std::string refused;  // the same target with a tab
  } cases[] = {
      {"CAA with a tab",
       "CAA",
       "ex.com",
       {"0\tissue \"ca.example.net\""},
       "0 issue other.example.net",
       {"0\tissue \"ca.example.net\"", "0 issue \"other.example.net\""},
       "0\tissue other.example.net"},
      {"CAA with runs of blanks",
       "CAA",
       "ex.com",
       {"0  issue  \"ca.example.net\"", "0 iodef \"mailto:hostmaster@ex.com\""},
       "0 issuewild ca.example.net",
       {"0  issue  \"ca.example.net\"", "0 iodef \"mailto:hostmaster@ex.com\"",
        "0 issuewild \"ca.example.net\""},
       "0\tissuewild ca.example.net"},
      {"MX with a tab",
       "MX",
       "mx.ex.com",
       {"10\tmx1.example.net."},
       "30 mx3.example.net.",
       {"10\tmx1.example.net.", "30 mx3.example.net."},
       "30\tmx3.example.net."},
      {"MX with two blanks and a tab",
       "MX",
       "mx.ex.com",
       {"10  mx1.example.net.", "20\tmx2.example.net."},
       "mx3.example.net.",
       {"10  mx1.example.net.", "20\tmx2.example.net.", "20 mx3.example.net."},
       "30\tmx3.example.net."},
  };
  for (const auto& c : cases) {
    const bool mx = std::string_view(c.type) == "MX";
    // MX data, whose fields the merge reads, also on a platform that respells it once written.
    for (const bool presentation : mx ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
      SCOPED_TRACE(std::string(c.what) + (presentation ? ", held in presentation form" : ""));
      auto held = [&](const std::vector<std::string>& written) {
        return presentation ? presented(written) : written;
      };
      const std::string path =
          std::string(kRoot) + "/zones/ex.com/names/" + c.name + "/types/" + c.type;
      const std::string id = std::string(kZone) + "#" + c.name + "#" + c.type;
      const std::string config = recordConfig(c.name, c.type, targetsOf(c.platform));
      fake().Reset();
      fake().SetMXPresentation(presentation);
      fake().SeedSet(kZone, c.name, c.type, {300, c.platform});
      // Run's import reads what it imported, then reads and plans again: nothing.
      Value state = record().Run({{.name = "import", .config = config, .import_id = id}});
      EXPECT_EQ(korvel::testing::Texts(state, "target"), c.platform);

      // The state the last build's import wrote (the hash of the data, sorted but for MX).
      std::vector<std::string> hashed = c.platform;
      if (!mx) std::sort(hashed.begin(), hashed.end());
      std::string joined;
      for (const auto& t : hashed) joined += (joined.empty() ? "" : " ") + t;
      auto upgraded = record().Upgrade(
          0, R"({"id":")" + id + R"(","zone":"ex.com","name":")" + c.name + R"(","recordtype":")" +
                 c.type + R"(","ttl":300,"record_sha":")" + tools::GetSHAString(joined) + R"(",)" +
                 targetsOf(c.platform) + "}");
      ASSERT_TRUE(korvel::testing::Errors(upgraded.diagnostics).empty())
          << korvel::testing::DiagText(upgraded.diagnostics);
      const Value earlier = record().Decode(upgraded.upgraded_state);
      record().ExpectNoChange(earlier, record().Config(config), "last build's state");
      auto read = record().Refresh(earlier);
      ASSERT_TRUE(korvel::testing::Errors(read.diags).empty())
          << korvel::testing::DiagText(read.diags);
      record().ExpectNoChange(read.state, record().Config(config), "last build's state refreshed");
      EXPECT_EQ(korvel::testing::JSONOf(read.state), korvel::testing::JSONOf(state));

      // Run plans and reads again after each apply: the next plan is empty.
      // The data goes as it is held; a platform that respells it holds the same records, which
      // the read-back and every refresh after it find as the state holds them.
      api().Reset();
      const std::string ttlEdit = recordConfig(c.name, c.type, targetsOf(c.platform), 600);
      auto edited = record().Change(state, record().Config(ttlEdit), "ttl edit");
      ASSERT_TRUE(korvel::testing::Errors(edited.diags).empty())
          << korvel::testing::DiagText(edited.diags);
      state = edited.state;
      EXPECT_EQ(sentRdata(api().RequestsTo("PUT", path)), c.platform);
      auto now = fake().RecordSet(kZone, c.name, c.type);
      ASSERT_TRUE(now.has_value());
      EXPECT_EQ(now->ttl, 600);
      EXPECT_EQ(now->rdata, held(c.platform));
      record().ExpectNoChange(state, record().Config(ttlEdit), "after the ttl edit");
      auto refreshed = record().Refresh(state);
      ASSERT_TRUE(korvel::testing::Errors(refreshed.diags).empty())
          << korvel::testing::DiagText(refreshed.diags);
      record().ExpectNoChange(refreshed.state, record().Config(ttlEdit), "refreshed");
      state = refreshed.state;
      if (mx) {
        api().Reset();
        state =
            record().Run({{.name = "priority edit",
                           .config = recordConfig(
                               c.name, c.type, targetsOf(c.platform, R"(,"priority":20)"), 600)}},
                         state);
        EXPECT_EQ(sentRdata(api().RequestsTo("PUT", path)), c.platform);
      }

      // The user's target with a tab; a second copy of a target the state holds is the user's too.
      const std::string priority = mx ? R"(,"priority":20)" : "";
      for (const auto& target : {c.refused, c.platform.front()}) {
        SCOPED_TRACE(target);
        api().Reset();
        auto out = record().Change(
            state,
            record().Config(
                recordConfig(c.name, c.type, targetsOf(plus(c.platform, target), priority), 600)),
            "a target added");
        EXPECT_EQ(korvel::testing::Errors(out.diags),
                  std::vector<std::string>{mx ? "Recordset update bind failure"
                                              : "DNS record validation failure for " + c.name});
        const std::string detail =
            mx ? "Invalid MX Record format"
               : "configuration argument CAA target " + target + " is invalid";
        EXPECT_NE(korvel::testing::DiagText(out.diags).find(detail), std::string::npos)
            << korvel::testing::DiagText(out.diags);
        EXPECT_EQ(api().Sent(), std::vector<std::string>{});
        EXPECT_EQ(fake().RecordSet(kZone, c.name, c.type)->rdata, held(c.platform));
      }

      record().Run({{.name = "target added",
                     .config = recordConfig(c.name, c.type,
                                            targetsOf(plus(c.platform, c.added), priority), 600)}},
                   state);
      EXPECT_EQ(fake().RecordSet(kZone, c.name, c.type)->rdata, held(c.afterAdd));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, HeldFields, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace heldfields
}  // namespace providers::dns::testing
