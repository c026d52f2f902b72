/*
 * Exercises the validation rules by running them on small records and plain values and comparing
 * the resulting text. The fixture records each build an Errors set in Validate() and end with
 * Filter(), so a validator that reaches one through a list, map or optional nests its set under
 * the caller's key. The cases cover set text and structure, what counts as blank or absent, the
 * bounded rules, rule order and conditions, and message templates. Most expectations go through
 * check(), which turns a null error into "<nil>" so that passing and failing cases compare alike.
 */
#include "base/validation/validation.h"

#include <gtest/gtest.h>

namespace fixture {

namespace v = base::validation;

// An empty Type stops at Required. In would let an empty text pass, so both rules are needed to
// insist on one of the two listed values.
struct Connector {
  std::string Name;
  std::string Type;
  // Must stay const and return exactly base::error: SubjectOf detects a record's own check by that
  // signature, and with another one the record would compile but its nested check would not run.
  base::error Validate() const {
    return v::Errors{
        {"Name", v::Validate(Name, v::Required)},
        {"Type", v::Validate(Type, v::Required, v::In("S3", "GCS"))},
    }
        .Filter();
  }
};

// Length(1, 1) belongs to the list itself and runs before the elements' own checks. GroupID has no
// rule, so an absent one is accepted.
struct StreamConfiguration {
  std::vector<Connector> Connectors;
  std::optional<int64_t> GroupID;
  base::error Validate() const {
    return v::Errors{
        {"Connectors", v::Validate(Connectors, v::Required, v::Length(1, 1))},
    }
        .Filter();
  }
};

// The smallest checked record: a default-constructed one fails with a set holding one entry, which
// makes it handy for nesting cases.
struct Params {
  std::string GroupID;
  base::error Validate() const {
    return v::Errors{{"GroupID", v::Validate(GroupID, v::Required)}}.Filter();
  }
};

// Deriving from NamedText makes SubjectOf and Scalar::Of treat it as text, so Required, In and the
// other text rules apply to it without conversions.
struct Network : base::json::NamedText {
  using NamedText::NamedText;
};

}  // namespace fixture

namespace {

namespace v = base::validation;
using base::Text;
using namespace fixture;

// Returns std::string, so EXPECT_EQ against a literal compares contents and not pointers.
std::string check(const base::error& e) {
  return e ? e->Text() : "<nil>";
}

TEST(Validation, ErrorsOneLineText) {
  // A passing Validate() gives a null error, yet its key still enters the map. The set therefore
  // starts with three entries, and PolicyID goes away at Filter().
  v::Errors errs{
      {"Version", v::Validate(int64_t(0), v::Required)},
      {"ConfigID", v::Validate(0, v::Required)},
      {"PolicyID", v::Validate(std::string("p"), v::Required)},
  };
  auto err = errs.Filter();
  EXPECT_EQ(check(err), "ConfigID: cannot be blank; Version: cannot be blank.");
  EXPECT_EQ(errs.size(), 2u);  // Filter drops the passing entries in place

  // The extra parentheses are needed because the macro would otherwise split its arguments at the
  // comma inside the braces.
  EXPECT_EQ((v::Errors{{"a", nullptr}}.Filter()), nullptr);
  EXPECT_EQ(v::Errors{}.Text(), "");

  // Keys sort by bytes: capitals first, positions as texts.
  v::Errors order{
      {"b", base::New("x")}, {"B", base::New("y")}, {"10", base::New("z")}, {"2", base::New("w")}};
  // Since '1' sorts before '2', "10" precedes "2". Failures in a list with more than ten elements
  // may therefore print out of position order.
  EXPECT_EQ(order.Text(), "10: z; 2: w; B: y; b: x.");

  // A nested set prints in parentheses, with its own final full stop.
  auto nested = v::Errors{{"ItemsRequestParams", v::Validate(Params{})}}.Filter();
  EXPECT_EQ(check(nested), "ItemsRequestParams: (GroupID: cannot be blank.).");
}

TEST(Validation, NestedStructureReachableByType) {
  StreamConfiguration sc;
  // The second connector is invalid too, but two elements already break Length(1, 1). The first
  // failure ends the run, so no element errors appear in the text.
  sc.Connectors = {Connector{"a", "S3"}, Connector{"", "FTP"}};
  auto err = v::Errors{{"StreamConfiguration", v::Validate(sc)}}.Filter();
  EXPECT_EQ(check(err), "StreamConfiguration: (Connectors: the length must be exactly 1.).");

  // With one element the length passes and the element's own check runs. Each nested set closes
  // with its own full stop and parenthesis, which gives the run of ".)" at the end.
  sc.Connectors = {Connector{"", "FTP"}};
  err = v::Errors{{"StreamConfiguration", v::Validate(sc)}}.Filter();
  EXPECT_EQ(check(err),
            "StreamConfiguration: (Connectors: (0: (Name: cannot be blank; Type: must be a valid "
            "value.).).).");
  // Walks down one level at a time: record, field, list position, element field. The ASSERTs stop
  // the test before a null pointer is dereferenced, and at() throws if a key is absent.
  auto top = v::AsErrors(err);
  ASSERT_NE(top, nullptr);
  auto inner = v::AsErrors(top->at("StreamConfiguration"));
  ASSERT_NE(inner, nullptr);
  auto list = v::AsErrors(inner->at("Connectors"));
  ASSERT_NE(list, nullptr);
  auto elem = v::AsErrors(list->at("0"));
  ASSERT_NE(elem, nullptr);
  // The leaf is a single rule's Error and not a set, hence the cast to that type. Is() matches it
  // to ErrRequired by code, so it need not be the same object.
  auto name = std::dynamic_pointer_cast<const v::Error>(elem->at("Name"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Code(), "validation_required");
  EXPECT_TRUE(base::Is(elem->at("Name"), v::ErrRequired));
  EXPECT_FALSE(base::Is(elem->at("Name"), v::ErrInInvalid));

  // Required is what rejects zero connectors, as Length(1, 1) passes an empty list.
  sc.Connectors.clear();
  EXPECT_EQ(check(v::Validate(sc)), "Connectors: cannot be blank.");

  // Lists and maps of checked records are checked element by element; passing ones are left
  // out.
  std::vector<Connector> list2{{"a", "S3"}, {"b", "x"}, {"", "GCS"}};
  // No rules are given, yet the elements are checked because their type has Validate(). Position 0
  // passes and leaves no entry.
  EXPECT_EQ(check(v::Validate(list2)),
            "1: (Type: must be a valid value.); 2: (Name: cannot be blank.).");
  // Deref looks through shared_ptr to find the element's Validate(). The null "n" becomes a Nil
  // subject that carries no validate function, so it yields no failure.
  std::map<std::string, std::shared_ptr<Connector>> byName{
      {"k", std::make_shared<Connector>(Connector{"", "S3"})}, {"n", nullptr}};
  EXPECT_EQ(check(v::Validate(byName)), "k: (Name: cannot be blank.).");
  // An absent record is not checked unless a rule asks for it.
  std::optional<Params> none;
  EXPECT_EQ(v::Validate(none), nullptr);
  EXPECT_EQ(check(v::Validate(none, v::Required)), "cannot be blank");
  // A present record is not blank even when all its fields are, so Required passes and the message
  // comes from the record's own check.
  EXPECT_EQ(check(v::Validate(std::optional<Params>(Params{}), v::Required)),
            "GroupID: cannot be blank.");
}

// Runs five presence rules over one table, so two flags per value fix the expected outcome of them
// all.
TEST(Validation, RequiredAndPresence) {
  struct Case {
    const char* name;
    v::Subject subject;
    bool blank;  // Required fails
    bool nil;    // NotNil fails
  };
  std::vector<int> empty_list, list{1};
  std::map<std::string, int> empty_map;
  // These three separate absence from zero: absent is nil, while zero is present but blank.
  std::optional<int64_t> absent, zero = 0, seven = 7;
  std::optional<std::vector<int>> present_empty = std::vector<int>{};
  std::shared_ptr<std::string> null_ptr;
  Network empty_net, net("STAGING");
  base::json::RawMessage no_raw, raw("{}");
  base::json::Value null_value, text_value("x");
  Params record;
  // Subjects view their values, which must outlive them.
  std::string empty_text, blank_text = " ";
  int zero_int = 0, negative = -3;
  double zero_float = 0;
  bool no = false, yes = true;
  base::time::Time zero_time, time = base::time::Date(2020, 1, 1);
  // A plain empty list or map counts as nil as well as blank. Inside an optional it is blank but
  // not nil, because SubjectOf sets pointer when it looks through the optional.
  Case cases[] = {
      {"empty text", v::SubjectOf(empty_text), true, false},
      {"blank text", v::SubjectOf(blank_text), false, false},
      {"zero", v::SubjectOf(zero_int), true, false},
      {"negative", v::SubjectOf(negative), false, false},
      {"zero float", v::SubjectOf(zero_float), true, false},
      {"false", v::SubjectOf(no), true, false},
      {"true", v::SubjectOf(yes), false, false},
      {"empty list", v::SubjectOf(empty_list), true, true},
      {"list", v::SubjectOf(list), false, false},
      {"empty map", v::SubjectOf(empty_map), true, true},
      {"absent optional", v::SubjectOf(absent), true, true},
      {"optional zero", v::SubjectOf(zero), true, false},
      {"optional seven", v::SubjectOf(seven), false, false},
      {"present empty list", v::SubjectOf(present_empty), true, false},
      {"null pointer", v::SubjectOf(null_ptr), true, true},
      {"empty named text", v::SubjectOf(empty_net), true, false},
      {"named text", v::SubjectOf(net), false, false},
      {"empty raw", v::SubjectOf(no_raw), true, false},
      {"raw", v::SubjectOf(raw), false, false},
      {"zero time", v::SubjectOf(zero_time), true, false},
      {"time", v::SubjectOf(time), false, false},
      {"null value", v::SubjectOf(null_value), true, true},
      {"text value", v::SubjectOf(text_value), false, false},
      {"record", v::SubjectOf(record), false, false},
  };
  // Taking "optional zero" (blank, not nil): Required and NilOrNotEmpty fail, NotNil passes, Nil
  // fails because a value is present, and Empty passes because that value is blank.
  for (const auto& c : cases) {
    EXPECT_EQ(check(v::Required.Check(c.subject)), c.blank ? "cannot be blank" : "<nil>") << c.name;
    EXPECT_EQ(check(v::NotNil.Check(c.subject)), c.nil ? "is required" : "<nil>") << c.name;
    // NilOrNotEmpty: blank but not absent.
    EXPECT_EQ(check(v::NilOrNotEmpty.Check(c.subject)),
              c.blank && !c.nil ? "cannot be blank" : "<nil>")
        << c.name;
    EXPECT_EQ(check(v::Nil.Check(c.subject)), c.nil ? "<nil>" : "must be blank") << c.name;
    EXPECT_EQ(check(v::Empty.Check(c.subject)), c.blank ? "<nil>" : "must be blank") << c.name;
  }
}

// Checks the bounds, membership and text forms at and around their limits, including the empty
// values they let through.
TEST(Validation, BoundedRulesPassEmptyValues) {
  struct Case {
    const char* name;
    // Holds the finished result and not a Subject, so temporaries such as std::string("abc") need
    // to live just until their Validate() call returns.
    base::error err;
    const char* want;
  };
  std::optional<int64_t> absent;
  // One element over the 5000 bound used below.
  std::vector<int> big(5001, 1);
  // Some rows turn on detail: "é" is two bytes in UTF-8 but one character, so Length(1, 1) fails
  // where RuneLength(1, 1) passes; 0 passes Min(1) because zero counts as empty; 101 against 100.5
  // and 5u against 5 compare across number kinds; "2023-01-02" lacks the time part RFC3339
  // demands; "XX" has the right shape but is not an accepted code.
  Case cases[] = {
      {"length between", v::Validate(std::string("abc"), v::Length(1, 2)),
       "the length must be between 1 and 2"},
      {"length counts bytes", v::Validate(std::string("é"), v::Length(1, 1)),
       "the length must be exactly 1"},
      {"rune length", v::Validate(std::string("é"), v::RuneLength(1, 1)), "<nil>"},
      {"length at most", v::Validate(big, v::Length(0, 5000)),
       "the length must be no more than 5000"},
      {"length at least", v::Validate(std::string("ab"), v::Length(3, 0)),
       "the length must be no less than 3"},
      {"length empty passes", v::Validate(std::string(), v::Length(1, 8192)), "<nil>"},
      {"length of a number", v::Validate(5, v::Length(1, 2)), "cannot get the length of int64"},
      {"min", v::Validate(int64_t(-5), v::Min(1)), "must be no less than 1"},
      {"min zero passes", v::Validate(0, v::Min(1)), "<nil>"},
      {"min absent passes", v::Validate(absent, v::Min(1)), "<nil>"},
      {"max", v::Validate(721, v::Max(720)), "must be no greater than 720"},
      {"max bound", v::Validate(720, v::Max(720)), "<nil>"},
      {"max float", v::Validate(180.5, v::Max(180.0)), "must be no greater than 180"},
      {"min float", v::Validate(-180.0, v::Min(-180.0)), "<nil>"},
      {"min fraction", v::Validate(0.0005, v::Min(0.001)), "must be no less than 0.001"},
      {"min negative", v::Validate(-2, v::Min(-1)), "must be no less than -1"},
      {"int against float", v::Validate(101, v::Max(100.5)), "must be no greater than 100.5"},
      {"exclusive min", v::Validate(1, v::Min(1).Exclusive()), "must be greater than 1"},
      {"exclusive max", v::Validate(5u, v::Max(5).Exclusive()), "must be less than 5"},
      {"in", v::Validate(std::string("FTP"), v::In("S3", "GCS")), "must be a valid value"},
      {"in is exact", v::Validate(std::string("s3"), v::In("S3", "GCS")), "must be a valid value"},
      {"in passes", v::Validate(std::string("GCS"), v::In("S3", "GCS")), "<nil>"},
      {"in empty passes", v::Validate(std::string(), v::In("S3")), "<nil>"},
      {"in named",
       v::Validate(Network("PRODUCTION"), v::In(Network("STAGING"), Network("PRODUCTION"))),
       "<nil>"},
      {"in numbers", v::Validate(int64_t(2), v::In(1, 2, 3)), "<nil>"},
      {"in list", v::Validate(std::string("x"), v::In(std::vector<std::string>{"a", "b"})),
       "must be a valid value"},
      {"not in", v::Validate(std::string("a"), v::NotIn("a")), "must not be in list"},
      {"match", v::Validate(std::string("ABC"), v::Match(base::regex::MustCompile("^[a-z]+$"))),
       "must be in a valid format"},
      {"match passes",
       v::Validate(std::string("abc"), v::Match(base::regex::MustCompile("^[a-z]+$"))), "<nil>"},
      {"match empty", v::Validate(std::string(), v::Match(base::regex::MustCompile("^[a-z]+$"))),
       "<nil>"},
      {"date", v::Validate(std::string("2023-01-02"), v::Date(std::string(base::time::RFC3339))),
       "must be a valid date"},
      {"date passes",
       v::Validate(std::string("2023-01-02T03:04:05+01:00"),
                   v::Date(std::string(base::time::RFC3339))),
       "<nil>"},
      {"date range",
       v::Validate(std::string("2023-01-02"),
                   v::Date("2006-01-02").Min(base::time::Date(2024, 1, 1))),
       "the date is out of range"},
      {"email", v::Validate(std::string("a.b+c@example.com"), v::Email), "<nil>"},
      {"email without domain dot", v::Validate(std::string("a@b"), v::Email),
       "must be a valid email address"},
      {"email shapes", v::Validate(std::string("plainaddress"), v::Email),
       "must be a valid email address"},
      {"email double dot", v::Validate(std::string("a..b@x.com"), v::Email),
       "must be a valid email address"},
      {"email empty", v::Validate(std::string(), v::Required, v::Email), "cannot be blank"},
      {"country", v::Validate(std::string("US"), v::CountryCode2), "<nil>"},
      {"country unknown", v::Validate(std::string("XX"), v::CountryCode2),
       "must be a valid two-letter country code"},
      {"country case", v::Validate(std::string("us"), v::CountryCode2),
       "must be a valid two-letter country code"},
  };
  // Streaming the name identifies the failing row, and EXPECT lets the remaining rows run.
  for (const auto& c : cases) EXPECT_EQ(check(c.err), c.want) << c.name;
}

TEST(Validation, RuleOrderConditionsAndMessages) {
  // The first failing rule gives the message.
  EXPECT_EQ(check(v::Validate(std::string(), v::Required, v::Length(1, 2))), "cannot be blank");
  // Required passes, so the run goes on to Length, where three bytes exceed the maximum of two.
  EXPECT_EQ(check(v::Validate(std::string("abc"), v::Required, v::Length(1, 2))),
            "the length must be between 1 and 2");

  // A rule whose condition is false passes whatever the value.
  EXPECT_EQ(v::Validate(std::string(), v::Required.When(false)), nullptr);
  EXPECT_EQ(check(v::Validate(std::string(), v::Required.When(true))), "cannot be blank");
  // The condition is false, so Empty runs instead of Required and rejects "x". With true, as in
  // the next case, Empty is not consulted.
  EXPECT_EQ(check(v::Validate(std::string("x"), v::When(false, v::Required).Else(v::Empty))),
            "must be blank");
  EXPECT_EQ(v::Validate(std::string("x"), v::When(true, v::Required).Else(v::Empty)), nullptr);
  // Skip ends the run before Required sees the empty text. Disabled by When(false), it has no
  // effect and Required fails as usual.
  EXPECT_EQ(v::Validate(std::string(), v::Skip, v::Required), nullptr);
  EXPECT_EQ(check(v::Validate(std::string(), v::Skip.When(false), v::Required)), "cannot be blank");
  EXPECT_EQ(v::Validate(Params{}, v::Skip), nullptr);  // also skips the record's own check

  // Error() is const and returns a new rule, so the shared Empty constant keeps its standard
  // message for other users.
  EXPECT_EQ(check(v::Validate(std::string("x"),
                              v::Empty.Error("must be blank when 'matchesAlways' is set"))),
            "must be blank when 'matchesAlways' is set");
  EXPECT_EQ(check(v::Validate(std::string("y"),
                              v::In("simple").Error("value 'y' is invalid. Must be: 'simple'"))),
            "value 'y' is invalid. Must be: 'simple'");
  // A custom message keeps the rule's parameters.
  EXPECT_EQ(check(v::Validate(std::string("abc"), v::Length(1, 2).Error("at most {{.max}} bytes"))),
            "at most 2 bytes");
  // The function reads s.i directly, which suits an int argument because SubjectOf stores signed
  // integers there. 7 % 2 is 1, so the error is returned.
  EXPECT_EQ(check(v::Validate(7, v::By([](const v::Subject& s) -> base::error {
                                return s.i % 2 ? base::New("must be even") : nullptr;
                              }))),
            "must be even");

  // Each keys failures by position (or map key); elements' own checks run too.
  std::vector<std::string> texts{"a", "", "c", ""};
  // The rule list runs afresh on each element. Positions 1 and 3 are empty and fail Required;
  // Length alone would have let them pass.
  auto each = v::Validate(texts, v::Each(v::Required, v::Length(1, 1)));
  EXPECT_EQ(check(each), "1: cannot be blank; 3: cannot be blank.");
  std::map<std::string, int> m{{"x", 5}, {"y", 50}};
  EXPECT_EQ(check(v::Validate(m, v::Each(v::Max(10)))), "y: must be no greater than 10.");
  std::vector<Params> params{Params{"g"}, Params{}};
  // Required accepts both records since a record is not blank, and the second then fails its own
  // check, giving one entry for position 1.
  EXPECT_EQ(check(v::Validate(params, v::Each(v::Required))), "1: (GroupID: cannot be blank.).");
  // A value that cannot be iterated gives a single plain error and not a keyed set.
  EXPECT_EQ(check(v::Validate(3, v::Each(v::Required))),
            "must be an iterable (map, slice or array)");

  // ValidateStruct: keys as given; an unnamed embedded record's set is merged.
  Params p;
  // Field() keeps a view of the value, so it must outlive the ValidateStruct() call. A named
  // variable does, and so does the Network temporary below, which lasts until the end of the full
  // statement.
  std::string config;
  // The empty key lifts p's GroupID failure to the top level instead of nesting it. The text
  // follows byte order and not argument order, so GroupID comes before configId.
  auto s = v::ValidateStruct({
      v::Field("configId", config, v::Required),
      v::Field("", p),
      v::Field("network", Network("x"), v::In("staging", "production")),
  });
  EXPECT_EQ(check(s),
            "GroupID: cannot be blank; configId: cannot be blank; network: must be a "
            "valid value.");
  EXPECT_NE(v::AsErrors(s), nullptr);
  // With no failures the result is a null error and not an empty set.
  EXPECT_EQ(v::ValidateStruct({v::Field("configId", std::string("1"), v::Required)}), nullptr);
}

TEST(Validation, ErrorTemplates) {
  // SetParams() returns a separate error and leaves the shared constant as it was. Message() still
  // gives the raw template, while Text() fills it in.
  auto e = v::ErrLengthOutOfRange->SetParams({{"min", "1"}, {"max", "8192"}});
  EXPECT_EQ(e->Text(), "the length must be between 1 and 8192");
  EXPECT_EQ(e->Message(), "the length must be between {{.min}} and {{.max}}");
  // With no parameters at all, the placeholder stays in the text as written. Once some are set, a
  // name not among them prints as "<no value>", as the next case shows.
  EXPECT_EQ(v::ErrLengthInvalid->Text(), "the length must be exactly {{.min}}");
  EXPECT_EQ(v::NewError("c", "x {{.missing}} y")->SetParams({{"a", "1"}})->Text(),
            "x <no value> y");
  // Matching goes by code, so added parameters do not stop the error from counting as the standard
  // one.
  EXPECT_TRUE(base::Is(e, v::ErrLengthOutOfRange));
}

}  // namespace
