// The operation frame, the table sub-provider, the waits registry and the resource helpers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "apiclient/pkg/session/session.h"
#include "base/log/context.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"
#include "pkg/korvel/wait.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/test_helpers.h"

namespace korvel {
namespace {

using base::time::Millisecond;
using base::time::Minute;
using base::time::Second;
using sdk::schema::Any;

// ---- waits and the poll loop

TEST(Waits, OneWaitPerNameWithTheFirstLengths) {
  // The name is the key. The second call passes one second for both lengths, yet it returns the
  // first object with its 60 s interval, so two callers that use the same name share one wait.
  Wait& a = RegisterWait("frame_test.first", Second * 60, Minute * 2);
  Wait& again = RegisterWait("frame_test.first", Second, Second);
  EXPECT_EQ(&a, &again);
  EXPECT_EQ(again.Interval(), Second * 60);
  EXPECT_EQ(a.Cycle(), Minute * 2) << "a cycle is the larger of interval and minimum";
  // With the minimum lowered to 1 s the larger of 60 s and 1 s is the interval, so it now sets the
  // cycle.
  a.SetMinimum(Second);
  EXPECT_EQ(a.Cycle(), Second * 60);
  EXPECT_THAT(WaitNames(), ::testing::Contains("frame_test.first"));
}

// The registration runs on the first call. That lets the two proxies below be constant-initialized
// with nothing but this function, and the registry is reached when a proxy is read or written.
Wait& proxied() {
  static Wait& w = RegisterWait("frame_test.proxied", Second * 5, Second);
  return w;
}
constinit WaitLength proxiedInterval{proxied, WaitLength::Interval};
constinit WaitLength proxiedMinimum{proxied, WaitLength::Minimum};

TEST(Waits, LengthsReadAndSetLikeVariables) {
  // Kept for the restore at the end: the proxy writes to the registered wait itself, not to a
  // copy.
  base::time::Duration saved = proxiedInterval;
  EXPECT_EQ(saved, Second * 5);
  EXPECT_EQ(static_cast<base::time::Duration>(proxiedMinimum), Second);
  proxiedInterval = Millisecond;
  EXPECT_EQ(proxied().Interval(), Millisecond);
  // The cycle is the larger of 1 ms and the untouched 1 s minimum.
  EXPECT_EQ(proxied().Cycle(), Second) << "the minimum still holds";
  // The wait is a process-wide static, so without this a repeated run in the same process would
  // read 1 ms where 5 s is expected.
  proxiedInterval = saved;
}

// In a fresh process: the test length is global to it.
TEST(WaitsDeathTest, TestWaitsReachPresentAndFutureWaits) {
  // The threadsafe style starts the test binary again for the child, so SetTestWaits cannot
  // shorten the waits of the other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code, since a failed expectation inside it would not reach
  // the parent. The wait registered before the call and the one registered after it must both end
  // up with a 3 ms cycle, although they ask for 5 and 60 minutes.
  EXPECT_EXIT(
      {
        Wait& before = RegisterWait("frame_test.before", Minute, Minute * 5);
        SetTestWaits(Millisecond * 3);
        Wait& after = RegisterWait("frame_test.after", Minute * 60, Minute * 60);
        bool ok = before.Cycle() == Millisecond * 3 && after.Cycle() == Millisecond * 3 &&
                  after.Interval() == Millisecond * 3;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Shared objects, because EndTextsByCause checks that the same error value comes back and not just
// the same text.
const base::error errDeadline = base::New("deadline text");
const base::error errCanceled = base::New("canceled text");

// The polled value is the read counter: read n returns n, so the last value tells which read it
// came from. The cases differ in how the loop ends: a finished value, a failed read, a deadline or
// a cancellation.
TEST(Poll, EndsAsTheReadsAndTheContextSay) {
  // The 1 ms wait keeps the cases with several reads short. The one-minute wait is for cases that
  // must not sit through a full sleep; if one did, the five-second limit at the end of the loop
  // would fail.
  Wait& fast = RegisterWait("frame_test.poll", Millisecond, Millisecond);
  Wait& slow = RegisterWait("frame_test.poll_slow", Minute, Minute);
  const base::error readFailed = base::New("read failed");
  struct Case {
    const char* name;
    Wait* wait;
    int doneAt;     // the read that is done (0: never)
    int failAt;     // the read that fails (0: never)
    bool cancel;    // cancel the context before polling
    int timeoutMs;  // 0: no deadline
    int wantReads;
    int wantLast;
    std::string wantErr;
  };
  // In the failing case reads 1 and 2 succeed and read 3 returns -1 with an error. Three reads are
  // counted, but the value handed back is 2, from the last good read.
  const Case cases[] = {
      {"done at once: no sleep at all", &slow, 1, 0, false, 0, 1, 1, ""},
      {"done after a few cycles", &fast, 4, 0, false, 0, 4, 4, ""},
      {"a failed read ends it with its error and the last good value", &fast, 0, 3, false, 0, 3, 2,
       "read failed"},
      {"the deadline during a sleep gives the caller's text", &slow, 0, 0, false, 20, 1, 1,
       "deadline text"},
      {"a cancellation gives the caller's text", &slow, 0, 0, true, 0, 1, 1, "canceled text"},
  };
  for (const auto& c : cases) {
    base::Context ctx = base::Background();
    // A function that does nothing, so the call after the poll also works for cases without a
    // deadline or cancellation.
    base::CancelFunc cancel = [] {};
    if (c.timeoutMs) {
      auto t = base::WithTimeout(ctx, std::chrono::milliseconds(c.timeoutMs));
      ctx = t.ctx;
      cancel = t.cancel;
    } else if (c.cancel) {
      auto t = base::WithCancel(ctx);
      ctx = t.ctx;
      cancel = t.cancel;
      // The context is already canceled when Poll starts, and still one read is expected: the loop
      // reads first and looks at the context when it would sleep.
      cancel();
    }
    int reads = 0;
    auto started = std::chrono::steady_clock::now();
    auto [last, err] = Poll<int>(
        ctx, *c.wait,
        [&]() -> base::Result<int> {
          ++reads;
          // The -1 is never a good value here, so it would show up in the comparison if Poll
          // returned the value of the failed read.
          if (reads == c.failAt) return {-1, readFailed};
          return {reads, nullptr};
        },
        [&](const int& v) { return c.doneAt != 0 && v >= c.doneAt; },
        PollEnd(errDeadline, errCanceled, "context terminated: %w"));
    // Releases the context of a deadline case. In the canceled case this is the second call, so
    // the cancel function has to accept being called again.
    cancel();
    EXPECT_EQ(reads, c.wantReads) << c.name;
    EXPECT_EQ(last, c.wantLast) << c.name;
    EXPECT_EQ(err ? err->Text() : "", c.wantErr) << c.name;
    // Proves that the 20 ms deadline and the cancellation interrupt the one-minute sleep instead
    // of being noticed after it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.name;
  }
}

TEST(Poll, EndTextsByCause) {
  // PollEnd returns a function that maps the cause of the context's end to the error the caller of
  // Poll gets. The two known causes are replaced by the given errors.
  auto ended = PollEnd(errDeadline, errCanceled, "wait context terminated: %w");
  EXPECT_EQ(ended(base::DeadlineExceeded), errDeadline);
  EXPECT_EQ(ended(base::Canceled), errCanceled);
  // Any other cause goes through the format text, and %w keeps it in the chain, so base::Is still
  // finds it.
  const base::error other = base::New("other");
  base::error wrapped = ended(other);
  EXPECT_EQ(base::Text(wrapped), "wait context terminated: other");
  EXPECT_TRUE(base::Is(wrapped, other));
}

// ---- resource helpers

TEST(SplitImportID, ExactlyTheAskedNumberOfParts) {
  struct Case {
    std::string id;
    size_t parts;
    std::vector<std::string> want;  // empty: the caller's error
  };
  // Empty parts count: "::" has two separators and gives three empty parts, and an empty id split
  // into one part succeeds with one empty string. Too few and too many parts both fail; the
  // surplus is not folded into the last part.
  const Case cases[] = {
      {"a:b:c", 3, {"a", "b", "c"}},
      {"a::c", 3, {"a", "", "c"}},
      {"::", 3, {"", "", ""}},
      {"a:b", 3, {}},
      {"a:b:c:d", 3, {}},
      {"", 1, {""}},
      {"abc", 2, {}},
  };
  for (const auto& c : cases) {
    auto [parts, err] = SplitImportID(c.id, ':', c.parts, "bad id");
    // An empty list means failure, which is different from a list holding one empty string as in
    // the case with an empty id.
    if (c.want.empty()) {
      EXPECT_EQ(base::Text(err), "bad id") << c.id;
    } else {
      EXPECT_EQ(err, nullptr) << c.id;
      EXPECT_EQ(parts, c.want) << c.id;
    }
  }
}

// Resource data reads its resource's schema: the resource lives as long as the test.
std::shared_ptr<sdk::schema::ResourceData> dataOf(sdk::schema::Resource& r,
                                                  const SchemaMap& schema) {
  r.Schema = schema;
  // The build error is dropped here, so the caller has to check the result for null.
  return sdk::schema::TestResourceDataRaw(r, {}).value;
}

TEST(SetValues, FailureTextsByForm) {
  sdk::schema::Resource r;
  auto d =
      dataOf(r, {{"name", sdk::schema::Schema{.Type = sdk::schema::TypeString, .Optional = true}}});
  ASSERT_NE(d, nullptr);
  struct Case {
    SetFailure form;
    bool wraps;
    std::string prefix;
  };
  // This local does not hide the namespace of the same name: a name before :: is looked up among
  // namespaces, types and templates only, so base::error in the loop still resolves.
  const std::string base = tf::ErrValueSetFailed->Text();
  // Wrapped and Plain begin with the same text and differ in whether base::Is finds
  // ErrValueSetFailed. Quoted and QuotedTight differ in the space before the quotation mark.
  const Case cases[] = {
      {SetFailure::Wrapped, true, base + ": "},
      {SetFailure::Plain, false, base + ": "},
      {SetFailure::Quoted, true, base + ": \""},
      {SetFailure::QuotedTight, true, base + ":\""},
  };
  for (const auto& c : cases) {
    // The declared name comes first so that it is stored before the undeclared one fails; there is
    // no rollback.
    base::error err = SetValues(d.get(), {{"name", Any("ok")}, {"undeclared", Any("x")}}, c.form);
    ASSERT_NE(err, nullptr);
    EXPECT_THAT(err->Text(), ::testing::StartsWith(c.prefix)) << err->Text();
    EXPECT_EQ(base::Is(err, tf::ErrValueSetFailed), c.wraps) << err->Text();
    EXPECT_EQ(d->Get("name"), Any("ok")) << "the stores before the failure stay";
  }
  EXPECT_EQ(SetValuesPlain(d.get(), {{"name", Any("y")}}), nullptr);
  EXPECT_EQ(d->Get("name"), Any("y"));
}

TEST(GetValues, ReadsInOrderAndOptionalsAsZero) {
  sdk::schema::Resource r;
  r.Schema["name"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Optional = true};
  r.Schema["count"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Optional = true};
  r.Schema["id"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Optional = true};
  r.Schema["on"] = sdk::schema::Schema{.Type = sdk::schema::TypeBool, .Optional = true};
  r.Schema["tags"] = sdk::schema::Schema{.Type = sdk::schema::TypeSet,
                                         .Optional = true,
                                         .Elem = sdk::schema::Elem(sdk::schema::TypeString)};
  // The id is 2^53 + 1, the first positive integer a double cannot hold; a detour through floating
  // point would turn it into 9007199254740992. The count is left out on purpose for the optional
  // and missing reads below.
  auto [d, err] =
      sdk::schema::TestResourceDataRaw(r, {{"name", Any("n")},
                                           {"id", Any(int64_t{9007199254740993})},
                                           {"on", Any(true)},
                                           {"tags", Any(sdk::schema::AnyList{Any("a")})}});
  ASSERT_EQ(err, nullptr) << base::Text(err);

  std::string name;
  // Both start at 7 so that the later zeros prove Optional writes a zero for a missing value
  // instead of leaving the variable alone.
  int64_t count = 7;
  int64_t wide = 7;
  int64_t id = 0;
  bool on = false;
  sdk::schema::Set tags;
  // Each entry pairs a setting name with a reference to the variable that receives it, so these
  // variables must outlive the call. The variable's type decides how the value is read.
  EXPECT_EQ(GetValues(d.get(), {{"name", name},
                                {"on", on},
                                {"tags", tags},
                                Optional("count", count),
                                Optional("count", wide),
                                {"id", id}}),
            nullptr);
  EXPECT_EQ(id, 9007199254740993) << "integers keep their 64 bits";
  EXPECT_EQ(name, "n");
  EXPECT_TRUE(on);
  EXPECT_EQ(tags.Len(), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(wide, 0);

  // A required one that is missing ends the reads with the getter's failure.
  std::string later = "kept";
  // The same missing count, now without Optional, is an error. It stands before the name, so the
  // name is not read and its variable keeps the old text.
  base::error missing = GetValues(d.get(), {{"count", count}, {"name", later}});
  EXPECT_TRUE(base::Is(missing, tf::ErrValueMissing)) << base::Text(missing);
  EXPECT_EQ(base::Text(missing), "value not found: count");
  EXPECT_EQ(later, "kept");
  // Optional covers a missing value only, not a value of another type.
  EXPECT_NE(GetValues(d.get(), {Optional("name", count)}), nullptr);
}

TEST(Identifiers, LegacyAndCurrentPair) {
  SchemaMap s;
  // The order is legacy name first, then current name. IdentifierPairValue takes them the other
  // way round, so take care when moving names between the two calls.
  AddIdentifierPair(s, "contract", "contract_id", "ctr_");
  const auto& legacy = s.at("contract");
  const auto& current = s.at("contract_id");
  EXPECT_EQ(legacy.Deprecated, DeprecatedSettingNotice("contract"));
  EXPECT_TRUE(current.Deprecated.empty());
  // The rule that one of the two must be set stands on the current name alone, and it lists both
  // names.
  EXPECT_TRUE(legacy.ExactlyOneOf.empty());
  EXPECT_EQ(current.ExactlyOneOf, (std::vector<std::string>{"contract_id", "contract"}));
  // Both names normalize alike: the prefix is added when it is absent, not doubled when it is
  // present, and an empty value stays empty instead of becoming a bare prefix.
  for (const auto* sc : {&legacy, &current}) {
    EXPECT_TRUE(sc->Optional && sc->Computed);
    ASSERT_TRUE(sc->StateFunc);
    EXPECT_EQ(sc->StateFunc(Any("1-AB")), "ctr_1-AB");
    EXPECT_EQ(sc->StateFunc(Any("ctr_1-AB")), "ctr_1-AB");
    EXPECT_EQ(sc->StateFunc(Any("")), "");
  }
  EXPECT_FALSE(IdentifierSchema("", {}).StateFunc) << "no prefix, no state function";
}

TEST(Identifiers, WhatAPairHolds) {
  struct Case {
    const char* name;
    sdk::schema::AnyMap config;
    // When both are set, the current name wins: 1-AB becomes ctr_1-AB and 9-ZZ is ignored. The
    // legacy value is used when the current one is empty, and its existing prefix is kept as it
    // is.
    std::string want;
  } cases[] = {
      {"current", {{"contract_id", Any("1-AB")}, {"contract", Any("9-ZZ")}}, "ctr_1-AB"},
      {"legacy when current is empty", {{"contract", Any("ctr_9-ZZ")}}, "ctr_9-ZZ"},
      {"neither", {}, ""},
  };
  for (const auto& c : cases) {
    sdk::schema::Resource r;
    AddIdentifierPair(r.Schema, "contract", "contract_id", "ctr_");
    auto [d, err] = sdk::schema::TestResourceDataRaw(r, c.config);
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    // The current name comes before the legacy one here, the reverse of AddIdentifierPair above.
    EXPECT_EQ(IdentifierPairValue(d.get(), "contract_id", "contract", "ctr_"), c.want) << c.name;
  }
  sdk::schema::Resource r;
  r.Schema["count"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Optional = true};
  auto [d, err] = sdk::schema::TestResourceDataRaw(r, {{"count", Any(3)}});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  // The setting holds the number 3, and StringAt answers with an empty text rather than converting
  // it or failing.
  EXPECT_EQ(StringAt(d.get(), "count"), "") << "not a text";
}

// ---- the table sub-provider and the operation

struct fakeClient {
  int serial;
};
// The table has no factory for this type, so asking for it shows what an operation does without a
// client.
struct otherClient {};

// Counts reads of the table across the whole process and is not reset. The exact counts of 0 and 1
// below require that no earlier test in the process has read the table.
std::atomic<int> tableCalls{0};
std::atomic<int> made{0};

// Builds a new resource on each call, so equal pointers from two calls of Resources prove that the
// sub-provider kept the first one.
std::shared_ptr<sdk::schema::Resource> declareThing() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Required = true};
  return r;
}

SchemaMap settings() {
  return {
      {"thing_section", sdk::schema::Schema{.Type = sdk::schema::TypeString, .Optional = true}}};
}

// Fails on purpose: the error and the log line show that Configure reaches the table's function
// and passes its logger on. The resource data is not touched, which is why the test may pass null.
sdk::diag::Diagnostics refuse(const Logger& log, sdk::schema::ResourceData*) {
  log.Debug("thing configure");
  return {sdk::diag::NewError("thing refused")};
}

// Covers the forms an entry can take: with a default timeout, without one, and with a null
// declaration. The name korvel_thing appears both as a resource and as a data source. The client
// factory raises its counter when it runs, not when the table is read.
ProductTable thingTable() {
  ++tableCalls;
  return {
      .name = "thing",
      .version = "v1",
      .settings = settings,
      .resources = {{"korvel_thing", declareThing, Minute * 90},
                    {"korvel_plain", declareThing},
                    {"korvel_missing", nullptr}},
      .dataSources = {{"korvel_thing", declareThing}},
      .clients = {ClientFactory::Of<fakeClient>(
          [](const OperationMeta&) { return std::make_shared<fakeClient>(fakeClient{++made}); })},
      .configure = refuse,
  };
}

TEST(TableSubprovider, ReadsTheTableOnceAndBuildsOnFirstUse) {
  TableSubprovider p(thingTable);
  EXPECT_EQ(tableCalls, 0) << "constructing reads nothing";
  // The first access reads the table; the calls that follow use the stored result, so the counter
  // stays at 1.
  EXPECT_EQ(p.Name(), "thing");
  EXPECT_EQ(p.Version(), "v1");
  auto resources = p.Resources();
  EXPECT_EQ(tableCalls, 1);
  ASSERT_EQ(resources.size(), 2u) << "an entry without a declaration is left out";
  ASSERT_TRUE(resources.at("korvel_thing")->Timeouts.has_value());
  EXPECT_EQ(resources.at("korvel_thing")->Timeouts->Default, Minute * 90);
  EXPECT_FALSE(resources.at("korvel_plain")->Timeouts.has_value());
  EXPECT_EQ(p.Resources().at("korvel_thing"), resources.at("korvel_thing"))
      << "every call hands out the same declarations";
  EXPECT_TRUE(p.DataSources().contains("korvel_thing"));
  EXPECT_TRUE(p.Schema().contains("thing_section"));
  EXPECT_EQ(tableCalls, 1);

  auto capture = base::log::NewCapture();
  auto diags = p.Configure(capture.logger, nullptr);
  EXPECT_EQ(diags.ErrorText(), "thing refused");
  EXPECT_EQ(capture.capture->Messages(), std::vector<std::string>{"thing configure"});

  // Types as the frame assembles them: the same names may serve a resource and a data source.
  auto [provider, err] = NewProvider({std::make_shared<TableSubprovider>(thingTable)});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_TRUE(provider->ResourcesMap.contains("korvel_thing"));
  EXPECT_TRUE(provider->Schema.contains("thing_section"));
}

TEST(Operation, BeforeConfigureIsAnErrorNotAnExit) {
  TableSubprovider p(thingTable);
  struct Case {
    const char* name;
    std::any meta;
    std::string want;
  };
  // An empty any and an any that holds a null pointer are different cases: the second has a type,
  // and the message names it. The "i" is what typeid gives for int under the Itanium C++ ABI used
  // by GCC and Clang.
  const Case cases[] = {
      {"no meta yet", std::any(), "provider meta is not an OperationMeta (empty)"},
      {"a null meta", std::any(MetaPtr()),
       "provider meta is not an OperationMeta (" + std::string(typeid(MetaPtr).name()) + ")"},
      {"a meta of another kind", std::any(7), "provider meta is not an OperationMeta (i)"},
  };
  for (const auto& c : cases) {
    // Construction does not end the process. The failure is kept in the operation, which then
    // tests false, yet its error, diagnostics, client pointer and context can still be asked for.
    Operation<fakeClient> op(base::Background(), c.meta, p, "THING", "thingRead",
                             LogPlacement::WithContextLog);
    EXPECT_FALSE(op) << c.name;
    EXPECT_EQ(base::Text(op.Err()), c.want) << c.name;
    EXPECT_EQ(op.Diagnostics().ErrorText(), c.want) << c.name;
    EXPECT_EQ(op.ClientPointer(), nullptr) << c.name;
    EXPECT_EQ(session::OptionsOf(op.Ctx()), nullptr) << c.name;
  }
}

TEST(Operation, LoggerPlacementsAndClients) {
  TableSubprovider p(thingTable);
  auto capture = base::log::NewCapture();
  // As the configure step builds it: the logger carries the operation identifier.
  std::any meta = NewOperationMeta(
      {.operation_id = "op-1", .log = capture.logger.WithField("OperationID", "op-1")});

  // The client finds its logger in the session options of the context, while a helper finds one in
  // the context itself. A placement fills one of these two or neither.
  struct Case {
    LogPlacement placement;
    bool clientSees;
    bool helpersSee;
  };
  const Case cases[] = {
      {LogPlacement::None, false, false},
      {LogPlacement::WithContextLog, true, false},
      {LogPlacement::ContextWithLogger, false, true},
  };
  for (const auto& c : cases) {
    // The capture is shared by all cases, so it is emptied to make the entry count below belong to
    // this case.
    capture.capture->Clear();
    Operation<fakeClient> op(base::Background(), meta, p, "THING", "thingRead", c.placement);
    ASSERT_TRUE(op);
    op.Log().Info("from the operation");
    const auto* options = session::OptionsOf(op.Ctx());
    EXPECT_EQ(options != nullptr && options->log.has_value(), c.clientSees);
    // Writing depends on the expected flag; the pointer is null or has no logger in the other
    // placements.
    if (c.clientSees) options->log->Info("from the client");
    auto helper = base::log::LoggerFromContext(op.Ctx());
    if (c.helpersSee) helper.Info("from a helper");
    auto entries = capture.capture->Entries();
    // The flags add as 0 or 1: the operation's own entry makes 1 for None, and 2 for either of the
    // other placements.
    ASSERT_EQ(entries.size(), 1u + c.clientSees + c.helpersSee);
    // Whichever way the logger was reached, its entries must carry both the operation's own field
    // and the identifier from the meta.
    for (const auto& e : entries) {
      ASSERT_NE(e.Find("THING"), nullptr) << e.message;
      EXPECT_EQ(e.Find("THING")->Text(), "thingRead") << e.message;
      ASSERT_NE(e.Find("OperationID"), nullptr) << e.message;
    }
  }

  // A new client per operation from the factory; an injected one wins for its type only.
  int madeBefore = made;
  Operation<fakeClient> a(base::Background(), meta, p, "THING", "a", LogPlacement::None);
  Operation<fakeClient> b(base::Background(), meta, p, "THING", "b", LogPlacement::None);
  EXPECT_EQ(made, madeBefore) << "an operation that calls no API makes no client";
  // This first request runs the factory. The client is then kept in the operation, so a repeated
  // request gives the same pointer while operation b gets its own.
  ASSERT_NE(a.ClientPointer(), nullptr);
  EXPECT_EQ(a.ClientPointer(), a.ClientPointer()) << "one client for the whole operation";
  EXPECT_NE(a.ClientPointer(), b.ClientPointer());
  auto injected = std::make_shared<fakeClient>(fakeClient{-1});
  // Injected into the sub-provider, so operations created from it afterwards see the client.
  p.Inject(injected);
  Operation<fakeClient> c(base::Background(), meta, p, "THING", "c", LogPlacement::None);
  EXPECT_EQ(c.ClientPointer(), injected);
  EXPECT_EQ(c.API().serial, -1);
  // The operation is valid and only its client pointer is null, so code that uses such a type has
  // to check the pointer first.
  Operation<otherClient> none(base::Background(), meta, p, "THING", "d", LogPlacement::None);
  EXPECT_TRUE(none) << "a type without a factory is no failure of the operation";
  EXPECT_EQ(none.ClientPointer(), nullptr);
  // The null pointer still has a type, which tells Inject whose client to remove. Operation e then
  // falls back to the factory.
  p.Inject(std::shared_ptr<fakeClient>());
  Operation<fakeClient> e(base::Background(), meta, p, "THING", "e", LogPlacement::None);
  EXPECT_NE(e.ClientPointer(), injected) << "injecting null removes the injected client";
}

}  // namespace
}  // namespace korvel
