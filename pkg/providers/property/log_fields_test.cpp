/*
 * Checks the exact keys and values that each kind of log source yields. Most checks go through
 * render, which flattens a source into text, so a missing, extra or renamed key fails the
 * comparison just as a wrong value does. The first test runs a table of records, errors, plain
 * maps and merges; the later ones cover an absent property, repeated hostnames and the
 * independence of returned maps. Changing a key in the field classes means changing the wanted
 * text here.
 */
#include "pkg/providers/property/log_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace providers::property {
namespace {

// The fields as key=JSON lines, sorted by key.
std::string render(const LogFieldSource& source) {
  std::string out;
  // JSON keeps the type visible: a string comes out quoted, as in property_id="prp_3", a number or
  // bool bare, as in limit=10. The loop keeps the returned map alive until it ends.
  for (const auto& [key, value] : source->Fields()) out += key + "=" + value.JSON() + "\n";
  return out;
}

// The four named records below are declared before the table because their sources only point at
// them; they must live until the loop at the end has rendered every case. Records written inside
// the table are temporaries, which their sources take over.
TEST(LogFields, RecordsGiveTheirIdentifiersUnderFixedKeys) {
  vobo::GetPropertyResponse property_res;
  property_res.ContractID = "ctr_1";
  property_res.GroupID = "grp_2";
  // Setting the optional Property is what makes property_id appear for this response; a later test
  // covers the case without it.
  property_res.Property = vobo::Property{.PropertyID = "prp_3"};
  vobo::GetPropertyVersionsResponse versions_res;
  versions_res.PropertyID = "prp_3";
  versions_res.ContractID = "ctr_1";
  versions_res.GroupID = "grp_2";
  // Product and version sit in the nested Version, and the wanted text expects them beside the
  // top-level identifiers.
  versions_res.Version = {.ProductID = "prd_4", .PropertyVersion = 5};
  vobo::GetRuleTreeResponse tree_res;
  tree_res.PropertyID = "prp_3";
  tree_res.ContractID = "ctr_1";
  tree_res.GroupID = "grp_2";
  tree_res.PropertyVersion = 5;
  tree_res.RuleFormat = "v2023-01-05";
  // A rule name is set so that logging any part of the tree would change the rendered text and
  // fail the case.
  tree_res.Rules.Name = "default";
  vobo::UpdateRulesRequest update_req{.PropertyID = "prp_3",
                                      .PropertyVersion = 5,
                                      .ContractID = "ctr_1",
                                      .GroupID = "grp_2",
                                      .ValidateMode = "fast",
                                      .ValidateRules = true};
  // As with the response above, the tree gets content that must not show up. The wanted text holds
  // the identifiers and the two validation settings only.
  update_req.Rules.Rules.Name = "default";
  update_req.Rules.Rules.Comments = "never logged";

  // The source is created while the table is being filled, but its fields are read only when
  // render runs. Changing one of the named records in between would change the result.
  struct Case {
    const char* name;
    LogFieldSource source;
    const char* want;
  } cases[] = {
      {"create property request",
       logFields(
           vobo::CreatePropertyRequest{.ContractID = "ctr_1",
                                       .GroupID = "grp_2",
                                       .Property = {.ProductID = "prd_4", .PropertyName = "www"}}),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nproduct_id=\"prd_4\"\nproperty_name=\"www\"\n"},
      {"create property response", logFields([] {
         // The lambda returns its record by value, so the source takes ownership and nothing is
         // left pointing at the dead local r.
         vobo::CreatePropertyResponse r;
         r.PropertyID = "prp_3";
         // The link is filled in to show that it is left out: the wanted text has property_id
         // alone.
         r.PropertyLink = "/x";
         return r;
       }()),
       "property_id=\"prp_3\"\n"},
      {"get property request",
       logFields(vobo::GetPropertyRequest{
           .ContractID = "ctr_1", .GroupID = "grp_2", .PropertyID = "prp_3"}),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nproperty_id=\"prp_3\"\n"},
      {"get property response", logFields(property_res),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nproperty_id=\"prp_3\"\n"},
      {"remove property request",
       logFields(vobo::RemovePropertyRequest{
           .PropertyID = "prp_3", .ContractID = "ctr_1", .GroupID = "grp_2"}),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nproperty_id=\"prp_3\"\n"},
      {"create version request",
       logFields(vobo::CreatePropertyVersionRequest{.PropertyID = "prp_3",
                                                    .ContractID = "ctr_1",
                                                    .GroupID = "grp_2",
                                                    .Version = {.CreateFromVersion = 4}}),
       "contract_id=\"ctr_1\"\nfrom_property_version=4\ngroup_id=\"grp_2\"\nproperty_id=\"prp_"
       "3\"\n"},
      {"create version response",
       logFields(vobo::CreatePropertyVersionResponse{.VersionLink = "/v/6", .PropertyVersion = 6}),
       "property_version=6\n"},
      {"get version request names the identifier property_name",
       logFields(vobo::GetPropertyVersionRequest{
           .PropertyID = "prp_3", .PropertyVersion = 5, .ContractID = "ctr_1", .GroupID = "grp_2"}),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nproperty_name=\"prp_3\"\nproperty_version=5\n"},
      {"get versions request",
       logFields(vobo::GetPropertyVersionsRequest{.PropertyID = "prp_3",
                                                  .ContractID = "ctr_1",
                                                  .GroupID = "grp_2",
                                                  .Limit = 10,
                                                  .Offset = 20}),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nlimit=10\noffset=20\nproperty_name=\"prp_3\"\n"},
      {"versions response", logFields(versions_res),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nproduct_id=\"prd_4\"\nproperty_id=\"prp_3\"\n"
       "property_version=5\n"},
      {"get rule tree request",
       logFields(vobo::GetRuleTreeRequest{.PropertyID = "prp_3",
                                          .PropertyVersion = 5,
                                          .ContractID = "ctr_1",
                                          .GroupID = "grp_2",
                                          .ValidateMode = "full",
                                          .ValidateRules = false}),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nproperty_id=\"prp_3\"\nproperty_version=5\n"
       "validate_mode=\"full\"\nvalidate_rules=false\n"},
      {"rule tree response names the format rules_format", logFields(tree_res),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nproperty_id=\"prp_3\"\nproperty_version=5\n"
       "rules_format=\"v2023-01-05\"\n"},
      {"update rules request leaves the tree out", logFields(update_req),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nproperty_id=\"prp_3\"\nproperty_version=5\n"
       "validate_mode=\"fast\"\nvalidate_rules=true\n"},
      {"update rules response",
       logFields(vobo::UpdateRulesResponse{.AccountID = "act_1",
                                           .ContractID = "ctr_1",
                                           .GroupID = "grp_2",
                                           .PropertyID = "prp_3",
                                           .PropertyVersion = 5,
                                           .RuleFormat = "latest"}),
       "account_id=\"act_1\"\ncontract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nproperty_id=\"prp_3\"\n"
       "property_version=5\nrule_format=\"latest\"\n"},
      {"get hostnames request",
       logFields(vobo::GetPropertyVersionHostnamesRequest{
           .PropertyID = "prp_3", .PropertyVersion = 5, .ContractID = "ctr_1", .GroupID = "grp_2"}),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nproperty_id=\"prp_3\"\nproperty_version=5\n"},
      {"hostnames request without hostnames",
       logFields(vobo::UpdatePropertyVersionHostnamesRequest{
           .PropertyID = "prp_3", .ContractID = "ctr_1", .GroupID = "grp_2"}),
       "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\nhostnames=\"map[]\"\nproperty_id=\"prp_3\"\n"},
      {"no values", logFields(), ""},
      {"an error", logFields(base::New("boom")), "error=\"boom\"\n"},
      {"a request and an error",
       logFields(vobo::GetPropertyRequest{.PropertyID = "prp_3"}, base::New("boom")),
       "contract_id=\"\"\nerror=\"boom\"\ngroup_id=\"\"\nproperty_id=\"prp_3\"\n"},
      {"a later record wins a shared key",
       logFields(vobo::GetPropertyRequest{.PropertyID = "prp_1"},
                 vobo::RemovePropertyRequest{.PropertyID = "prp_2", .GroupID = "grp_9"}),
       "contract_id=\"\"\ngroup_id=\"grp_9\"\nproperty_id=\"prp_2\"\n"},
      {"a plain map of fields", logFields(base::log::Fields{{"x", 1}}), "x=1\n"},
  };
  // EXPECT_EQ does not stop at a failure, so one run reports every broken case by name. The case
  // without values wants an empty text, since its source holds an empty map.
  for (const auto& c : cases) EXPECT_EQ(render(c.source), c.want) << c.name;
}

// A missing property drops the key altogether. That differs from an unset string such as
// ContractID, which the table above expects as contract_id="".
TEST(LogFields, PropertyResponseWithoutPropertyHasNoPropertyID) {
  vobo::GetPropertyResponse r;
  r.ContractID = "ctr_1";
  r.GroupID = "grp_2";
  r.Properties.Items.push_back({.PropertyID = "prp_3"});  // the list alone does not count
  EXPECT_EQ(render(logFields(r)), "contract_id=\"ctr_1\"\ngroup_id=\"grp_2\"\n");
}

// The first and third records share a CnameFrom. The first stores ehn_1 under a.example.com, the
// second adds b.example.com, and the third replaces ehn_1 with ehn_3, so two entries remain.
TEST(LogFields, HostnamesMapCnameFromToEdgeHostnameLastOneWinning) {
  std::vector<vobo::Hostname> hostnames = {
      {.EdgeHostnameID = "ehn_1", .CnameFrom = "a.example.com", .CnameTo = "a.edge"},
      {.EdgeHostnameID = "ehn_2", .CnameFrom = "b.example.com"},
      {.EdgeHostnameID = "ehn_3", .CnameFrom = "a.example.com"},
  };
  vobo::GetPropertyVersionHostnamesResponse get;
  get.PropertyID = "prp_3";
  get.PropertyVersion = 2;
  get.Hostnames.Items = hostnames;
  // The identifiers stay unset here and in the request, as only the hostnames of these two are
  // compared.
  vobo::UpdatePropertyVersionHostnamesResponse update;
  update.Hostnames.Items = hostnames;
  vobo::UpdatePropertyVersionHostnamesRequest request{.Hostnames = hostnames};

  // Names come out in sorted order, which is why a.example.com stands first although its final
  // value came from the last record.
  const std::string want = "\"map[a.example.com:ehn_3 b.example.com:ehn_2]\"";
  // One wanted text serves all three records, so the two responses and the request must format
  // hostnames alike. The sources point at the locals above, which outlive the loop.
  for (const auto& source : {logFields(get), logFields(update), logFields(request)}) {
    auto fields = source->Fields();
    // The check must come before the lookup, because operator[] on a map adds a missing key, and
    // the failure would then show as a wrong value. ASSERT ends the test here.
    ASSERT_TRUE(fields.contains("hostnames"));
    EXPECT_EQ(fields["hostnames"].JSON(), want);
  }
  // The version is checked on the read response only; the fields of the update request and
  // response have no such key.
  EXPECT_EQ(logFields(get)->Fields()["property_version"].JSON(), "2");
}

// The source must not hand out shared state: a caller may edit the map it gets without affecting
// later log lines.
TEST(LogFields, EveryCallBuildsAFreshMap) {
  auto source = logFields(vobo::GetPropertyRequest{.PropertyID = "prp_1"});
  auto first = source->Fields();
  first["property_id"] = "changed";
  // This second call reads the record again and still finds prp_1, so the edit stayed in first.
  EXPECT_EQ(source->Fields()["property_id"].JSON(), "\"prp_1\"");
}

}  // namespace
}  // namespace providers::property
