// The edge-logic policy, visitor control and edge compute behaviours of the catalogue: their
// value rules at the bounds, the blocks they nest, their secrets, and what they render.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.h"
#include "pkg/providers/property/ruleformats/catalogue.h"
#include "pkg/providers/property/ruleformats/catalogue_test_support.h"
#include "sdk/values/codec.h"

namespace providers::property::ruleformats {
namespace {

using namespace rulestest;  // NOLINT(google-build-using-namespace)

// Runs tables of cases against the shared catalogueMap(): this lookup finds a schema by its dotted
// name, check() asks its validator about a value, and checkAll() does so for a list of cases.
// Tests of structure and secrets loop over kBehaviours, while eachPatternEntry() reads the
// catalogue's own rows, where pattern labels can be seen. The last two tests go through harness(),
// which is built once on first use, to pin refusals with full paths and the rendered rule tree. A
// null from the lookup means that the catalogue has no such entry.
const Schema* entry(std::string_view dotted) {
  return find(catalogueMap(), dotted);
}

// What the entry's validator says of the value, at the attribute path the framework would
// give the option.
std::string check(std::string_view dotted, const Any& value) {
  // The lookup and the path both come from the same dotted name, so nested fields such as
  // failover_origin_map.from_origin_id are handled like top-level options.
  return validatorSays(catalogueMap(), dotted, value, optionPath(dotted));
}

// Gives Any a std::string of its own, so the value does not depend on the storage behind the view.
Any text(std::string_view s) {
  return Any(std::string(s));
}

// check already takes just an entry and a value, so it can be handed over as it is. Taking a
// vector lets IntegerBounds add its cases in loops before running them.
void checkAll(const std::vector<ValueCase>& cases) {
  expectCases(cases, check);
}

// Listed by hand, not read from the catalogue. The pattern walk, the secrets test and the shape
// test all loop over this array, so a behaviour added here also changes the label counts, and its
// salts or tokens must join the expected secrets.
const char* const kBehaviours[] = {
    "bulk_redirect_policy",
    "origin_path_rewrite_policy",
    "cookie_based_visitor_segmentation",
    "gradual_alternate_origin_release",
    "sticky_origin_load_balancing",
    "ip_and_location_access_policy",
    "invalid_request_penalty",
    "alternate_api_response_under_load",
    "stored_page_waiting_room",
    "high_demand_queue",
    "high_demand_queue_on_edge_compute",
    "first_in_first_out_waiting_room",
    "standalone_first_in_first_out_waiting_room",
    "edge_compute_attachment",
    "advertising_tag_collection",
    "advertising_tag_collection_with_partners",
};

// Each pattern entry of the area's behaviours, nested fields included, with its dotted name
// and its pattern's label.
void eachPatternEntry(
    const std::function<void(const std::string&, const catalogue::Entry&, std::string_view)>& f) {
  // Reads the rows and not the SchemaMap, because a schema shows merely that a validator is
  // present. The kind of rule and the pattern's label are visible in the rows alone.
  const catalogue::Tables& t = catalogue::rulesV20230105();
  // A std::function, so that the lambda can call itself for nested blocks. `at` carries the dotted
  // name built so far.
  std::function<void(catalogue::Span, const std::string&)> walk = [&](catalogue::Span span,
                                                                      const std::string& at) {
    // A behaviour's options, like a block's fields, lie side by side in the one entries array: a
    // span with first 10 and count 3 covers rows 10, 11 and 12. Widening `first` to size_t before
    // the addition keeps the sum out of the narrower type. A count of 0 visits nothing.
    for (size_t i = span.first; i < size_t(span.first) + span.count; ++i) {
      const catalogue::Entry& e = t.entries[i];
      std::string name = at + "." + e.key;
      // arg is used as an index into the patterns table, so the rule must be known to be Pattern
      // before the label is read.
      if (e.rule == catalogue::Rule::Pattern) f(name, e, t.patterns[e.arg].label);
      // Both kinds of block keep the span of their fields in first and count, so they are walked
      // in the same way. Rows of other kinds end the descent.
      if (e.kind == catalogue::Kind::Block || e.kind == catalogue::Kind::Blocks) {
        walk({e.first, e.count}, name);
      }
    }
  };
  for (const char* key : kBehaviours) {
    // Wrapping key in a std::string makes == compare characters, which a comparison of two char
    // pointers would not do.
    auto b = std::find_if(t.behaviors.begin(), t.behaviors.end(),
                          [&](const catalogue::Behavior& x) { return x.key == std::string(key); });
    // ASSERT returns from this helper alone, not from the test that called it. After a missing
    // behaviour the later ones are not visited, and the caller goes on with what it has collected.
    ASSERT_NE(b, t.behaviors.end()) << key;
    walk({b->first, b->count}, key);
  }
}

// Values must match in full: "automatic" fails on case and "MANUAL " on its trailing blank.
// Options of the same name need not share a set, as population_cookie_type shows by taking
// FIXED_DATE in one behaviour and refusing it in another.
TEST(CatalogueEdgeLogic, EnumerationsAreExact) {
  checkAll({
      {"sticky_origin_load_balancing.failover_mode", text("AUTOMATIC"), ""},
      {"sticky_origin_load_balancing.failover_mode", text("automatic"),
       "expected failover_mode to be one of [AUTOMATIC MANUAL DISABLED], got automatic\n"},
      {"sticky_origin_load_balancing.failover_mode", text("MANUAL "), kAnyRefusal},
      {"invalid_request_penalty.penalty_action", text("REDIRECT_302"), ""},
      {"invalid_request_penalty.penalty_action", text("BLANK_403"), ""},
      {"invalid_request_penalty.penalty_action", text("BRANDED_403"), ""},
      {"invalid_request_penalty.penalty_action", text("BRANDED_302"),
       "expected penalty_action to be one of [REDIRECT_302 BLANK_403 BRANDED_403], got "
       "BRANDED_302\n"},
      {"sticky_origin_load_balancing.stickiness_cookie_type", text("ORIGIN_SESSION"), ""},
      {"gradual_alternate_origin_release.population_cookie_type", text("FIXED_DATE"), ""},
      // The segmentation cookie has no fixed-date expiry.
      {"cookie_based_visitor_segmentation.population_cookie_type", text("FIXED_DATE"),
       "expected population_cookie_type to be one of [NEVER ON_BROWSER_CLOSE DURATION], got "
       "FIXED_DATE\n"},
      {"cookie_based_visitor_segmentation.segment_tracking_method", text("IN_CUSTOM_HEADER"), ""},
      {"invalid_request_penalty.validate_on_origin_with", text("RESPONSE_CODE_AND_HEADER"), ""},
      {"stored_page_waiting_room.allowed_user_cookie_domain_type", text("CUSTOMER"), ""},
      {"stored_page_waiting_room.waiting_room_cookie_domain_type", text("customer"), kAnyRefusal},
      {"high_demand_queue.domain_config", text("HOST_HEADER"), ""},
      {"first_in_first_out_waiting_room.domain_config", text("Custom"), kAnyRefusal},
      {"advertising_tag_collection.java_script_insertion_rule", text("POLICY"), ""},
      {"advertising_tag_collection_with_partners.java_script_insertion_rule", text("SOMETIMES"),
       "expected java_script_insertion_rule to be one of [NEVER POLICY ALWAYS], got SOMETIMES\n"},
  });
}

TEST(CatalogueEdgeLogic, IntegerBounds) {
  // These four pin the full wording, once for a set of integers and three times for a range. The
  // loops below add the remaining bounds and ask merely whether a value passes.
  std::vector<ValueCase> cases = {
      {"ip_and_location_access_policy.branded403_status_code", Any(404),
       "expected branded403_status_code to be one of [200 302 403 503], got 404\n"},
      {"gradual_alternate_origin_release.failover_duration", Any(301),
       "expected failover_duration to be in the range (0 - 300), got 301\n"},
      {"stored_page_waiting_room.allowed_user_cookie_duration", Any(601),
       "expected allowed_user_cookie_duration to be in the range (0 - 600), got 601\n"},
      {"high_demand_queue.session_duration", Any(-1),
       "expected session_duration to be in the range (0 - 86400), got -1\n"},
  };
  // The status code is a set and not a range: 301 is refused although it lies between the
  // permitted 200 and 302.
  for (int code : {200, 302, 403, 503}) {
    cases.push_back({"ip_and_location_access_policy.branded403_status_code", Any(code), ""});
  }
  for (int code : {0, 301, 401, 500, 504}) {
    cases.push_back(
        {"ip_and_location_access_policy.branded403_status_code", Any(code), kAnyRefusal});
  }
  // Both bounds are part of the range. An option whose limits change in the catalogue must be
  // changed here too, and also in the messages above if its range is quoted there.
  const struct {
    const char* entry;
    int min, max;
  } ranges[] = {
      {"alternate_api_response_under_load.alternate_response_cache_ttl", 5, 30},
      {"invalid_request_penalty.penalty_branded_deny_cache_ttl", 5, 30},
      {"ip_and_location_access_policy.branded_deny_cache_ttl", 5, 30},
      {"stored_page_waiting_room.waiting_room_cache_ttl", 5, 30},
      {"gradual_alternate_origin_release.failover_duration", 0, 300},
      {"high_demand_queue.session_duration", 0, 86400},
      {"first_in_first_out_waiting_room.session_duration", 0, 86400},
      {"stored_page_waiting_room.allowed_user_cookie_duration", 0, 600},
      {"stored_page_waiting_room.waiting_room_cookie_duration", 0, 120},
  };
  // Four probes for each range. For 5 to 30 they are 5 and 30, which pass, and 4 and 31, which do
  // not. Where the minimum is 0, the lower probe is -1, so negative numbers are covered as well.
  for (const auto& r : ranges) {
    cases.push_back({r.entry, Any(r.min), ""});
    cases.push_back({r.entry, Any(r.max), ""});
    cases.push_back({r.entry, Any(r.min - 1), kAnyRefusal});
    cases.push_back({r.entry, Any(r.max + 1), kAnyRefusal});
  }
  checkAll(cases);
}

TEST(CatalogueEdgeLogic, StatusCodesMatchedAsText) {
  // The number is turned into decimal text before matching, so -429 fails on its minus sign and
  // 1000 on its fourth digit. Without anchors the outcome differs: 1250 passes because it contains
  // 250, and -503 because it contains 503. 302 fails, since its 3 is outside the class and the 2
  // has no two digits after it.
  checkAll({
      // Integers whose decimal text must be three digits.
      {"alternate_api_response_under_load.throttled_status_code", Any(429), ""},
      {"alternate_api_response_under_load.throttled_status_code", Any(99),
       R"(value throttled_status_code: "99" does not match the pattern "^\\d{3}$")"
       "\n"},
      {"alternate_api_response_under_load.throttled_status_code", Any(1000), kAnyRefusal},
      {"alternate_api_response_under_load.throttled_status_code", Any(-429), kAnyRefusal},
      {"invalid_request_penalty.validate_on_origin_response_code", Any(429), ""},
      {"invalid_request_penalty.validate_on_origin_response_code", Any(99), kAnyRefusal},
      {"invalid_request_penalty.validate_on_origin_response_code", Any(1000), kAnyRefusal},
      {"invalid_request_penalty.validate_on_origin_response_code", Any(-42), kAnyRefusal},
      // An unanchored class of 2, 4, 5 and the bar, then two digits, anywhere.
      {"stored_page_waiting_room.waiting_room_status_code", Any(503), ""},
      {"stored_page_waiting_room.waiting_room_status_code", Any(1250), ""},
      {"stored_page_waiting_room.waiting_room_status_code", Any(250), ""},
      {"stored_page_waiting_room.waiting_room_status_code", Any(-503), ""},
      {"stored_page_waiting_room.waiting_room_status_code", Any(302),
       R"(value waiting_room_status_code: "302" does not match the pattern "[2|4|5][0-9][0-9]")"
       "\n"},
      {"stored_page_waiting_room.waiting_room_status_code", Any(304), kAnyRefusal},
      {"stored_page_waiting_room.waiting_room_status_code", Any(100), kAnyRefusal},
      {"stored_page_waiting_room.waiting_room_status_code", Any(99), kAnyRefusal},
      // A text of three digits.
      {"sticky_origin_load_balancing.all_down_status_code", text("503"), ""},
      {"sticky_origin_load_balancing.all_down_status_code", text("50a"), kAnyRefusal},
      {"sticky_origin_load_balancing.all_down_status_code", text("5030"), kAnyRefusal},
  });
}

TEST(CatalogueEdgeLogic, TextPatterns) {
  // Options that share the label rule even though their names suggest different uses: labels,
  // cookie names and a header value.
  const char* const labels[] = {
      "cookie_based_visitor_segmentation.label",
      "cookie_based_visitor_segmentation.segment_tracking_cookie_name",
      "sticky_origin_load_balancing.origin_cookie_name",
      "invalid_request_penalty.user_identification_key_cookie",
      "invalid_request_penalty.validate_on_origin_header_value",
      "stored_page_waiting_room.allowed_user_cookie_label",
      "stored_page_waiting_room.waiting_room_cookie_label",
      "alternate_api_response_under_load.label",
  };
  for (const char* e : labels) {
    // The probe holds one of each permitted kind of character: upper and lower case letters,
    // hyphen, underscore, digits, dot and star. The blank and the slash tried next are both
    // outside the set.
    EXPECT_EQ(check(e, text("A-z_0.9*")), "") << e;
    EXPECT_NE(check(e, text("a b")), "") << e;
    EXPECT_NE(check(e, text("a/b")), "") << e;
  }
  // One label pins the complete message, which quotes the value because a label is no secret. The
  // message prints backslashes doubled, and the raw literal shows them just as they appear.
  EXPECT_EQ(check("gradual_alternate_origin_release.label", text("my label")),
            R"(value label: "my label" does not match the pattern "^[a-zA-Z0-9_\\-*\\.]+$")"
            "\n");
  // These options share the path rule, which for media_math_prefix is not evident from the name.
  const char* const paths[] = {
      "advertising_tag_collection.media_math_prefix",
      "advertising_tag_collection_with_partners.media_math_prefix",
      "sticky_origin_load_balancing.all_down_bro_vane_file",
      "ip_and_location_access_policy.branded403_file",
      "invalid_request_penalty.penalty403_bro_vane_path",
      "alternate_api_response_under_load.bro_vane_path",
      "stored_page_waiting_room.waiting_room_directory",
  };
  // A path may contain a blank, as in "wait room", but not #, square brackets or @. Each forbidden
  // character has its own probe, so dropping one from the pattern shows up on its own.
  for (const char* e : paths) {
    EXPECT_EQ(check(e, text("/static/wait room/index.html")), "") << e;
    for (const char* bad : {"/a#b", "/a[1]", "/a]", "/user@host"}) {
      EXPECT_NE(check(e, text(bad)), "") << e << " " << bad;
    }
  }
  // Two rules for domains differ by the leading dot: .example.com is refused for the segmentation
  // cookie and accepted for the queue cookies. A duration needs a unit, so 30d passes and 30 does
  // not. Expiry dates are plain digits, so the hyphens of 2023-01-05 are refused. The redirect
  // URIs refuse a tab as well as a blank.
  checkAll({
      // Cookie domains on a host name: two labels at least, no leading dot.
      {"sticky_origin_load_balancing.stickiness_cookie_domain", text("example.com"), ""},
      {"sticky_origin_load_balancing.stickiness_cookie_domain", text("localhost"), kAnyRefusal},
      {"cookie_based_visitor_segmentation.population_cookie_domain", text("shop"), kAnyRefusal},
      {"cookie_based_visitor_segmentation.population_cookie_domain", text(".example.com"),
       kAnyRefusal},
      // The cookie domain pattern admits a leading dot.
      {"high_demand_queue.custom_cookie_domain", text(".example.com"), ""},
      {"first_in_first_out_waiting_room.custom_cookie_domain", text(".shop.example.com"), ""},
      {"stored_page_waiting_room.allowed_user_cookie_domain", text(".example.com"), ""},
      {"stored_page_waiting_room.waiting_room_cookie_domain", text(".example.com"), ""},
      {"stored_page_waiting_room.waiting_room_cookie_domain", text("example"), kAnyRefusal},
      {"high_demand_queue.custom_cookie_domain", text("-bad.example.com"), kAnyRefusal},
      {"cookie_based_visitor_segmentation.population_duration", text("30d"), ""},
      {"cookie_based_visitor_segmentation.population_duration", text("30"), kAnyRefusal},
      {"gradual_alternate_origin_release.population_expiration_date", text("1672876800"), ""},
      {"sticky_origin_load_balancing.stickiness_expiration_date", text("2023-01-05"), kAnyRefusal},
      {"ip_and_location_access_policy.branded403_url", text("https://example.com/denied"), ""},
      {"invalid_request_penalty.failure302_uri", text("/try again"), kAnyRefusal},
      {"invalid_request_penalty.penalty302_uri", text("/penalty\t"), kAnyRefusal},
      {"invalid_request_penalty.validate_on_origin_header_name", text("X-Invalid"), ""},
      {"invalid_request_penalty.validate_on_origin_header_name", text("X:Invalid"), kAnyRefusal},
      {"sticky_origin_load_balancing.failover_origin_map.from_origin_id", text("eu-1.static"), ""},
      {"sticky_origin_load_balancing.failover_origin_map.from_origin_id", text("eu 1"),
       kAnyRefusal},
  });
  // The empty text passes every pattern of the area.
  eachPatternEntry([](const std::string& name, const catalogue::Entry& e, std::string_view) {
    // Options of integer type with a pattern, such as throttled_status_code, are passed over
    // because a text is not a value of theirs. For the others the empty text is let through even
    // where the pattern ends in + and would need at least one character.
    if (e.kind == catalogue::Kind::String) {
      EXPECT_EQ(check(name, text("")), "") << name;
    }
  });
  // Types are the schema's: these take any value of theirs.
  checkAll({
      {"high_demand_queue.waiting_room_path", text("any text [at] all#"), ""},
      {"edge_compute_attachment.quorvan_id", text("not an id!"), ""},
      {"bulk_redirect_policy.zephlin_shared_policy", Any(-7), ""},
      {"invalid_request_penalty.penalty_threshold", Any(0), ""},
      {"sticky_origin_load_balancing.failover_attempts_threshold", Any(-1), ""},
  });
}

// The labels the area's options use, counted from its tables (the common uuid left out).
TEST(CatalogueEdgeLogic, PatternLabels) {
  // Counts uses of a label, not distinct patterns: two options with the same rule add 2. Fields
  // inside nested blocks count as well, such as from_origin_id.
  std::map<std::string, int> got;
  eachPatternEntry([&](const std::string&, const catalogue::Entry&, std::string_view label) {
    // operator[] creates a missing label at 0, so its first use counts as 1.
    ++got[std::string(label)];
  });
  // The counts add up to 45 options with a pattern. An option that gains, loses or changes its
  // pattern alters a count and fails here, even if no case above probes it. The seven for
  // path_text agree with the seven paths tried in TextPatterns.
  EXPECT_EQ(got, (std::map<std::string, int>{{"cookie_domain", 4},
                                             {"digits", 2},
                                             {"duration_text", 3},
                                             {"header_name", 1},
                                             {"host_name", 2},
                                             {"label_text", 18},
                                             {"no_space", 3},
                                             {"origin_identifier", 1},
                                             {"path_text", 7},
                                             {"status_class_text", 1},
                                             {"three_digit_status", 3}}));
}

TEST(CatalogueEdgeLogic, SaltsAreSecrets) {
  // The complete list for the area: four cookie salts and the r5u_token of each of five nested
  // blocks. A newly marked option fails the comparison until it is added.
  const std::set<std::string> want = {
      "cookie_based_visitor_segmentation.population_cookie_salt",
      "sticky_origin_load_balancing.stickiness_cookie_salt",
      "sticky_origin_load_balancing.all_down_bro_vane.r5u_token",
      "ip_and_location_access_policy.bro_vane.r5u_token",
      "invalid_request_penalty.penalty_bro_vane.r5u_token",
      "alternate_api_response_under_load.bro_vane.r5u_token",
      "stored_page_waiting_room.allowed_user_cookie_salt",
      "stored_page_waiting_room.waiting_room_cookie_salt",
      "stored_page_waiting_room.waiting_room_bro_vane.r5u_token",
  };
  std::set<std::string> got;
  for (const char* b : kBehaviours) {
    // Named through std::function so that it can recurse. The prefix `at` grows by one part per
    // level, which yields names like stored_page_waiting_room.waiting_room_bro_vane.r5u_token.
    std::function<void(const SchemaMap&, const std::string&)> each = [&](const SchemaMap& opts,
                                                                         const std::string& at) {
      for (const auto& [k, s] : opts) {
        if (s.Sensitive) got.insert(at + "." + k);
        // Goes down just where the element is a resource, that is, a block with fields. A list of
        // plain texts has a schema as its element and nothing below it to visit.
        if (s.Elem.resource()) each(options(s), at + "." + k);
      }
    };
    each(options(*entry(b)), b);
  }
  EXPECT_EQ(got, want);
  // The four salts also follow the label pattern. The message for a refused salt must name the
  // option and leave the value out, unlike the one for gradual_alternate_origin_release.label,
  // which quotes it.
  for (const char* salt : {"cookie_based_visitor_segmentation.population_cookie_salt",
                           "sticky_origin_load_balancing.stickiness_cookie_salt",
                           "stored_page_waiting_room.allowed_user_cookie_salt",
                           "stored_page_waiting_room.waiting_room_cookie_salt"}) {
    // Cuts after the first dot, so the first entry gives population_cookie_salt. That is enough
    // because these salts sit directly in their behaviours.
    std::string name(std::string_view(salt).substr(std::string_view(salt).find('.') + 1));
    // The value breaks the pattern twice, with a blank and with an exclamation mark, yet the
    // expected text is the same for all four apart from the name. The hyphenated form below
    // contains permitted characters alone and passes.
    EXPECT_EQ(check(salt, text("s3cr3t salt!")),
              "value " + name + R"( does not match the pattern "^[a-zA-Z0-9_\\-*\\.]+$")" + "\n")
        << salt;
    EXPECT_EQ(check(salt, text("s3cr3t-salt")), "") << salt;
  }
}

TEST(CatalogueEdgeLogic, BehaviourShapes) {
  const SchemaMap& m = catalogueMap();
  for (const char* b : kBehaviours) {
    // Checked first because at() would throw for a missing key, which would end the test without
    // this message.
    ASSERT_TRUE(m.contains(b)) << b;
    const std::string& d = m.at(b).Description;
    // alternate_api_response_under_load is the one behaviour of this list that may be used in
    // includes; for the others the description must end with the opposite sentence.
    bool includes = std::string_view(b) == "alternate_api_response_under_load";
    EXPECT_TRUE(d.ends_with(includes ? "This behavior can be used in includes."
                                     : "This behavior cannot be used in includes."))
        << b;
    EXPECT_EQ(d.find("internal usage"), std::string::npos) << b;
  }
  EXPECT_NE(m.at("first_in_first_out_waiting_room").Description.find("BETA"), std::string::npos);
  // Two behaviours carry only the common options.
  for (const char* b :
       {"high_demand_queue_on_edge_compute", "standalone_first_in_first_out_waiting_room"}) {
    std::set<std::string> got;
    for (const auto& [k, s] : options(m.at(b))) got.insert(k);
    // These are the three options that every behaviour has in common. Comparing the whole set
    // proves that the two behaviours add nothing of their own, not even `enabled`.
    EXPECT_EQ(got, (std::set<std::string>{"locked", "template_uuid", "uuid"})) << b;
  }
  // The queue has no `enabled` switch. The framework test below relies on the same fact when it
  // expects a configuration with `enabled` to be refused.
  EXPECT_FALSE(options(m.at("high_demand_queue")).contains("enabled"));

  // Twins: the same options with the same types, rules and texts.
  auto same = [&](const char* a, const char* b, std::set<std::string> differ) {
    // Compares the top-level options of two behaviours. Fields inside nested blocks are not
    // compared, so a difference there has to be caught by other tests.
    const SchemaMap& x = options(m.at(a));
    const SchemaMap& y = options(m.at(b));
    // Equal sizes, plus the check that every key of x is in y, mean the key sets are the same.
    // ASSERT leaves just this lambda, so the other pairs are still compared.
    ASSERT_EQ(x.size(), y.size()) << a << " " << b;
    for (const auto& [k, s] : x) {
      ASSERT_TRUE(y.contains(k)) << b << " lacks " << k;
      const Schema& t = y.at(k);
      EXPECT_EQ(s.Type, t.Type) << k;
      // Compares merely whether both options have a validator, not whether the two validators
      // accept the same values.
      EXPECT_EQ(bool(s.ValidateDiagFunc), bool(t.ValidateDiagFunc)) << k;
      // Works in both directions: an option named in `differ` must have different texts, and any
      // other option must have the same one. If the two descriptions of zephlin_shared_policy
      // became equal, this would fail until the name is removed from the set.
      EXPECT_EQ(s.Description == t.Description, !differ.contains(k)) << k;
    }
  };
  same("high_demand_queue", "first_in_first_out_waiting_room", {"zephlin_shared_policy"});
  // The empty set demands equal descriptions for every option of this pair.
  same("advertising_tag_collection", "advertising_tag_collection_with_partners", {});
  same("bulk_redirect_policy", "origin_path_rewrite_policy", {"zephlin_policy"});

  // Section titles and the other export-compatibility options.
  for (const char* e : {
           "cookie_based_visitor_segmentation.segment_tracking_title",
           "cookie_based_visitor_segmentation.population_title",
           "gradual_alternate_origin_release.population_title",
           "gradual_alternate_origin_release.failover_title",
           "sticky_origin_load_balancing.stickiness_title",
           "sticky_origin_load_balancing.all_down_title",
           "sticky_origin_load_balancing.failover_title",
           "sticky_origin_load_balancing.cached_content_title",
           "invalid_request_penalty.user_identification_title",
           "invalid_request_penalty.validation_title",
           "invalid_request_penalty.penalty_title",
           "stored_page_waiting_room.user_identification_title",
           "stored_page_waiting_room.allowed_user_cookie_management_title",
           "stored_page_waiting_room.waiting_room_cookie_management_title",
           "stored_page_waiting_room.waiting_room_management_title",
           "high_demand_queue.waiting_room_title",
           "high_demand_queue.access_title",
           "first_in_first_out_waiting_room.waiting_room_title",
           "first_in_first_out_waiting_room.access_title",
           "edge_compute_attachment.create_quorvan",
           "edge_compute_attachment.resource_tier",
       }) {
    const Schema* s = entry(e);
    // Stops the test before s is dereferenced, with the entry's name in the message.
    ASSERT_NE(s, nullptr) << e;
    EXPECT_EQ(s->Type, TypeString) << e;
    EXPECT_EQ(s->Description, kExportText) << e;
    EXPECT_FALSE(s->ValidateDiagFunc) << e;
  }

  // The nested forms.
  const struct {
    // `fields` is the exact set of names and not a selection. The dotted name may go through a
    // block into another one, as with waiting_room_cp_code.cp_code_limits.
    const char* entry;
    // 1 marks a block that stands for a single object, and 0 sets no upper limit, which
    // failover_origin_map needs to hold several mappings.
    int max_items;
    std::set<std::string> fields;
  } blocks[] = {
      {"bulk_redirect_policy.zephlin_policy", 1, {"id", "name"}},
      {"advertising_tag_collection_with_partners.zephlin_policy", 1, {"id", "name"}},
      {"sticky_origin_load_balancing.all_down_bro_vane",
       1,
       {"cp_code", "download_domain_name", "r5u_token"}},
      {"alternate_api_response_under_load.throttled_cp_code",
       1,
       {"cp_code_limits", "created_date", "description", "id", "name", "products"}},
      {"stored_page_waiting_room.waiting_room_cp_code.cp_code_limits",
       1,
       {"current_capacity", "limit", "limit_type"}},
      {"sticky_origin_load_balancing.failover_origin_map", 0, {"from_origin_id", "to_origin_ids"}},
  };
  for (const auto& b : blocks) {
    const Schema* s = entry(b.entry);
    ASSERT_NE(s, nullptr) << b.entry;
    // A block has a resource as its element, while a list of plain values has a schema, which the
    // next loop asserts. Asking for the wrong one gives null.
    ASSERT_NE(s->Elem.resource(), nullptr) << b.entry;
    EXPECT_EQ(s->MaxItems, b.max_items) << b.entry;
    EXPECT_FALSE(s->Description.empty()) << b.entry;
    std::set<std::string> got;
    for (const auto& [k, f] : options(*s)) got.insert(k);
    EXPECT_EQ(got, b.fields) << b.entry;
  }
  for (const char* e : {"gradual_alternate_origin_release.failover_response_code",
                        "sticky_origin_load_balancing.failover_status_codes",
                        "sticky_origin_load_balancing.failover_origin_map.to_origin_ids",
                        "invalid_request_penalty.user_identification_key_headers",
                        "stored_page_waiting_room.user_identification_key_params",
                        "high_demand_queue.waiting_room_assets_paths"}) {
    const Schema* s = entry(e);
    ASSERT_NE(s, nullptr) << e;
    EXPECT_EQ(s->Type, TypeList) << e;
    ASSERT_NE(s->Elem.schema(), nullptr) << e;
    // The elements have no validator, so odd values such as "5xx" among the response codes are
    // accepted, as the framework test confirms.
    EXPECT_FALSE(s->Elem.schema()->ValidateDiagFunc) << e;
    EXPECT_FALSE(s->Description.empty()) << e;
  }
  EXPECT_EQ(entry("edge_compute_attachment.enabled")->Type, TypeBool);
  // An integer in the schema, although its rule is a pattern applied to its decimal text.
  EXPECT_EQ(entry("stored_page_waiting_room.waiting_room_status_code")->Type, TypeInt);
}

// ---- through the framework ----

const Harness& harness() {
  // A function-local static is built on the first call and then shared by the two tests below. It
  // is const, and both tests merely read from it, so neither can affect the other.
  static const Harness h({realFormat()});
  return h;
}

TEST(CatalogueEdgeLogic, RefusalsThroughTheFramework) {
  // Holds the index of the first behaviour, so a case that expects an error has to put the faulty
  // behaviour first in its list.
  const std::string at = "@.rules_v2023_01_05[0].behavior[0].";
  // Ends with a blank, since the path that starts with @ is joined directly to it.
  const std::string tooMany =
      "error: List longer than MaxItems (Attribute supports 1 item maximum, config has 2 "
      "declared) ";
  // An empty `want` means that the configuration is valid. In the failover case the error is at
  // index 1: the first mapping passes with "us 1", because destination texts are not checked, and
  // the third is empty and passes because neither field is required. `behaviors` may hold several
  // behaviours separated by commas.
  const struct {
    const char* name;
    const char* behaviors;
    std::string want;
  } cases[] = {
      {"a second policy reference",
       R"({"bulk_redirect_policy": [{"zephlin_policy": [{"id": 1}, {"id": 2}]}]})",
       tooMany + at + "bulk_redirect_policy[0].zephlin_policy\n"},
      {"a second throttled CP code",
       R"({"alternate_api_response_under_load": [{
           "throttled_cp_code": [{"id": 1}, {"id": 2}]}]})",
       tooMany + at + "alternate_api_response_under_load[0].throttled_cp_code\n"},
      {"a second waiting room account",
       R"({"stored_page_waiting_room": [{"waiting_room_bro_vane": [{}, {}]}]})",
       tooMany + at + "stored_page_waiting_room[0].waiting_room_bro_vane\n"},
      {"a second limits record inside the CP code",
       R"({"stored_page_waiting_room": [{
           "waiting_room_cp_code": [{"cp_code_limits": [{}, {}]}]}]})",
       tooMany + at + "stored_page_waiting_room[0].waiting_room_cp_code[0].cp_code_limits\n"},
      {"each failover mapping checked on its own",
       R"({"sticky_origin_load_balancing": [{"failover_origin_map": [
           {"from_origin_id": "eu-1", "to_origin_ids": ["us 1", "500"]},
           {"from_origin_id": "eu 2"}, {}]}]})",
       R"(error: value from_origin_id: "eu 2" does not match the pattern )"
       R"("^[a-zA-Z0-9_\\-\\.]+$" )" +
           at + "sticky_origin_load_balancing[0].failover_origin_map[1].from_origin_id\n"},
      {"a salt named, never repeated",
       R"({"stored_page_waiting_room": [{"waiting_room_cookie_salt": "pepper and salt"}]})",
       R"(error: value waiting_room_cookie_salt does not match the pattern )"
       R"("^[a-zA-Z0-9_\\-*\\.]+$" )" +
           at + "stored_page_waiting_room[0].waiting_room_cookie_salt\n"},
      {"a cache lifetime below its bound",
       R"({"alternate_api_response_under_load": [{"bro_vane": [{"r5u_token": "tok"}],
           "alternate_response_cache_ttl": 4}]})",
       "error: expected alternate_response_cache_ttl to be in the range (5 - 30), got 4 " + at +
           "alternate_api_response_under_load[0].alternate_response_cache_ttl\n"},
      {"status codes in lists are not checked",
       R"({"gradual_alternate_origin_release": [{"failover_response_code": ["5xx", ""],
           "failover_duration": 0}]})",
       ""},
      {"empty blocks of the bare behaviours",
       R"({"high_demand_queue_on_edge_compute": [{"locked": true}]},
          {"standalone_first_in_first_out_waiting_room": [{}]})",
       ""},
  };
  for (const auto& c : cases) {
    // Puts the case's text between the brackets of the behaviour list, which is why each case
    // gives bare objects without a surrounding array.
    std::string config =
        block(std::string(R"({"name": "default", "behavior": [)") + c.behaviors + "]}");
    std::string got = harness().validate(config);
    EXPECT_EQ(got, c.want) << c.name;
    // Matters for the salt case, where "pepper" is part of the refused value. It is a check of its
    // own, so a leak is still reported as such if the expected wording has changed too.
    EXPECT_EQ(got.find("pepper"), std::string::npos) << c.name;
  }

  // An option that a bare behaviour does not hold is not in its schema at all.
  SchemaMap s = harness().registry().Schemas();
  const auto& rule = *s.at(kFormat).Elem.resource();
  // The last two rows differ just in the option: enabled is unknown to high_demand_queue,
  // session_auto_prolong is known. That shows the refusal comes from the name and not from the
  // behaviour or the form of the configuration.
  const struct {
    const char* behavior;
    bool known;
  } options[] = {
      {R"({"high_demand_queue_on_edge_compute": [{"enabled": true}]})", false},
      {R"({"standalone_first_in_first_out_waiting_room": [{"zephlin_shared_policy": 1}]})", false},
      {R"({"high_demand_queue": [{"enabled": true}]})", false},
      {R"({"high_demand_queue": [{"session_auto_prolong": true}]})", true},
  };
  for (const auto& o : options) {
    std::string config = std::string(R"({"name": "r", "behavior": [)") + o.behavior + "]}";
    // Decoding needs just the type implied by the schema, so an unknown option fails at this step
    // and no validator is called.
    auto [v, err] = sdk::values::DecodeJSON(config, rule.ImpliedType());
    EXPECT_EQ(err == nullptr, o.known) << config << ": " << base::Text(err);
  }
}

TEST(CatalogueEdgeLogic, NestedRecordsReachTheRuleTree) {
  // Covers the nested forms together: single blocks, a block within a block, a repeated block, an
  // empty block list, and a behaviour that has nothing but a common option.
  const std::string config = block(R"({"name": "default", "behavior": [
      {"alternate_api_response_under_load": [{"enabled": true,
          "zephlin_policy": [{"id": 4321, "name": "api-prio"}],
          "use_throttled_cp_code": true,
          "throttled_cp_code": [{"id": 777, "name": "throttled", "products": ["Fresca"],
                                 "cp_code_limits": [{"limit": 10, "limit_type": "global"}]}],
          "bro_vane": [{"cp_code": 12, "download_domain_name": "store.example.net",
                        "r5u_token": "tok"}],
          "bro_vane_path": "/fallback/api.json", "alternate_response_cache_ttl": 30,
          "throttled_status_code": 429}]},
      {"sticky_origin_load_balancing": [{"failover_mode": "MANUAL",
          "failover_origin_map": [{"from_origin_id": "eu-1", "to_origin_ids": ["eu-2", "us-1"]},
                                  {"from_origin_id": "us-1"}],
          "failover_status_codes": ["500", "503"], "all_down_bro_vane": []}]},
      {"ip_and_location_access_policy": [{"enable_branded403": true,
          "branded403_status_code": 302, "branded403_url": "https://example.com/denied"}]},
      {"high_demand_queue_on_edge_compute": [{
          "uuid": "123e4567-e89b-12d3-a456-426614174000"}]}]})");
  // Blocks limited to one element become objects, at the second level too: throttled_cp_code and
  // the cp_code_limits inside it. failover_origin_map has no such limit and stays an array, and
  // its second mapping leaves out the unset destinations. The empty all_down_bro_vane list
  // disappears, while uuid is placed beside `options` and not within it, which leaves the last
  // behaviour with empty options. Names turn to camel case around their digits:
  // branded403_status_code becomes branded403StatusCode.
  EXPECT_EQ(rendered(harness(), config),
            R"({"rules":{"behaviors":[)"
            R"({"name":"alternateApiResponseUnderLoad","options":{)"
            R"("alternateResponseCacheTtl":30,)"
            R"("broVane":{"cpCode":12,"downloadDomainName":"store.example.net","r5uToken":"tok"},)"
            R"("broVanePath":"/fallback/api.json","enabled":true,)"
            R"("throttledCpCode":{"cpCodeLimits":{"limit":10,"limitType":"global"},"id":777,)"
            R"("name":"throttled","products":["Fresca"]},)"
            R"("throttledStatusCode":429,"useThrottledCpCode":true,)"
            R"("zephlinPolicy":{"id":4321,"name":"api-prio"}}},)"
            R"({"name":"stickyOriginLoadBalancing","options":{"failoverMode":"MANUAL",)"
            R"("failoverOriginMap":[{"fromOriginId":"eu-1","toOriginIds":["eu-2","us-1"]},)"
            R"({"fromOriginId":"us-1"}],"failoverStatusCodes":["500","503"]}},)"
            R"({"name":"ipAndLocationAccessPolicy","options":{"branded403StatusCode":302,)"
            R"("branded403Url":"https://example.com/denied","enableBranded403":true}},)"
            R"({"name":"highDemandQueueOnEdgeCompute","options":{},)"
            R"("uuid":"123e4567-e89b-12d3-a456-426614174000"}],)"
            R"("name":"default","options":{}}})");
}

}  // namespace
}  // namespace providers::property::ruleformats
