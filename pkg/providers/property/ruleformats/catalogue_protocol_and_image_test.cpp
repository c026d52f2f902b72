// The protocol, method and page-performance behaviours and the image and video optimisation
// behaviours: their value rules at the edges, the shapes and texts that set them apart, and
// their options on the way through the framework into the rule tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.h"
#include "pkg/providers/property/ruleformats/catalogue.h"
#include "pkg/providers/property/ruleformats/catalogue_test_support.h"

namespace providers::property::ruleformats {
namespace {

using namespace rulestest;  // NOLINT(google-build-using-namespace)
using sdk::schema::ValueType;

// Both names are handed to areaBehaviors to pick out the behaviours of an area. BehaviourFlags
// pins the sizes of the two results at 37 and 5, so a name that stops selecting its area is
// noticed there and does not quietly shrink the loops over behaviours.
constexpr std::string_view kProtocolArea = "Protocol, method and page-performance behaviours";
constexpr std::string_view kImageArea = "Image and video optimisation behaviours";
// Shapes looks these up twice: directly under a behaviour, where they must exist, and inside a CP
// code block, where they must not.
constexpr std::string_view kCommon[] = {"locked", "uuid", "template_uuid"};

// The dotted name walks from a behaviour through an option into nested blocks, as in
// "image_policy_set_optimization.cp_code_original.created_date". The result is null when the walk
// finds nothing, which Shapes relies on to prove that an option is absent.
const Schema* catalogueProtocolAndImageEntry(std::string_view dotted) {
  return find(catalogueMap(), dotted);
}

// The result is a reference, so an unknown behaviour needs a map that outlives the call; the
// static empty one serves for that. A caller's loop over an unknown behaviour therefore runs zero
// times and does not fail by itself.
const SchemaMap& optionsOf(std::string_view behavior) {
  static const SchemaMap none;
  const Schema* b = catalogueProtocolAndImageEntry(behavior);
  return b ? options(*b) : none;
}

// What the validator of a behaviour's option says of a value at its place in a rule block:
// the summaries, one a line; "" when it passes.
std::string catalogueProtocolAndImageSays(std::string_view dotted, const Any& value) {
  // The split is at the first dot: "http2.enabled" gives the behaviour "http2" and the option
  // "enabled". Callers pass exactly one dot. With a deeper name, everything after the first dot
  // would land in a single path step.
  size_t dot = dotted.find('.');
  // The steps mirror where an option sits in a real configuration: each block is a list, so an
  // index 0 follows the format, the behaviour list and the behaviour itself.
  // RefusalsWithTheirPaths shows the same shape in its printed paths.
  Path path = Path()
                  .Attr(kFormat)
                  .Index(0)
                  .Attr("behavior")
                  .Index(0)
                  .Attr(dotted.substr(0, dot))
                  .Index(0)
                  .Attr(dotted.substr(dot + 1));
  // The wants in the value tables are bare summaries. The "error: " prefix and the path appear
  // only in the wants of RefusalsWithTheirPaths, which go through the harness instead of this
  // helper.
  return validatorSays(catalogueMap(), dotted, value, path, {.error = false});
}

// The wants here leave out the last summary's line end.
void catalogueProtocolAndImageCheckAll(std::span<const ValueCase> cases) {
  expectCases(cases, catalogueProtocolAndImageSays, /*wants_end_lines=*/false);
}

// This is the list as the refusal message prints it, in brackets and separated by spaces. The
// message is compared as text, so the order of the ages matters as well as their names.
constexpr std::string_view kHstsAges =
    "[ZERO_MINS TEN_MINS ONE_DAY ONE_MONTH THREE_MONTHS SIX_MONTHS ONE_YEAR]";

// Each rule is probed on both sides of its edge, such as 50 and 51 for a range that ends at 50.
// One refusal of a rule usually spells out the full message, and further refusals use "*", which
// marks a refusal without pinning its wording.
TEST(CatalogueProtocolAndImage, ProtocolValueRules) {
  // Integer options can carry a text pattern, which is matched against the decimal form. For
  // migration_duration, 9 fits the first alternative, 10 the second and 30 the third, while 0, 31
  // and -1 fit none. The message quotes the pattern, so its one backslash is printed doubled and
  // takes four in the C++ literal. Choices are compared exactly: "one_year" and "ONE_YEAR " with
  // its trailing space are both refused. A preflight age needs a unit letter of either case
  // straight after the digits, so "86400s" passes and "86400" does not.
  const ValueCase cases[] = {
      {"quic_offer_share.quic_offer_percentage", Any(1), ""},
      {"quic_offer_share.quic_offer_percentage", Any(50), ""},
      {"quic_offer_share.quic_offer_percentage", Any(0),
       "expected quic_offer_percentage to be in the range (1 - 50), got 0"},
      {"quic_offer_share.quic_offer_percentage", Any(51),
       "expected quic_offer_percentage to be in the range (1 - 50), got 51"},
      {"http_strict_transport_security.redirect_status_code", Any(301), ""},
      {"http_strict_transport_security.redirect_status_code", Any(302), ""},
      {"http_strict_transport_security.redirect_status_code", Any(307),
       "expected redirect_status_code to be one of [301 302], got 307"},
      {"http_strict_transport_security.redirect_status_code", Any(303), "*"},
      {"http_strict_transport_security.redirect_status_code", Any(0), "*"},
      {"http_strict_transport_security.max_age", Any("ZERO_MINS"), ""},
      {"http_strict_transport_security.max_age", Any("ONE_YEAR"), ""},
      {"http_strict_transport_security.max_age", Any("one_year"),
       "expected max_age to be one of " + std::string(kHstsAges) + ", got one_year"},
      {"http_strict_transport_security.max_age", Any("31536000"), "*"},
      {"http_strict_transport_security.max_age", Any("ONE_YEAR "), "*"},
      // A plain integer with no rule of its own, unlike the HSTS age of the same name.
      {"alternative_service_header_age.max_age", Any(0), ""},
      {"alternative_service_header_age.max_age", Any(-93600), ""},
      {"standard_tls_migration.migration_duration", Any(1), ""},
      {"standard_tls_migration.migration_duration", Any(9), ""},
      {"standard_tls_migration.migration_duration", Any(10), ""},
      {"standard_tls_migration.migration_duration", Any(30), ""},
      {"standard_tls_migration.migration_duration", Any(0),
       "value migration_duration: \"0\" does not match the pattern \"^[1-9]$|^[1-2]\\\\d$|^30$\""},
      {"standard_tls_migration.migration_duration", Any(31), "*"},
      {"standard_tls_migration.migration_duration", Any(-1), "*"},
      {"standard_tls_migration.cache_sharing_duration", Any(30), ""},
      {"standard_tls_migration.cache_sharing_duration", Any(31), "*"},
      {"standard_tls_migration.cache_sharing_duration", Any(0), "*"},
      {"standard_tls_migration.migration_start_time", Any("1672876800"), ""},
      {"standard_tls_migration.migration_start_time", Any(""), ""},
      {"standard_tls_migration.migration_start_time", Any("2023-01-05"),
       "value migration_start_time: \"2023-01-05\" does not match the pattern \"^[0-9]+$\""},
      {"standard_tls_migration.cache_sharing_start_time", Any("1672876800"), ""},
      {"standard_tls_migration.cache_sharing_start_time", Any("1672876800Z"), "*"},
      {"standard_tls_migration.migration_from", Any("ENHANCED_SECURE"), ""},
      {"standard_tls_migration.migration_from", Any("shared_cert"), "*"},
      {"standard_tls_migration.td_location", Any("GLOBAL_LEGACY"), ""},
      {"standard_tls_migration.td_location", Any("Global"), "*"},
      {"cross_origin_resource_sharing.preflight_max_age", Any("86400"),
       "value preflight_max_age: \"86400\" does not match the pattern \"^[0-9]+[DdHhMmSs]$\""},
      {"cross_origin_resource_sharing.preflight_max_age", Any("86400s"), ""},
      {"cross_origin_resource_sharing.preflight_max_age", Any("86400S"), ""},
      {"cross_origin_resource_sharing.preflight_max_age", Any("1D"), ""},
      {"cross_origin_resource_sharing.preflight_max_age", Any("1 d"), "*"},
      {"cross_origin_resource_sharing.allow_origins", Any("SPECIFIED"), ""},
      {"cross_origin_resource_sharing.allow_origins", Any("ALL"), "*"},
      {"cross_origin_resource_sharing.allow_headers", Any("any"), "*"},
      {"gzip_response.behavior", Any("ORIGIN_RESPONSE"), ""},
      {"gzip_response.behavior", Any("always"),
       "expected behavior to be one of [ORIGIN_RESPONSE ALWAYS NEVER], got always"},
      {"timing_driven_push_and_preconnect.ab_logic", Any("ZEPHLINS"), ""},
      {"timing_driven_push_and_preconnect.ab_logic", Any("disabled"), "*"},
      {"timing_driven_push_and_preconnect.source", Any("anything at all"), ""},
      {"unresponsive_script_protection.serviceworker", Any("NO_SERVICE_WORKER"), ""},
      {"unresponsive_script_protection.serviceworker", Any("NO"), "*"},
      {"html_tag_host_rewriting.tags_attribute", Any("A"), ""},
      {"html_tag_host_rewriting.tags_attribute", Any("FORM_ACTION"), ""},
      {"html_tag_host_rewriting.tags_attribute", Any("a"), "*"},
      {"html_tag_host_rewriting.tags_attribute", Any("SPAN"), "*"},
      {"html_tag_host_rewriting.scope", Any("URL_ATTRIBUTE"), ""},
      {"html_tag_host_rewriting.scope", Any("page"),
       "expected scope to be one of [ATTRIBUTE URL_ATTRIBUTE BLOCK PAGE], got page"},
      {"html_tag_host_rewriting.match_hostname", Any("(.*)\\.example\\.com"), ""},
      // A text, not a switch, unlike `enabled` everywhere else.
      {"http2.enabled", Any("whatever"), ""},
  };
  catalogueProtocolAndImageCheckAll(cases);
}

// The image and video name patterns split names by their ending. For images, "banner" passes
// because its last letter is not "v"; "banner-v" fails because the last letter is "v" and the one
// before it is "-". For videos the "-v" ending is required, with at least one character before it.
// A lone "b" fails both, since the image pattern also needs two characters.
TEST(CatalogueProtocolAndImage, ImageAndVideoValueRules) {
  // A vector and not an array, because the loops below append generated rows. The width rule
  // matches a pattern of digits against the printed number: 300.0 prints as "300" and passes,
  // while the point in "300.5" and the sign of -300 are refused. The override policy is allowed 32
  // characters and refused at 33.
  std::vector<ValueCase> cases = {
      {"image_policy_set_optimization.policy_set", Any("banner"), ""},
      {"image_policy_set_optimization.policy_set", Any("banner-v"),
       "value policy_set: \"banner-v\" does not match the pattern "
       "\"^[a-zA-Z0-9_-]+([^-].|[^v])$\""},
      {"image_policy_set_optimization.policy_set", Any("b"), "*"},
      {"image_and_video_policy_set_optimization.image_set", Any("banner"), ""},
      {"image_and_video_policy_set_optimization.image_set", Any("banner-v"), "*"},
      {"image_and_video_policy_set_optimization.image_set", Any("b"), "*"},
      {"video_policy_set_optimization.policy_set", Any("banner-v"), ""},
      {"video_policy_set_optimization.policy_set", Any("banner"),
       "value policy_set: \"banner\" does not match the pattern \"^[a-zA-Z0-9_-]+-v$\""},
      {"video_policy_set_optimization.policy_set", Any("b"), "*"},
      {"image_and_video_policy_set_optimization.video_set", Any("banner-v"), ""},
      {"image_and_video_policy_set_optimization.video_set", Any("banner"), "*"},
      {"image_and_video_policy_set_optimization.video_set", Any("v"), "*"},
      {"image_and_video_policy_set_optimization.policy_set_type", Any("any text"), ""},
      {"image_optimization_request_override.policy", Any(std::string(32, 'p')), ""},
      {"image_optimization_request_override.policy", Any("a-b_C9"), ""},
      {"image_optimization_request_override.policy", Any(std::string(33, 'p')), "*"},
      {"image_optimization_request_override.policy", Any("a.b"), "*"},
      {"image_optimization_request_override.width", Any(300.0), ""},
      {"image_optimization_request_override.width", Any(300.5),
       "value width: \"300.5\" does not match the pattern \"^[0-9]+$\""},
      {"image_optimization_request_override.width", Any(-300.0), "*"},
      {"image_optimization_request_override.dpr", Any(1.5), ""},
      {"image_optimization_request_override.format", Any("AVIF_WEBP_JPEG_PNG_GIF"), ""},
      {"image_optimization_request_override.format", Any("FIREFOX"), "*"},
      {"image_optimization_request_override.override", Any("EXCLUDE_QUERY"), ""},
      {"image_optimization_request_override.override", Any("policy"), "*"},
      {"image_optimization_request_override.typesel", Any("VARIABLE"), ""},
      {"image_optimization_request_override.typesel", Any("VAR"), "*"},
      {"image_policy_set_optimization.super_cache_region", Any("EMEA"), ""},
      {"image_policy_set_optimization.super_cache_region", Any("EUROPE"),
       "expected super_cache_region to be one of [US ASIA AUSTRALIA EMEA JAPAN CHINA], got "
       "EUROPE"},
      {"video_policy_set_optimization.super_cache_region", Any("CHINA"), ""},
      {"video_policy_set_optimization.super_cache_region", Any("china"), "*"},
  };
  // The image and the video policy set have the same token rule, so the rows are generated for
  // both: 64 characters are the longest accepted token, 65 are refused, and so is a space.
  for (std::string_view b : {"image_policy_set_optimization", "video_policy_set_optimization"}) {
    std::string token = std::string(b) + ".policy_token";
    cases.push_back({token, Any(std::string(64, 't')), ""});
    cases.push_back({token, Any(std::string(65, 't')), "*"});
    cases.push_back({token, Any("a b"), "*"});
  }
  // Names go in as pairs, the value option at an even index and its method option right after it.
  // Two networks by three tiers give six pairs, twelve names. The loop that builds the rows
  // depends on this order.
  std::vector<std::string> names;
  for (std::string_view net : {"mobile", "standard"}) {
    for (std::string_view tier : {"tier1", "tier2", "tier3"}) {
      // The tier comes before the network in the option name although the network is the outer
      // loop. The first prefix is "network_tiered_image_compression.tier1_mobile_compression_".
      std::string prefix =
          base::Sprintf("network_tiered_image_compression.%s_%s_compression_", tier, net);
      names.push_back(prefix + "value");
      names.push_back(prefix + "method");
    }
  }
  // Steps over one pair at a time. Pushing another name per tier above would shift the pairs and
  // apply the number rules to a method option.
  for (size_t i = 0; i < names.size(); i += 2) {
    const std::string &value = names[i], &method = names[i + 1];
    // Refusals name the option without its behaviour, so the part up to the dot is cut off: the
    // message starts "expected tier1_mobile_compression_value to be in the range".
    std::string key(value.substr(value.find('.') + 1));
    cases.push_back({value, Any(0), ""});
    cases.push_back({value, Any(100), ""});
    // Both ends of the range are inclusive, so 0 and 100 pass and the nearest refused values are
    // -1 and 101. Only the lower refusal pins the text.
    cases.push_back({value, Any(-1), "expected " + key + " to be in the range (0 - 100), got -1"});
    cases.push_back({value, Any(101), "*"});
    // The three methods are accepted in upper case only; the rows after this show that neither
    // case nor a trailing space is forgiven.
    for (const char* ok : {"COMPRESS", "BYPASS", "STRIP"}) cases.push_back({method, Any(ok), ""});
    cases.push_back({method, Any("compress"), "*"});
    cases.push_back({method, Any("STRIP "), "*"});
  }
  catalogueProtocolAndImageCheckAll(cases);
}

// The includes and internal sentences of every behaviour of both areas.
TEST(CatalogueProtocolAndImage, BehaviourFlags) {
  // The loop below goes over the behaviours of the areas, not over this set. A behaviour that is
  // not listed here must say it can be used in includes, so a new one that cannot must be added by
  // name.
  const std::set<std::string> no_includes = {
      "http2",
      "http3",
      "quic_offer_share",
      "http_strict_transport_security",
      "static_object_origin_downgrade",
      "standard_tls_migration",
      "standard_tls_migration_override",
      "timing_driven_push_and_preconnect",
      "manual_server_push",
      "page_rendering_optimization_suite",
      "unresponsive_script_protection",
      "dns_multi_domain_configuration",
  };
  // Independent of the set above: standard_tls_migration_override is in both, while the other two
  // are internal and still usable in includes.
  const std::set<std::string> internal = {"standard_tls_migration_override", "page_regex_rewriting",
                                          "html_tag_host_rewriting"};
  auto protocol = areaBehaviors(kProtocolArea);
  auto image = areaBehaviors(kImageArea);
  // Checked before the loop, and fatally, because a loop over an empty or shortened list would
  // pass without testing anything. Adding a behaviour to an area or removing one means changing
  // the number here.
  ASSERT_EQ(protocol.size(), 37u);
  ASSERT_EQ(image.size(), 5u);
  // From here on the protocol list holds the behaviours of both areas, 42 in total.
  protocol.insert(protocol.end(), image.begin(), image.end());
  for (const auto& key : protocol) {
    // The lookup is used without a null check, so each name that areaBehaviors returns has to
    // resolve in the catalogue map.
    const std::string& text = catalogueProtocolAndImageEntry(key)->Description;
    bool in = !no_includes.contains(key);
    // The sentence about includes has to close the description. Text added after it in the
    // catalogue breaks this check even when the sentence itself is intact.
    EXPECT_TRUE(text.ends_with(in ? "This behavior can be used in includes."
                                  : "This behavior cannot be used in includes."))
        << key << ": " << text;
    // Compares two truths, so it fails both when an internal behaviour lacks the sentence and when
    // another behaviour has gained it. Unlike the includes sentence, this one may stand anywhere
    // in the text.
    EXPECT_EQ(text.find("This behavior is for internal usage only.") != std::string::npos,
              internal.contains(key))
        << key;
  }
  // The combined optimisation carries no text of its own.
  EXPECT_EQ(catalogueProtocolAndImageEntry("image_and_video_policy_set_optimization")->Description,
            "This behavior can be used in includes.");
}

// Which options hold the export-compatibility text, and which none at all, over both areas.
TEST(CatalogueProtocolAndImage, ExportAndUndescribedOptions) {
  // Holds only options directly under a behaviour, because the loop below does not go into nested
  // blocks. The nested cp_code_limits.limit carries the same text and is checked in Shapes
  // instead.
  const std::set<std::string> want_export = {
      "http2.enabled",
      "enhanced_edge_to_origin_transport.display",
      "mobile_header_reduction_protocol.status",
      "http_to_https_upgrade.upgrade",
      "standard_tls_migration_override.info",
      "auto_dv_certificate_renewal.autodv",
      "timing_driven_push_and_preconnect.title_http2_server_push",
      "timing_driven_push_and_preconnect.title_preconnect",
      "timing_driven_push_and_preconnect.title_preload",
      "timing_driven_push_and_preconnect.ab_testing",
      "timing_driven_push_and_preconnect.compression",
      "timing_driven_push_and_preconnect.title_ro",
      "timing_driven_push_and_preconnect.title_brotli",
      "network_tiered_image_compression.title_aic_mobile",
      "network_tiered_image_compression.title_aic_nonmobile",
      "image_policy_set_optimization.settings_title",
      "image_policy_set_optimization.traffic_title",
      "image_policy_set_optimization.api_reference_title",
      "video_policy_set_optimization.settings_title",
      "video_policy_set_optimization.traffic_title",
      "video_policy_set_optimization.api_reference_title",
  };
  // The undescribed options belong to a single behaviour, the combined image and video one. Its
  // locked, uuid and template_uuid are not listed, so they must have a description.
  std::set<std::string> want_none;
  for (const char* o : {"policy_set_type", "enabled", "resize", "apply_best_file_type",
                        "cp_code_original", "cp_code_transformed", "image_set", "video_set"}) {
    want_none.insert(std::string("image_and_video_policy_set_optimization.") + o);
  }
  std::set<std::string> got_export, got_none;
  auto keys = areaBehaviors(kProtocolArea);
  auto image = areaBehaviors(kImageArea);
  keys.insert(keys.end(), image.begin(), image.end());
  for (const auto& b : keys) {
    // Goes through the real options and collects what it finds, so an option that was never
    // thought of in the wanted sets still turns up in the comparison.
    for (const auto& [k, s] : optionsOf(b)) {
      // The description must equal the export text as a whole. An option that has a sentence of
      // its own besides that text is not collected.
      if (s.Description == kExportText) got_export.insert(b + "." + k);
      if (s.Description.empty()) got_none.insert(b + "." + k);
    }
  }
  // Whole sets are compared, so an option that gains the text fails the test just as one that
  // loses it does, and the failure shows both sets.
  EXPECT_EQ(got_export, want_export);
  EXPECT_EQ(got_none, want_none);
}

// Types that differ from what an option's name suggests, the lists of texts, and the CP code
// records with their nested limits.
TEST(CatalogueProtocolAndImage, Shapes) {
  // Several rows are chosen in contrasting pairs: max_age is a text for HSTS and a number for the
  // alternative service header, and a migration has a numeric duration but a textual start time.
  // The last two rows also prove that lookups reach fields inside nested blocks.
  const struct {
    std::string_view entry;
    ValueType type;
  } types[] = {
      {"http2.enabled", TypeString},
      {"http3.enable", TypeBool},
      {"http_strict_transport_security.max_age", TypeString},
      {"alternative_service_header_age.max_age", TypeInt},
      {"standard_tls_migration.migration_duration", TypeInt},
      {"standard_tls_migration.migration_start_time", TypeString},
      {"unresponsive_script_protection.timestamp", TypeInt},
      {"image_optimization_request_override.width", TypeFloat},
      {"image_optimization_request_override.dpr", TypeFloat},
      {"image_policy_set_optimization.cp_code_original.created_date", TypeInt},
      {"image_policy_set_optimization.cp_code_original.cp_code_limits.limit_type", TypeString},
  };
  for (const auto& t : types) {
    const Schema* s = catalogueProtocolAndImageEntry(t.entry);
    // Must be fatal, since the next line reads through the pointer. It ends the whole test, so one
    // missing entry also hides the checks further down.
    ASSERT_NE(s, nullptr) << t.entry;
    EXPECT_EQ(s->Type, t.type) << t.entry;
  }
  for (std::string_view list :
       {"cross_origin_resource_sharing.origins", "cross_origin_resource_sharing.headers",
        "cross_origin_resource_sharing.methods", "cross_origin_resource_sharing.expose_headers",
        "manual_server_push.serverpushlist", "preconnect_host_list.preconnectlist",
        "edge_side_includes.i18n_charset",
        "image_optimization_request_override.excluded_query_parameters"}) {
    const Schema* s = catalogueProtocolAndImageEntry(list);
    ASSERT_NE(s, nullptr) << list;
    EXPECT_EQ(s->Type, TypeList) << list;
    // An element is described either by a plain schema, as for these lists, or by a resource with
    // named fields, as for the CP code blocks below. A null here means the list no longer holds
    // plain values.
    ASSERT_NE(s->Elem.schema(), nullptr) << list;
    EXPECT_EQ(s->Elem.schema()->Type, TypeString) << list;
    // Zero means that no upper limit is set, in contrast to the limit of 1 on the CP code blocks.
    // The rule tree test passes lists of two and three texts through such options.
    EXPECT_EQ(s->MaxItems, 0) << list;
  }
  // Written in alphabetical order, the order in which the loop below is expected to meet the keys.
  // Vectors are compared by position, so a new field has to be put in at its sorted place.
  const std::vector<std::string> cp_fields = {"cp_code_limits", "created_date", "description", "id",
                                              "name",           "products"};
  for (std::string_view b : {"image_policy_set_optimization", "video_policy_set_optimization",
                             "image_and_video_policy_set_optimization"}) {
    for (std::string_view o : {"cp_code_original", "cp_code_transformed"}) {
      std::string name = std::string(b) + "." + std::string(o);
      const Schema* s = catalogueProtocolAndImageEntry(name);
      ASSERT_NE(s, nullptr) << name;
      // The CP code is a block that may appear at most once. The framework tests show the effects:
      // it is rendered as an object and not as an array, and a second element is refused.
      EXPECT_EQ(s->MaxItems, 1) << name;
      ASSERT_NE(s->Elem.resource(), nullptr) << name;
      std::vector<std::string> fields;
      for (const auto& [k, f] : s->Elem.resource()->Schema) fields.push_back(k);
      EXPECT_EQ(fields, cp_fields) << name;
      // The limit of one also applies to the record nested inside the CP code, which has its own
      // refusal case in RefusalsWithTheirPaths.
      EXPECT_EQ(catalogueProtocolAndImageEntry(name + ".cp_code_limits")->MaxItems, 1) << name;
      EXPECT_EQ(catalogueProtocolAndImageEntry(name + ".cp_code_limits.limit")->Description,
                kExportText)
          << name;
    }
  }
  // Nested blocks hold only their fields; the common options live under the behaviour alone.
  for (std::string_view c : kCommon) {
    // Of the common options, locked is the only switch; uuid and template_uuid are texts.
    EXPECT_EQ(
        catalogueProtocolAndImageEntry("image_policy_set_optimization." + std::string(c))->Type,
        c == "locked" ? TypeBool : TypeString);
    // Expects the lookup to find nothing: a common option that leaked into the nested block would
    // give a non-null result here.
    EXPECT_EQ(catalogueProtocolAndImageEntry("image_policy_set_optimization.cp_code_original." +
                                             std::string(c)),
              nullptr);
  }
}

// ---- through the framework ----

TEST(CatalogueProtocolAndImageThroughTheFramework, AcceptedValuesReachTheRuleTree) {
  Harness h({realFormat()});
  // The block mixes texts, switches, numbers, lists and nested records, and leaves many options
  // unset. Options are deliberately not in alphabetical order here, i18n_status before
  // i18n_charset for instance, which makes the ordering of the output visible.
  const std::string rule = block(R"({"name": "default", "behavior": [
      {"edge_side_includes": [{"enabled": true, "i18n_status": true,
                               "i18n_charset": ["UTF-8", "ISO-8859-1"]}]},
      {"cross_origin_resource_sharing": [{"enabled": true, "allow_origins": "SPECIFIED",
                                          "origins": ["https://a.example.com"],
                                          "methods": ["GET", "TRACE", ""], "headers": [],
                                          "preflight_max_age": "10m"}]},
      {"http2": [{"enabled": "anything"}]},
      {"http_strict_transport_security": [{"enable": true, "max_age": "ONE_YEAR",
                                           "redirect": true, "redirect_status_code": 301}]},
      {"image_policy_set_optimization": [{"enabled": true, "policy_set": "banner",
                                          "policy_token": "hero_2",
                                          "cp_code_original": [{"id": 12345, "name": "orig",
                                              "products": ["Site_Accel"],
                                              "cp_code_limits": [{"limit": 3}]}],
                                          "cp_code_transformed": []}]},
      {"image_optimization_request_override": [{"override": "WIDTH", "typesel": "VALUE",
                                                "width": 300, "dpr": 1.5,
                                                "policyvar_p_xvar": "PMUSER_POLICY"}]},
      {"image_and_video_policy_set_optimization": [{"policy_set_type": "IMAGE_AND_VIDEO",
                                                    "cp_code_transformed": [{}]}]}]})");
  // The JSON is compared as exact text. Behaviours keep their configured order, while the keys of
  // each object come out sorted and in camel case, so policyvar_p_xvar becomes policyvarPXvar.
  // Options that were not set are absent. An empty list of texts stays, as "headers":[], but an
  // empty CP code list disappears; a CP code with no fields, [{}], is rendered as {}. The
  // floating-point width is written as 300, without a fraction.
  EXPECT_EQ(rendered(h, rule),
            R"({"rules":{"behaviors":[)"
            R"({"name":"edgeSideIncludes","options":{"enabled":true,)"
            R"("i18nCharset":["UTF-8","ISO-8859-1"],"i18nStatus":true}},)"
            R"({"name":"crossOriginResourceSharing","options":{"allowOrigins":"SPECIFIED",)"
            R"("enabled":true,"headers":[],"methods":["GET","TRACE",""],)"
            R"("origins":["https://a.example.com"],"preflightMaxAge":"10m"}},)"
            R"({"name":"http2","options":{"enabled":"anything"}},)"
            R"({"name":"httpStrictTransportSecurity","options":{"enable":true,"maxAge":"ONE_YEAR",)"
            R"("redirect":true,"redirectStatusCode":301}},)"
            R"({"name":"imagePolicySetOptimization","options":{"cpCodeOriginal":{"cpCodeLimits":)"
            R"({"limit":3},"id":12345,"name":"orig","products":["Site_Accel"]},"enabled":true,)"
            R"("policySet":"banner","policyToken":"hero_2"}},)"
            R"({"name":"imageOptimizationRequestOverride","options":{"dpr":1.5,"override":"WIDTH",)"
            R"("policyvarPXvar":"PMUSER_POLICY","typesel":"VALUE","width":300}},)"
            R"({"name":"imageAndVideoPolicySetOptimization","options":{"cpCodeTransformed":{},)"
            R"("policySetType":"IMAGE_AND_VIDEO"}}],)"
            R"("name":"default","options":{}}})");
}

// Unlike the value tables, these cases pin the complete output: the prefix, the message, the path
// and the line end of each error, and the order of the errors.
TEST(CatalogueProtocolAndImageThroughTheFramework, RefusalsWithTheirPaths) {
  Harness h({realFormat()});
  // The common start of the expected paths. Each case appends the position of the behaviour in the
  // list, so the second behaviour of the first case is reported under [1].
  const std::string at = " @.rules_v2023_01_05[0].behavior";
  // Errors follow the order of the behaviours, and within a behaviour the sorted option names: the
  // tier1 method is reported before the tier3 value although the configuration gives them the
  // other way round. An overlong list gives one error, whose path ends at the list itself and not
  // at the surplus element. The last case expects no output, which shows that the two blocks it
  // uses have no required fields.
  const struct {
    const char* name;
    std::string behaviors;
    std::string want;
  } cases[] = {
      {"value rules in both areas",
       R"({"quic_offer_share": [{"quic_offer_percentage": 51}]},
          {"network_tiered_image_compression": [{"tier3_standard_compression_value": 101,
                                                 "tier1_mobile_compression_method": "Strip"}]})",
       "error: expected quic_offer_percentage to be in the range (1 - 50), got 51" + at +
           "[0].quic_offer_share[0].quic_offer_percentage\n"
           "error: expected tier1_mobile_compression_method to be one of [COMPRESS BYPASS "
           "STRIP], got Strip" +
           at + "[1].network_tiered_image_compression[0].tier1_mobile_compression_method\n" +
           "error: expected tier3_standard_compression_value to be in the range (0 - 100), got "
           "101" +
           at + "[1].network_tiered_image_compression[0].tier3_standard_compression_value\n"},
      {"a second element of a behaviour block",
       R"({"allow_post": [{"enabled": true}, {"enabled": false}]})",
       "error: List longer than MaxItems (Attribute supports 1 item maximum, config has 2 "
       "declared)" +
           at + "[0].allow_post\n"},
      {"a second CP code",
       R"({"video_policy_set_optimization": [{"cp_code_original": [{"id": 1}, {"id": 2}]}]})",
       "error: List longer than MaxItems (Attribute supports 1 item maximum, config has 2 "
       "declared)" +
           at + "[0].video_policy_set_optimization[0].cp_code_original\n"},
      {"a second limits record inside a CP code",
       R"({"image_and_video_policy_set_optimization": [{"cp_code_transformed": [
           {"cp_code_limits": [{"limit": 1}, {"limit": 2}]}]}]})",
       "error: List longer than MaxItems (Attribute supports 1 item maximum, config has 2 "
       "declared)" +
           at + "[0].image_and_video_policy_set_optimization[0].cp_code_transformed[0]" +
           ".cp_code_limits\n"},
      {"an empty block and an empty CP code are valid",
       R"({"dns_multi_domain_configuration": [{}]},
          {"image_policy_set_optimization": [{"cp_code_original": [{}]}]})",
       ""},
  };
  // One harness serves all the cases, and the check is not fatal, so a failing case is reported by
  // name and the rest still run.
  for (const auto& c : cases) {
    // The text of a case is placed inside the behavior array of a single rule, which is why a case
    // with two behaviours separates them with a comma and supplies no brackets around them.
    EXPECT_EQ(h.validate(block(R"({"name": "r", "behavior": [)" + c.behaviors + "]}")), c.want)
        << c.name;
  }
}

}  // namespace
}  // namespace providers::property::ruleformats
