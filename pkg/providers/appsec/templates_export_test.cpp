// The Terraform text of the configuration export over a realistic answer: golden, and checked
// to be well-formed HCL in which no platform value can end a string or start an interpolation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apiclient/pkg/appsec/export_configuration.h"
#include "pkg/providers/appsec/templates.h"
#include "pkg/providers/appsec/templates_catalogue.h"

namespace providers::appsec {
namespace {

using TmplValue = base::tmpl::Value;

// A file that cannot be opened gives "", so a missing fixture or golden shows up later as a failed
// parse or comparison. Binary mode leaves line endings alone, which a byte-for-byte comparison
// needs.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

::appsec::GetExportConfigurationResponse fixture() {
  ::appsec::GetExportConfigurationResponse r;
  auto err = base::json::Unmarshal(
      readFile(std::string(KORVEL_APPSEC_TESTDATA) + "/export_configuration.json"), r);
  // ASSERT works only in a function returning void, so after a failed parse the caller goes on
  // with whatever r holds.
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return r;
}

// What is wrong with the HCL shape of `text`, or "". Strings must close on their line, escapes
// must be HCL's, heredocs must close, braces and brackets must balance, and neither a string nor
// a heredoc may hold an unescaped "${" or "%{" (the escaped forms are "$${" and "%%{").
std::string hclShapeFault(std::string_view text) {
  // One counter serves braces and brackets alike: opens and closes must balance in number and
  // order, whichever kind they are.
  int depth = 0;
  size_t i = 0;
  auto introducer = [&](size_t at) {
    return (text[at] == '$' || text[at] == '%') && at + 1 < text.size() && text[at + 1] == '{';
  };
  while (i < text.size()) {
    const char c = text[i];
    // Comments are skipped first because they may hold quotes and "${". A "//" inside a string
    // does not get here, since the string case below consumes the string whole.
    if (c == '/' && text.substr(i, 2) == "//") {
      i = text.find('\n', i);
      if (i == std::string_view::npos) break;
      continue;
    }
    if (c == '"') {
      for (++i;; ++i) {
        if (i >= text.size() || text[i] == '\n') return "unclosed string";
        if (text[i] == '\\') {
          if (i + 1 >= text.size() ||
              std::string_view("\\\"nrtu").find(text[i + 1]) == std::string_view::npos) {
            return "bad escape in string";
          }
          ++i;
          continue;
        }
        if (text[i] == '"') break;
        // Has to come before the introducer test. For "$${" i moves from the first "$" to the "{";
        // without this step the second "$" would be taken for an interpolation.
        if ((text[i] == '$' || text[i] == '%') && i + 2 < text.size() && text[i + 1] == text[i] &&
            text[i + 2] == '{') {
          i += 2;  // the escaped form
          continue;
        }
        if (introducer(i)) return "interpolation in string";
      }
      ++i;
      continue;
    }
    if (text.substr(i, 6) == "<<-EOF") {
      i = text.find('\n', i);
      if (i == std::string_view::npos) return "heredoc without body";
      ++i;
      while (true) {
        size_t end = text.find('\n', i);
        // The closing line needs its newline too: text that stops right after EOF counts as
        // unclosed.
        if (end == std::string_view::npos) return "unclosed heredoc";
        std::string_view line = text.substr(i, end - i);
        size_t b = line.find_first_not_of(' '), e = line.find_last_not_of(' ');
        // The terminator may be indented, as <<-EOF allows. On a blank line b is npos, and testing
        // it first keeps substr from throwing.
        if (b != std::string_view::npos && line.substr(b, e - b + 1) == "EOF") {
          i = end + 1;
          break;
        }
        for (size_t k = 0; k < line.size(); ++k) {
          if ((line[k] == '$' || line[k] == '%') && k + 1 < line.size()) {
            if (line[k + 1] == '{') return "interpolation in heredoc";
            if (line[k + 1] == line[k] && k + 2 < line.size() && line[k + 2] == '{') k += 2;
          }
        }
        i = end + 1;
      }
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') {
      // Tested at each close, because "}{" would be back at zero by the end.
      if (--depth < 0) return "unbalanced close";
    }
    ++i;
  }
  return depth == 0 ? "" : "unbalanced open";
}

// The export tests rely on an empty answer from hclShapeFault, so each kind of fault is shown to
// be found, next to correct texts that must pass.
TEST(HCLShape, CheckerFindsTheFaults) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"a = \"x\"\nb = [\"y\",\"z\"]\n", ""},
      {"a = \"x $${y} %%{z} \\\" \\\\\"\n", ""},
      {"a = \"x\n\"\n", "unclosed string"},
      {"a = \"x ${y}\"\n", "interpolation in string"},
      {"a = \"x %{if y}\"\n", "interpolation in string"},
      {"a = \"x \\q\"\n", "bad escape in string"},
      {"a = <<-EOF\n  {\"k\":\"${v}\"}\n  EOF\n", "interpolation in heredoc"},
      {"a = <<-EOF\n  {\"k\":\"$${v}\"}\n  EOF\n", ""},
      {"a = <<-EOF\n  {}\n", "unclosed heredoc"},
      {"r \"t\" \"n\" {\n", "unbalanced open"},
      {"// a comment with \" and ${x}\nr {}\n", ""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(hclShapeFault(text), want) << text;
}

// Every Terraform template over the fixture, in catalogue order.
std::string exportText(const ::appsec::GetExportConfigurationResponse& r) {
  TemplateMap map;
  InitTemplates(map);
  std::string out;
  for (const auto& e : Catalogue()) {
    if (e.type != "TERRAFORM") continue;
    // Only the text is taken, since a failed rendering gives "" and no error; the next line is
    // what notices it.
    std::string text = RenderTemplates(map, e.key, TmplValue::Of(r)).value;
    EXPECT_NE(text, "") << e.key;
    // hclShapeFault reads this "#" line as ordinary text, so a key with a quote or brace would
    // upset it. Its newline also lets resourceLabels find a resource that opens a template.
    out += "# ---- " + std::string(e.key) + "\n" + text;
  }
  return out;
}

TEST(ExportText, GoldenAndWellFormed) {
  const auto r = fixture();
  const std::string text = exportText(r);
  const std::string golden =
      std::string(KORVEL_APPSEC_TESTDATA) + "/export_configuration.golden.tf";
  // With the variable set the golden is rewritten first. The temporary stream closes at the end of
  // the statement, so the comparison below already reads the new file.
  if (std::getenv("KORVEL_UPDATE_GOLDEN") != nullptr) std::ofstream(golden) << text;
  EXPECT_EQ(text, readFile(golden));

  EXPECT_EQ(hclShapeFault(text), "");
  // The hostile values arrive escaped, and only so.
  for (std::string_view want :
       {"security_policy_name = \"Team \\\"QA\\\" $${var.env} %%{if x}\\\\ branch\"",
        "\"$${host}.example.com\"", "exception_ip_network_lists = [\"ALLOW_\\\"2\\\"\"]",
        "\"x-$${token}\"", "\"%%{b}\"", "evil $${path}"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want;
  }
}

// Renders one Terraform template over the fixture as `edit` changes it.
template <class Edit>
std::string renderEdited(std::string_view key, Edit edit) {
  // The fixture is read anew on each call, so an edit cannot leak into the next rendering.
  auto r = fixture();
  edit(r);
  return RenderTemplates(key, TmplValue::Of(r));
}

TEST(ExportText, BlocksAndFailures) {
  auto none = [](auto&) {};
  // Positions count within the policy's own list.
  const std::string actions = renderEdited("CustomRuleAction.tf", none);
  // The first action of a policy has no suffix and later ones count from 1: qa2, qa2_1, qa2_2. The
  // "_1" in the first name belongs to the policy identifier pol_1.
  for (std::string_view name :
       {"\"korvel_appsec_custom_rule_action_pol_1\"", "\"korvel_appsec_custom_rule_action_qa2\"",
        "\"korvel_appsec_custom_rule_action_qa2_1\"",
        "\"korvel_appsec_custom_rule_action_qa2_2\""}) {
    EXPECT_NE(actions.find(name), std::string::npos) << name;
  }
  // The newline in the search text makes sure the import identifier ends there and is not the
  // start of a longer one.
  EXPECT_NE(actions.find("// terraform import korvel_appsec_custom_rule_action."
                         "korvel_appsec_custom_rule_action_qa2_2 43253:qa2:661701\n"),
            std::string::npos);

  const std::string policies = renderEdited("SecurityPolicy.tf", none);
  EXPECT_NE(policies.find("security_policy_prefix = \"pol\""), std::string::npos);
  EXPECT_NE(policies.find("security_policy_prefix = \"qa2\""), std::string::npos);

  // A rule action with nothing to except writes no condition_exception.
  const std::string rules = renderEdited("Rule.tf", none);
  const size_t bare = rules.find("rule_id = 950003");
  // Stops here when the rule is missing, because substr would throw on npos.
  ASSERT_NE(bare, std::string::npos);
  EXPECT_EQ(rules.substr(bare, rules.find('}', bare) - bare).find("condition_exception"),
            std::string::npos);

  const std::string slow = renderEdited("SlowPost.tf", none);
  const size_t qa = slow.find("\"korvel_appsec_slow_post_qa2\" {");
  ASSERT_NE(qa, std::string::npos);
  // Compares up to the end of the text, so this also shows that qa2 is the last block and that no
  // further attribute or block is written for it.
  EXPECT_EQ(slow.substr(qa),
            "\"korvel_appsec_slow_post_qa2\" {\n"
            "  config_id = 43253\n"
            "  security_policy_id = \"qa2\"\n"
            "  slow_rate_action = \"alert\"\n"
            "  duration_threshold_timeout = 20\n"
            "}\n");

  const std::string geo = renderEdited("IPGeoFirewall.tf", none);
  EXPECT_NE(geo.find("mode = \"block\""), std::string::npos);
  EXPECT_NE(geo.find("mode = \"allow\""), std::string::npos);

  // Each template that reads through a missing record drops its whole text.
  using R = ::appsec::GetExportConfigurationResponse;
  // Only the second policy loses its record, yet the first policy's block must vanish too: a
  // template gives its whole text or none.
  EXPECT_EQ(
      renderEdited("IPGeoFirewall.tf", [](R& r) { r.SecurityPolicies[1].IPGeoFirewall.reset(); }),
      "");
  EXPECT_EQ(renderEdited("CustomDeny.tf", [](R& r) { r.CustomDenyList.reset(); }), "");
  EXPECT_EQ(renderEdited("SiemSettings.tf", [](R& r) { r.Siem.reset(); }), "");
  for (std::string_view key :
       {"AdvancedSettingsAttackPayloadLogging.tf", "AdvancedSettingsLogging.tf",
        "AdvancedSettingsPragmaHeader.tf", "AdvancedSettingsPrefetch.tf"}) {
    EXPECT_EQ(renderEdited(key, [](R& r) { r.AdvancedOptions.reset(); }), "") << key;
  }
}

// Every resource label of `text` ("resource \"type\" \"label\""), with its type.
std::vector<std::pair<std::string, std::string>> resourceLabels(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t at = text.find("\nresource \""); at != std::string_view::npos;
       at = text.find("\nresource \"", at + 1)) {
    // 11 is the length of the searched text with its newline and quote, and 3 steps over the
    // quote, space and quote between type and label. In "\nresource "t" "n"" the type starts at 11
    // and the label at 15.
    size_t typeStart = at + 11, typeEnd = text.find('"', typeStart);
    size_t labelStart = typeEnd + 3, labelEnd = text.find('"', labelStart);
    out.emplace_back(std::string(text.substr(typeStart, typeEnd - typeStart)),
                     std::string(text.substr(labelStart, labelEnd - labelStart)));
  }
  return out;
}

bool terraformName(std::string_view s) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (s.empty() || !letter(s[0])) return false;
  return std::all_of(s.begin(), s.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '-'; });
}

TEST(ExportText, LabelsFromHostileIdentifiersAreTerraformNames) {
  EXPECT_EQ(TerraformLabel("qa2"), "qa2");
  EXPECT_EQ(TerraformLabel("pol_1-x"), "pol_1-x");
  // A leading digit may stay, because the templates put the label behind a prefix such as
  // "korvel_appsec_slow_post_".
  EXPECT_EQ(TerraformLabel("1234"), "1234");
  EXPECT_NE(TerraformLabel("a.b"), TerraformLabel("a b"));
  EXPECT_EQ(TerraformLabel("a.b"), TerraformLabel("a.b"));
  EXPECT_EQ(ImportIdentifier("a\"b ${c}"), "a\"b ${c}");
  // Import identifiers stand in a line comment, where quotes and "${" do no harm but a newline
  // would end the comment, so that one is written out as \x0a.
  EXPECT_EQ(ImportIdentifier("a\nb"), "a\\x0ab");

  const std::vector<std::string> hostile = {
      "a.b",   "a b", "9lives", "ünï", "x\"y", "${var.x}", "a\nresource \"x\" \"y\" {}",
      "a/b:c", "",    "-dash",  "a_b", "pol_1"};
  // Neighbours are paired, so the order of the list matters: "a.b" meets "a b", whose labels would
  // be equal if each odd character simply became the same substitute.
  for (size_t first = 0; first + 1 < hostile.size(); ++first) {
    auto r = fixture();
    r.SecurityPolicies[0].ID = hostile[first];
    r.SecurityPolicies[1].ID = hostile[first + 1];
    const std::string text = exportText(r);
    SCOPED_TRACE(hostile[first] + " / " + hostile[first + 1]);
    EXPECT_EQ(hclShapeFault(text), "");
    // The type is part of the key because Terraform wants names unique within a type; resources of
    // different types may share a label.
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& [type, label] : resourceLabels(text)) {
      EXPECT_TRUE(terraformName(label)) << type << " " << label;
      EXPECT_TRUE(seen.insert({type, label}).second) << "two " << type << " " << label;
    }
    // The import comments name the resource by its label and the policy literally.
    for (const std::string& id : {hostile[first], hostile[first + 1]}) {
      // The import comment holds such an identifier in escaped form, so a search for the literal
      // one would not match.
      if (id.find('\n') != std::string::npos) continue;
      EXPECT_NE(text.find("korvel_appsec_slow_post_" + TerraformLabel(id) + " 43253:" + id + "\n"),
                std::string::npos)
          << id;
    }
  }
}

TEST(ExportText, QELHostnamesPairPoliciesWithTheirEvaluation) {
  auto r = fixture();
  // A policy under evaluation only, and a later match target of a policy replacing an earlier.
  r.Evaluating.SecurityPolicies.push_back(
      {.Hostnames = {"e.example.com"}, .SecurityPolicyID = "only_eval"});
  // The copy keeps the policy of the first target, so the hostnames set on it next must win over
  // the earlier ones.
  r.MatchTargets.WebsiteTargets.push_back(r.MatchTargets.WebsiteTargets[0]);
  r.MatchTargets.WebsiteTargets.back().Hostnames = {"later.example.com"};
  auto got = collectQELHostnameInfo(r);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].ID, "pol_1");
  EXPECT_EQ(got[0].ProtectedHosts, std::vector<std::string>{"later.example.com"});
  EXPECT_EQ(got[0].EvalHosts, std::vector<std::string>{"www.example.com"});
  // The evaluation-only entries come after every policy with match targets.
  std::set<std::string> rest{got[1].ID, got[2].ID};
  EXPECT_EQ(rest, (std::set<std::string>{"qa2", "only_eval"}));
  for (size_t i = 1; i < 3; ++i) EXPECT_TRUE(got[i].ProtectedHosts.empty());
}

}  // namespace
}  // namespace providers::appsec
