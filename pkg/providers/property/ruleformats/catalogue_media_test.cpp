// The media delivery behaviours of rules_v2023_01_05: value rules, types, blocks, secrets and
// the status codes that the rule tree holds as integers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/providers/property/ruleformats/catalogue.h"
#include "pkg/providers/property/ruleformats/catalogue_test_support.h"
#include "sdk/values/codec.h"

namespace providers::property::ruleformats {
namespace {

using namespace rulestest;  // NOLINT(google-build-using-namespace)

// Handed to areaBehaviors, whose keys drive the loops in four of the tests below. A key that drops
// out of that list is silently no longer checked by those loops, which is why the first test pins
// how many keys there are.
constexpr std::string_view kCatalogueMediaArea = "Media delivery behaviours";

// Media's verdicts are read at the option's own name in the rule block; only the summaries
// count.
std::string verdict(const SchemaMap& m, std::string_view dotted, const Any& value) {
  // Keeps what follows the last dot, so "download_rate_limiting.bitrate_table.bitrate_unit" gives
  // "bitrate_unit" and the nesting is dropped from the path. A name without a dot is kept whole,
  // because npos + 1 wraps round to 0.
  std::string leaf(dotted.substr(dotted.rfind('.') + 1));
  return validatorSays(m, dotted, value, Path().Attr(kFormat).Index(0).Attr(leaf),
                       {.error = false, .at_path = false});
}

// Runs each case through verdict against one schema map. In the tables an expected "" means the
// value is accepted, a full text is the exact summary, and "*" stands where the value is refused
// and the wording is not pinned.
void expectAll(const SchemaMap& m, const std::vector<ValueCase>& cases) {
  expectCases(cases, [&](std::string_view entry, const Any& v) { return verdict(m, entry, v); });
}

// The list is written as the message prints it, with brackets, single spaces and the schema's own
// order, so reordering an enumeration breaks these expectations as surely as adding a value. The
// closing line feed is part of the summary. It takes texts only; integer sets build their message
// with %d.
std::string oneOf(std::string_view name, std::string_view list, std::string_view got) {
  return base::Sprintf("expected %s to be one of %s, got %s\n", name, list, got);
}

// ---- the area's behaviours ----

TEST(CatalogueMedia, BehavioursAndTheirDescriptions) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  // A behaviour that is not listed here must end with the sentence that allows includes, so a new
  // one that cannot be used there needs an entry as well as its text.
  const std::set<std::string> noIncludes = {
      "partner_processing_fallback",  "partner_manifest_rerouting",  "fast_path_media_delivery",
      "fast_path_media_quic_opt_out", "client_side_media_analytics", "completed_download_listing"};
  const std::set<std::string> internal = {"large_object_partial_caching_tuning",
                                          "slow_fetch_retry_threshold",
                                          "post_processing_custom_metadata"};
  std::vector<std::string> keys = areaBehaviors(kCatalogueMediaArea);
  // Stops the test at once on a wrong count. With an empty list the loop below would run no checks
  // and pass.
  ASSERT_EQ(keys.size(), 28u);
  for (const auto& key : keys) {
    const Schema& b = m.at(key);
    const std::string& d = b.Description;
    std::string_view end = noIncludes.contains(key) ? "This behavior cannot be used in includes."
                                                    : "This behavior can be used in includes.";
    // The includes sentence has to be the very last one. The internal-usage sentence is searched
    // for anywhere in the text, so it can only stand before this one.
    EXPECT_TRUE(d.ends_with(end)) << key << ": " << d;
    // Compares two booleans, so it fails both ways: a listed behaviour without the sentence, and
    // an unlisted one that has it.
    EXPECT_EQ(d.find("This behavior is for internal usage only.") != std::string::npos,
              internal.contains(key))
        << key;
  }
  // The options of the delivery quality profile that have a value rule have no text at all.
  const Schema& quality = m.at("delivery_quality_profile");
  int undescribed = 0;
  for (const auto& [k, s] : elem(quality).Schema) {
    // An option that loses its value rule is skipped here without a failure, and uuid is left out
    // whatever its text is. The count after the loop notices the first of these.
    if (s.ValidateDiagFunc && k != "uuid") {
      EXPECT_EQ(s.Description, "") << k;
      ++undescribed;
    }
  }
  // Without this total the loop could pass by matching fewer options, for example 12 after one
  // validator was removed.
  EXPECT_EQ(undescribed, 13);
  EXPECT_EQ(find(m, "delivery_quality_profile.origin_settings")->Description,
            "This field is only intended for export compatibility purposes, and modifying it "
            "will not impact your use of the behavior.");
  // maximum_size is marked internal only in its text.
  EXPECT_TRUE(find(m, "large_object_partial_caching.maximum_size")
                  ->Description.ends_with("This option is for internal usage only."));
}

TEST(CatalogueMedia, TypesTheAreaDeclares) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  using sdk::schema::TypeBool;
  using sdk::schema::TypeFloat;
  using sdk::schema::TypeInt;
  using sdk::schema::TypeList;
  using sdk::schema::TypeString;
  // These are types that a neighbour's type does not predict. Custom durations are fractional for
  // HLS and smooth but whole for HDS and DASH; a bitrate is fractional and a threshold whole;
  // several on/off options, such as traffic_log_push_receipt.enabled, are texts while
  // fast_path_media_delivery.enabled is a real boolean. Changing one changes which configurations
  // are accepted.
  const std::map<std::string_view, sdk::schema::ValueType> types = {
      {"streaming_media_content_profile.segment_duration_hls_custom", TypeFloat},
      {"streaming_media_content_profile.segment_duration_smooth_custom", TypeFloat},
      {"streaming_media_content_profile.segment_duration_hds_custom", TypeInt},
      {"streaming_media_content_profile.segment_duration_dash_custom", TypeInt},
      {"download_rate_limiting.bitrate_table.bitrate_value", TypeFloat},
      {"download_rate_limiting.threshold_table.threshold_value", TypeInt},
      {"delivery_quality_profile.segment_duration", TypeInt},
      {"media_origin_outage_handling.origin_unresponsive_redirect_method", TypeInt},
      {"media_origin_outage_handling.origin_unavailable_response_codes", TypeList},
      {"media_origin_outage_handling.object_unavailable_response_codes", TypeList},
      {"traffic_log_push_receipt.enabled", TypeString},
      {"firmware_download_completion_marking.enabled", TypeString},
      {"completed_download_listing.enabled", TypeString},
      {"fast_path_media_quic_opt_out.optout", TypeString},
      {"fast_path_media_delivery.enabled", TypeBool},
      {"slow_fetch_retry_threshold.throughput", TypeString},
      {"large_object_partial_caching_tuning.prefetch_during_request", TypeInt},
  };
  for (const auto& [entry, type] : types) {
    const Schema* s = find(m, entry);
    // Has to be an ASSERT, since the next line reads through the pointer.
    ASSERT_NE(s, nullptr) << entry;
    EXPECT_EQ(s->Type, type) << entry;
  }
  // Lists of blocks without a limit; lists of bare texts.
  for (std::string_view table :
       {"download_rate_limiting.bitrate_table", "download_rate_limiting.threshold_table"}) {
    const Schema* s = find(m, table);
    EXPECT_EQ(s->MaxItems, 0) << table;
    // An element that is a resource makes each entry a block with named options. The response
    // codes further down have a schema as their element instead, so their entries are single
    // values.
    EXPECT_NE(s->Elem.resource(), nullptr) << table;
    EXPECT_FALSE(elem(*s).Schema.contains("locked")) << table;
  }
  const Schema* codes = find(m, "media_origin_outage_handling.origin_unavailable_response_codes");
  // Guards the dereference on the next line. The codes are texts although most look like numbers,
  // so an entry such as "any" is possible; the last test sends one through to the rule tree.
  ASSERT_NE(codes->Elem.schema(), nullptr);
  EXPECT_EQ(codes->Elem.schema()->Type, TypeString);
}

TEST(CatalogueMedia, EnumerationsAreExactAndDifferAmongLikeBehaviours) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  // Three lists that look alike but are not interchangeable. The general sizes spell numbers out
  // and have OTHER and UNKNOWN, while the quality sizes use digits and end in GREATER_THAN_100MB.
  // Hence ONE_MB_TO_TEN_MB is right for the general profile and refused by the delivery quality
  // profile, which wants 1_TO_10MB.
  const std::string general_sizes =
      "[LESS_THAN_1MB ONE_MB_TO_TEN_MB TEN_MB_TO_100_MB OTHER UNKNOWN]";
  const std::string live_popularity = "[LONG_TAIL ALL_POPULAR UNKNOWN]";
  const std::string quality_sizes = "[LESS_THAN_1MB 1_TO_10MB 10_TO_100MB GREATER_THAN_100MB]";
  // Matching is exact: "Kbps" fails where "KBPS" passes, and "SECONDS " fails because trailing
  // blanks are not trimmed. Most enumerations are upper case, but partner and
  // response_delay_threshold are lower case and refuse the upper-case form. The other rows pair
  // options whose names match across behaviours or whose lists nearly do, to show where they part,
  // such as ONE_S for cache_window but not for the blacklist window.
  std::vector<ValueCase> cases = {
      {"download_rate_limiting.bitrate_table.bitrate_unit", Any("KBPS"), ""},
      {"download_rate_limiting.bitrate_table.bitrate_unit", Any("Kbps"),
       oneOf("bitrate_unit", "[KBPS MBPS GBPS]", "Kbps")},
      {"download_rate_limiting.threshold_table.threshold_unit", Any("SECONDS "), "*"},
      {"partner_manifest_rerouting.partner", Any("adobe_primetime"), ""},
      {"partner_manifest_rerouting.partner", Any("ADOBE_PRIMETIME"),
       oneOf("partner", "[adobe_primetime]", "ADOBE_PRIMETIME")},
      {"partner_processing_fallback.response_delay_threshold", Any("500ms"), ""},
      {"partner_processing_fallback.response_delay_threshold", Any("1s"),
       oneOf("response_delay_threshold", "[500ms]", "1s")},
      {"partner_processing_fallback.response_delay_threshold", Any("500MS"), "*"},
      {"partner_processing_fallback.return_error_response_code_based", Any("504"), ""},
      {"partner_processing_fallback.return_error_response_code_based", Any("503"),
       oneOf("return_error_response_code_based",
             "[SAME_AS_RECEIVED 408 500 502 504 SPECIFY_YOUR_OWN]", "503")},
      // GREATER_THAN_100MB: downloads and large files, not general content.
      {"download_content_profile.object_size", Any("GREATER_THAN_100MB"), ""},
      {"large_file_content_profile.object_size", Any("GREATER_THAN_100MB"), ""},
      {"general_content_profile.object_size", Any("GREATER_THAN_100MB"),
       oneOf("object_size", general_sizes, "GREATER_THAN_100MB")},
      {"large_file_content_profile.popularity_distribution", Any("OTHER"), "*"},
      {"large_file_content_profile.catalog_size", Any("OTHER"), "*"},
      {"general_content_profile.content_type", Any("WEB_OBJECTS"), ""},
      {"download_content_profile.content_type", Any("WEB_OBJECTS"), "*"},
      {"origin_type_profile.origintype", Any("AZURE"), ""},
      {"origin_type_profile.origintype", Any("azure"), "*"},
      // In the delivery quality profile.
      {"delivery_quality_profile.object_size", Any("1_TO_10MB"), ""},
      {"delivery_quality_profile.object_size", Any("ONE_MB_TO_TEN_MB"),
       oneOf("object_size", quality_sizes, "ONE_MB_TO_TEN_MB")},
      {"delivery_quality_profile.popularity_distribution", Any("TYPICAL"), ""},
      {"delivery_quality_profile.popularity_distribution", Any("ALL_UNPOPULAR"), ""},
      {"delivery_quality_profile.popularity_distribution", Any("OTHER"), "*"},
      {"delivery_quality_profile.popularity_distribution", Any("UNKNOWN"), "*"},
      {"delivery_quality_profile.maximum_concurrent_users", Any("10K_TO_50K"), ""},
      {"delivery_quality_profile.delivery_format", Any("SILVER_LIGHT"), ""},
      {"delivery_quality_profile.refresh_rate", Any("WEEKLY"), "*"},
      {"delivery_quality_profile.optimize_for", Any("STARTUP"), ""},
      {"large_object_partial_caching_tuning.fragment_size", Any("HALF_MB"), ""},
      {"large_object_partial_caching_tuning.fragment_size", Any("EIGHT_MB"), "*"},
      {"media_origin_outage_handling.origin_unavailable_detection_level", Any("RESPONSE_CODES"),
       ""},
      {"media_origin_outage_handling.object_unavailable_detection_level", Any("MODERATE"), "*"},
      {"media_origin_outage_handling.origin_unresponsive_detection_level", Any("MODERATE"), ""},
      {"media_origin_outage_handling.cache_window", Any("ONE_S"), ""},
      {"media_origin_outage_handling.origin_unresponsive_blacklist_window", Any("ONE_S"), "*"},
  };
  // OTHER: the streaming profile takes it for library, popularity and durations, the live and
  // on-demand profiles do not; all three take it for quality and segment sizes.
  for (std::string_view b : {"streaming_media_content_profile", "live_video_content_profile",
                             "on_demand_video_content_profile"}) {
    // Decides the expected result for the six options of the first inner loop. That loop adds 3 x
    // 6 = 18 cases, of which only the streaming profile's 6 accept OTHER.
    bool streaming = b == "streaming_media_content_profile";
    for (std::string_view option :
         {"popularity_distribution", "catalog_size", "segment_duration_hls", "segment_duration_hds",
          "segment_duration_dash", "segment_duration_smooth"}) {
      cases.push_back({base::Sprintf("%s.%s", b, option), Any("OTHER"), streaming ? "" : "*"});
    }
    for (std::string_view option : {"content_type", "segment_size_hls", "segment_size_hds",
                                    "segment_size_dash", "segment_size_smooth"}) {
      // Accepted by all three profiles, so these 15 cases do not depend on the flag above.
      cases.push_back({base::Sprintf("%s.%s", b, option), Any("OTHER"), ""});
    }
  }
  // The loop has already added this pair with "*". This second case pins the full list in the
  // message, which shows that the live profile's popularity values are its own.
  cases.push_back({"live_video_content_profile.popularity_distribution", Any("OTHER"),
                   oneOf("popularity_distribution", live_popularity, "OTHER")});
  expectAll(m, cases);

  // country and end_user_location: each takes values that the other refuses.
  for (std::string_view v : {"LATIN_AMERICA", "OTHER_AMERICAS", "OTHER_APJ", "OTHER_EMEA", "MEXICO",
                             "US_EAST", "US_CENTRAL", "US_WEST"}) {
    EXPECT_EQ(verdict(m, "delivery_quality_profile.country", Any(v)), "") << v;
    // Only the refusal matters here, not its wording. Checking each value against both options
    // means that swapping the two lists, or giving both options one shared list, makes the test
    // fail.
    EXPECT_NE(verdict(m, "delivery_quality_profile.end_user_location", Any(v)), "") << v;
  }
  for (std::string_view v :
       {"GLOBAL", "GLOBAL_US_CENTRIC", "GLOBAL_EU_CENTRIC", "GLOBAL_ASIA_CENTRIC"}) {
    EXPECT_EQ(verdict(m, "delivery_quality_profile.end_user_location", Any(v)), "") << v;
    EXPECT_NE(verdict(m, "delivery_quality_profile.country", Any(v)), "") << v;
  }
}

// Every enumeration of the area refuses the empty text; every pattern takes it.
TEST(CatalogueMedia, TheEmptyText) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  int enums = 0, patterns = 0;
  for (const auto& key : areaBehaviors(kCatalogueMediaArea)) {
    // A std::function is used because the lambda calls itself, which it does through the reference
    // it captures. It walks a block's options and carries the dotted name along, for example
    // "download_rate_limiting", then ".bitrate_table", then ".bitrate_unit", which is the form
    // verdict expects.
    std::function<void(const SchemaMap&, const std::string&)> each = [&](const SchemaMap& opts,
                                                                         const std::string& at) {
      for (const auto& [k, s] : opts) {
        std::string name = at + "." + k;
        // Must come before the type filter: a list of blocks is not a text, so the continue on the
        // next line would otherwise skip the options inside it.
        if (s.Elem.resource()) each(s.Elem.resource()->Schema, name);
        // Leaves texts that have a value rule. Options without one have nothing to ask, and an
        // empty text would be the wrong type for the others.
        if (s.Type != sdk::schema::TypeString || !s.ValidateDiagFunc) continue;
        std::string got = verdict(m, name, Any(""));
        // Sorts rules by the message they give, as the schema does not say which kind a validator
        // is. Whatever is not refused as an enumeration is held to accept the empty text.
        if (got.find("to be one of") != std::string::npos) {
          ++enums;
        } else {
          EXPECT_EQ(got, "") << name;
          ++patterns;
        }
      }
    };
    each(elem(m.at(key)).Schema, key);
  }
  // The two totals close a gap in the loop. An enumeration that began to take the empty text would
  // simply be counted as a pattern, and no check inside would fail, but the totals would become 85
  // and 52 instead of 86 and 51.
  EXPECT_EQ(enums, 86);
  EXPECT_EQ(patterns, 28 + 23);
}

TEST(CatalogueMedia, IntegerSets) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  std::vector<ValueCase> cases;
  for (int v : {2, 4, 6, 8, 10}) {
    cases.push_back({"delivery_quality_profile.segment_duration", v, ""});
  }
  // 3 and 5 lie between accepted values, which shows a set and not a range. 0 is refused like the
  // others and does not count as "not set".
  for (int v : {0, 3, 5, 12}) {
    cases.push_back(
        {"delivery_quality_profile.segment_duration", v,
         base::Sprintf("expected segment_duration to be one of [2 4 6 8 10], got %d\n", v)});
  }
  for (std::string_view kind :
       {"origin_unresponsive", "origin_unavailable", "object_unavailable"}) {
    // The three kinds of outage each have their own redirect option, and the name in the message
    // changes with the kind. For "origin_unavailable" the entry ends in
    // origin_unavailable_redirect_method.
    std::string entry = base::Sprintf("media_origin_outage_handling.%s_redirect_method", kind);
    cases.push_back({entry, 301, ""});
    cases.push_back({entry, 302, ""});
    cases.push_back(
        {entry, 307,
         base::Sprintf("expected %s_redirect_method to be one of [301 302], got 307\n", kind)});
    cases.push_back({entry, 303, "*"});
  }
  expectAll(m, cases);
}

TEST(CatalogueMedia, Patterns) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  // The pattern is groups of three digits, each with an optional comma after it. So "404500503"
  // passes as three groups and "404," as one group with its comma, while "4040" leaves a digit
  // over and "404, 500" stops at the blank. A value that passes is therefore not necessarily a
  // tidy list.
  const std::string codes = "partner_processing_fallback.response_codes";
  // Exactly three digits and no comma, unlike response_codes. The range is not checked by the
  // pattern itself.
  const std::string own = "partner_processing_fallback.specify_your_own_response_code_based";
  // Each pattern is shown by values on both sides of its edge. A user name may have 50 characters
  // but not 51, and neither a blank nor an underscore. dvr_window is one number with one unit, so
  // "2H" passes and both "30" and "1h30m" fail. The bitrate list refuses the trailing comma that
  // response_codes allows, and the bitrate ranges take free text. Host names need a dot and refuse
  // an underscore, yet a label may end in a hyphen.
  std::vector<ValueCase> cases = {
      {codes, Any("404"), ""},
      {codes, Any("404,500,503"), ""},
      {codes, Any("404500503"), ""},
      {codes, Any("404,"), ""},
      {codes, Any("40"), noMatch("response_codes", "40", "^(([0-9]{3})(,?))+$")},
      {codes, Any("4040"), "*"},
      {codes, Any("404, 500"), "*"},
      {own, Any("503"), ""},
      {own, Any("50a"), noMatch("specify_your_own_response_code_based", "50a", "^\\d{3}$")},
      {own, Any("5030"), "*"},
      {"device_aware_manifest_tailoring.hls_preferred_bitrate", Any("1500"), ""},
      {"device_aware_manifest_tailoring.hls_preferred_bitrate", Any("1500k"), "*"},
      {"device_aware_manifest_tailoring.hls_filter_in_bitrates", Any("800,1500,3000"), ""},
      {"device_aware_manifest_tailoring.hls_filter_in_bitrates", Any("800, 1500"), "*"},
      {"device_aware_manifest_tailoring.hls_filter_in_bitrates", Any("800,"), "*"},
      {"device_aware_manifest_tailoring.hls_filter_in_bitrate_ranges", Any("any text, 1 - x"), ""},
      {"partner_manifest_rerouting.username", Any(std::string(50, 'a')), ""},
      {"partner_manifest_rerouting.username", Any("a!@.,;:'\"?-Z9"), ""},
      {"partner_manifest_rerouting.username", Any(std::string(51, 'a')), "*"},
      {"partner_manifest_rerouting.username", Any("a b"), "*"},
      {"partner_manifest_rerouting.username", Any("a_b"), "*"},
      {"segmented_media_optimization.dvr_window", Any("0m"), ""},
      {"segmented_media_optimization.dvr_window", Any("2H"), ""},
      {"segmented_media_optimization.dvr_window", Any("30"), "*"},
      {"segmented_media_optimization.dvr_window", Any("1h30m"), "*"},
      {"segmented_media_optimization.start_time", Any("1700000000"), ""},
      {"segmented_media_optimization.end_time", Any("12:30"), "*"},
      {"segmented_media_optimization.behavior", Any("LIVE"), ""},
      {"media_origin_outage_handling.origin_unresponsive_backup_host", Any("backup.example.com"),
       ""},
      {"media_origin_outage_handling.origin_unavailable_alternate_host", Any("single"), "*"},
      {"media_origin_outage_handling.object_unavailable_backup_host", Any("a_b.example.com"), "*"},
      {"media_origin_outage_handling.object_unavailable_alternate_host", Any("x-.example.com"), ""},
      {"media_origin_outage_handling.origin_unresponsive_modified_path", Any("/new/path?a=1"), ""},
      // Options without a value rule take any value of their type.
      {"slow_fetch_retry_threshold.throughput", Any("75"), ""},
      {"media_origin_outage_handling.client_response_code", Any("not a code"), ""},
      {"client_side_media_analytics.beacon_id", Any("<beacon>"), ""},
      {"post_processing_custom_metadata.xml", Any("<a><unclosed>"), ""},
  };
  // The modified paths refuse #, @, [ and ].
  for (std::string_view kind :
       {"origin_unresponsive", "origin_unavailable", "object_unavailable"}) {
    // Adds 3 x 4 = 12 cases such as "/a#b", with the character in the middle so that neither end
    // of the text decides the result.
    for (std::string_view c : {"#", "@", "[", "]"}) {
      cases.push_back({base::Sprintf("media_origin_outage_handling.%s_modified_path", kind),
                       Any(base::Sprintf("/a%sb", c)), "*"});
    }
  }
  // The size texts: a whole number and an upper-case unit, or the comma of the unit class.
  for (const char* entry :
       {"large_object_partial_caching.minimum_size", "large_object_partial_caching.maximum_size",
        "large_object_partial_caching_tuning.object_size",
        "progressive_video_seeking.maximum_size"}) {
    // In "5,B" the comma stands where K, M, G or T would, between the number and the B. It is
    // accepted as a unit and does not separate digits.
    for (std::string_view v : {"100KB", "100MB", "2GB", "400TB", "5,B"}) {
      cases.push_back({entry, Any(v), ""});
    }
    // Each of these breaks one part of the form: a blank before the unit, a fraction, lower case,
    // no final B, or no number in front.
    for (std::string_view v : {"100 MB", "1.5GB", "100mb", "100M", "B", "MB"}) {
      cases.push_back({entry, Any(v), "*"});
    }
  }
  // The two keys: 32 hexadecimal digits, in either case, with or without a leading 0x.
  const std::string hex32 = "0123456789abcdefABCDEF0123456789";
  for (const char* entry : {"device_aware_manifest_tailoring.hls_query_param_secret_key",
                            "device_aware_manifest_tailoring.hls_query_param_transition_key"}) {
    // The message names the option by its last step, the same leaf that verdict works out for the
    // path.
    std::string leaf(std::string_view(entry).substr(std::string_view(entry).rfind('.') + 1));
    cases.push_back({entry, Any(hex32), ""});
    cases.push_back({entry, Any("0x" + hex32), ""});
    // Dropping the first character leaves 31 digits, one too few. The expected text names the
    // option where the other patterns' messages quote the refused value, because these keys must
    // not be repeated in a diagnostic.
    cases.push_back({entry, Any(hex32.substr(1)),
                     base::Sprintf("value %s does not match the pattern %q\n", leaf,
                                   "^(0x)?[0-9a-fA-F]{32}$")});
    cases.push_back({entry, Any(hex32 + "0"), "*"});
    // Only a lower-case 0x counts as the prefix. The digits may be in either case, but the X may
    // not.
    cases.push_back({entry, Any("0X" + hex32), "*"});
  }
  // A large maximum_size is not the schema's to refuse.
  cases.push_back({"large_object_partial_caching.maximum_size", Any("400GB"), ""});
  // An anchored pattern admits one final line feed, never two.
  cases.push_back({own, Any("503\n"), ""});
  cases.push_back({own, Any("503\n\n"), "*"});
  expectAll(m, cases);
}

// ---- through the framework ----

TEST(CatalogueMedia, SecretsAreMarkedAndNeverEchoed) {
  Harness h({realFormat()});
  SchemaMap m = getBehaviorsSchemaV20230105();
  int sensitive = 0;
  // Looks at the direct options of each behaviour and does not go down into nested blocks.
  for (const auto& key : areaBehaviors(kCatalogueMediaArea)) {
    for (const auto& [k, s] : elem(m.at(key)).Schema) {
      if (s.Sensitive) {
        EXPECT_EQ(key, "device_aware_manifest_tailoring") << k;
        EXPECT_TRUE(k == "hls_query_param_secret_key" || k == "hls_query_param_transition_key")
            << k;
        ++sensitive;
      }
    }
  }
  // The loop only proves that nothing else is marked. If a key lost its mark, the loop would skip
  // it and pass, so the count is what requires both.
  EXPECT_EQ(sensitive, 2);
  // Has the 0x prefix and 32 characters after it, so the length is right and it is refused only
  // because letters such as T and O are not hexadecimal. That makes both options produce a
  // diagnostic in which the value could show up.
  const std::string secret = "0xTOPSECRETTOPSECRETTOPSECRETTOPSE";
  std::string diags = h.validate(block(base::Sprintf(
      R"({"name": "r", "behavior": [{"device_aware_manifest_tailoring": [{
          "hls_query_param_secret_key": "%s", "hls_query_param_transition_key": "%s"}]}]})",
      secret, secret)));
  const std::string at = "@.rules_v2023_01_05[0].behavior[0].device_aware_manifest_tailoring[0].";
  // Compared as a whole, so it fixes the number of diagnostics, their order and their paths.
  // Unlike the paths used by verdict, these run from the rule block down through the behaviour to
  // the option.
  EXPECT_EQ(diags,
            "error: value hls_query_param_secret_key does not match the pattern "
            "\"^(0x)?[0-9a-fA-F]{32}$\" " +
                at + "hls_query_param_secret_key\n" +
                "error: value hls_query_param_transition_key does not match the pattern "
                "\"^(0x)?[0-9a-fA-F]{32}$\" " +
                at + "hls_query_param_transition_key\n");
  // Follows from the comparison above while that holds. It still reports a leaked value by itself
  // if the wording of the message changes, since EXPECT_EQ does not stop the test.
  EXPECT_EQ(diags.find("TOPSECRET"), std::string::npos);
}

TEST(CatalogueMedia, WholeNumbersAndFractions) {
  Harness h({realFormat()});
  const std::string whole = "expected an integer, got ";
  struct {
    // options is a piece of JSON without its outer braces; the format string in the loop puts it
    // inside the behaviour's block.
    std::string_view behavior, options;
    std::string refusal;  // "" passes; else a part of the one diagnostic
  } cases[] = {
      {"streaming_media_content_profile", R"("segment_duration_hls_custom": 2.5)", ""},
      {"streaming_media_content_profile", R"("segment_duration_smooth_custom": 1.25)", ""},
      {"streaming_media_content_profile", R"("segment_duration_hds_custom": 2.5)", whole + "2.5"},
      {"streaming_media_content_profile", R"("segment_duration_dash_custom": 6.5)", whole + "6.5"},
      {"streaming_media_content_profile", R"("segment_duration_dash_custom": 6)", ""},
      {"download_rate_limiting", R"("bitrate_table": [{"bitrate_value": 1.5}])", ""},
      {"download_rate_limiting", R"("threshold_table": [{"threshold_value": 1.5}])", whole + "1.5"},
      {"download_rate_limiting", R"("threshold_table": [{"threshold_value": 1048576}])", ""},
  };
  for (const auto& c : cases) {
    std::string diags = h.validate(block(
        base::Sprintf(R"({"name": "r", "behavior": [{"%s": [{%s}]}]})", c.behavior, c.options)));
    if (c.refusal.empty()) {
      EXPECT_EQ(diags, "") << c.behavior << " " << c.options;
    } else {
      EXPECT_NE(diags.find(c.refusal), std::string::npos) << c.options << ": " << diags;
      // Each diagnostic ends in a line feed, so a single one means a single diagnostic. A fraction
      // in a whole-number option must not set off further errors.
      EXPECT_EQ(std::count(diags.begin(), diags.end(), '\n'), 1) << c.options << ": " << diags;
    }
  }
}

TEST(CatalogueMedia, UndeclaredOptionsAndSecondElementsAreRefused) {
  Harness h({realFormat()});
  SchemaMap s = h.registry().Schemas();
  // A reference into s, so the local map has to live as long as rule is used.
  const Resource& rule = elem(s.at(kFormat));
  // Options the behaviour does not declare, and a duration class where a number belongs.
  for (std::string_view options : {
           R"("live_video_content_profile": [{"segment_duration_hls_custom": 2}])",
           R"("on_demand_video_content_profile": [{"segment_duration_dash_custom": 2}])",
           R"("streaming_media_content_profile": [{"object_size": "OTHER"}])",
           R"("delivery_quality_profile": [{"segment_duration": "SEGMENT_DURATION_2S"}])",
       }) {
    std::string config = base::Sprintf(R"({"name": "r", "behavior": [{%s}]})", options);
    // Decodes against the type implied by the schema instead of calling validate, because these
    // mistakes show up when the JSON is turned into a typed value, ahead of any value rule. Only
    // the presence of an error is checked, not its text.
    auto [v, err] = sdk::values::DecodeJSON(config, rule.ImpliedType());
    EXPECT_NE(err, nullptr) << config;
  }
  for (const auto& key : areaBehaviors(kCatalogueMediaArea)) {
    // Two empty blocks isolate the limit on the count: nothing inside them can be wrong, so the
    // one error must be about the list. Its path ends at the behaviour, without an index of the
    // second block.
    EXPECT_EQ(
        h.validate(block(base::Sprintf(R"({"name": "r", "behavior": [{"%s": [{}, {}]}]})", key))),
        base::Sprintf("error: List longer than MaxItems (Attribute supports 1 item maximum, "
                      "config has 2 declared) @.rules_v2023_01_05[0].behavior[0].%s\n",
                      key));
    // An empty block is valid: every option is optional.
    EXPECT_EQ(h.validate(block(base::Sprintf(R"({"name": "r", "behavior": [{"%s": [{}]}]})", key))),
              "")
        << key;
  }
}

TEST(CatalogueMedia, TypeMappings) {
  FormatTables t = getBehaviorsTablesV20230105();
  // Each key is behaviour, option and value in the rule tree's spelling, joined by dots. Equality
  // of the whole map means that an extra mapping fails as well as a lost one.
  EXPECT_EQ(t.typeMappings,
            (std::map<std::string, base::json::Value>{
                {"partnerProcessingFallback.returnErrorResponseCodeBased.408", 408},
                {"partnerProcessingFallback.returnErrorResponseCodeBased.500", 500},
                {"partnerProcessingFallback.returnErrorResponseCodeBased.502", 502},
                {"partnerProcessingFallback.returnErrorResponseCodeBased.504", 504}}));
  Harness h({realFormat()});
  // The placeholder has no quotes round it, so the expected value brings its own: 504 gives a bare
  // number and "SAME_AS_RECEIVED" a quoted text. The options stand in alphabetical order, not in
  // the order in which the configuration writes them.
  constexpr std::string_view opts =
      R"({"name":"partnerProcessingFallback","options":{)"
      R"("fallbackActionResponseCodeBased":"RETURN_ERROR",)"
      R"("responseCodeBased":true,"returnErrorResponseCodeBased":%s}})";
  struct {
    std::string_view value;
    std::string want;  // as the rule tree holds it
  } cases[] = {{"408", "408"},
               {"500", "500"},
               {"502", "502"},
               {"504", "504"},
               {"SAME_AS_RECEIVED", R"("SAME_AS_RECEIVED")"},
               {"SPECIFY_YOUR_OWN", R"("SPECIFY_YOUR_OWN")"}};
  for (const auto& c : cases) {
    // The configuration gives the option as a quoted text in all six cases. The four codes become
    // integers on the way to the rule tree, and the two words, which have no mapping, stay as they
    // are.
    std::string got = rendered(
        h,
        block(base::Sprintf(R"({"name": "default", "behavior": [{"partner_processing_fallback": [{
            "response_code_based": true, "fallback_action_response_code_based": "RETURN_ERROR",
            "return_error_response_code_based": "%s"}]}]})",
                            c.value)));
    EXPECT_EQ(got, R"({"rules":{"behaviors":[)" + base::Sprintf(opts, c.want) +
                       R"(],"name":"default","options":{}}})")
        << c.value;
  }
  // The code of one's own stays a text: only the four listed codes of that one option convert.
  std::string own =
      rendered(h, block(R"({"name": "default", "behavior": [{"partner_processing_fallback": [{
          "return_error_response_code_based": "SPECIFY_YOUR_OWN",
          "specify_your_own_response_code_based": "500"}]}]})"));
  // The quotes round 500 are the point of the search. The same digits would be a number under
  // returnErrorResponseCodeBased, so this shows that the conversion depends on the option's name
  // and not on the value alone.
  EXPECT_NE(own.find(R"("specifyYourOwnResponseCodeBased":"500")"), std::string::npos) << own;
}

TEST(CatalogueMedia, ListsReachTheRuleTreeAsArrays) {
  Harness h({realFormat()});
  // The input holds values that careless handling could lose or change: a threshold of 0, an empty
  // text among the codes, an empty optout, "true" as a text beside a boolean true, and a whole
  // number in a fractional option.
  std::string got = rendered(h, block(R"({"name": "default", "behavior": [
      {"download_rate_limiting": [{"enabled": true,
          "bitrate_table": [{"bitrate_value": 1.5, "bitrate_unit": "MBPS"},
                            {"bitrate_value": 800, "bitrate_unit": "KBPS"}],
          "threshold_table": [{"threshold_value": 0, "threshold_unit": "SECONDS"},
                              {"threshold_value": 30, "threshold_unit": "SECONDS"},
                              {"threshold_value": 1048576, "threshold_unit": "BYTES"}]}]},
      {"media_origin_outage_handling": [{"detect_origin_unavailable": true,
          "origin_unavailable_response_codes": ["502", "", "any"],
          "origin_unavailable_redirect_method": 302,
          "origin_unavailable_backup_host": "backup.example.com"}]},
      {"traffic_log_push_receipt": [{"enabled": "true"}]},
      {"fast_path_media_quic_opt_out": [{"optout": ""}]}]})"));
  // Rows and codes keep the order of the configuration, while the names inside each object are
  // sorted, so bitrateUnit comes before bitrateValue. 800 is written without a fraction, the 0 and
  // the empty texts are kept, and "true" stays quoted. As the full text is compared, an option
  // that was not set must not appear at all.
  EXPECT_EQ(
      got,
      R"({"rules":{"behaviors":[)"
      R"({"name":"downloadRateLimiting","options":{"bitrateTable":[)"
      R"({"bitrateUnit":"MBPS","bitrateValue":1.5},{"bitrateUnit":"KBPS","bitrateValue":800}],)"
      R"("enabled":true,"thresholdTable":[{"thresholdUnit":"SECONDS","thresholdValue":0},)"
      R"({"thresholdUnit":"SECONDS","thresholdValue":30},)"
      R"({"thresholdUnit":"BYTES","thresholdValue":1048576}]}},)"
      R"({"name":"mediaOriginOutageHandling","options":{"detectOriginUnavailable":true,)"
      R"("originUnavailableBackupHost":"backup.example.com",)"
      R"("originUnavailableRedirectMethod":302,)"
      R"("originUnavailableResponseCodes":["502","","any"]}},)"
      R"({"name":"trafficLogPushReceipt","options":{"enabled":"true"}},)"
      R"({"name":"fastPathMediaQuicOptOut","options":{"optout":""}}],)"
      R"("name":"default","options":{}}})");
}

}  // namespace
}  // namespace providers::property::ruleformats
