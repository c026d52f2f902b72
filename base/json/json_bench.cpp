// Encode, decode and the in-place comparison of a large document: a list of 5,000 nested
// records.
#include <benchmark/benchmark.h>

#include "base/json/json.h"
#include "base/json/stored_form.h"

namespace bench {

// The options are untyped values beside typed members, so one document takes both the path that
// knows its target types and the one that finds each kind only as it reads.
struct Behavior {
  std::string Name;
  std::map<std::string, base::json::Value> Options;
  std::string UUID;
};
KORVEL_JSON_RECORD(Behavior, (Name, "name"), (Options, "options"), (UUID, "uuid", omitempty))

struct Criterion {
  std::string Name;
  std::optional<bool> Locked;
  std::vector<std::string> Values;
};
KORVEL_JSON_RECORD(Criterion, (Name, "name"), (Locked, "locked", omitempty),
                   (Values, "values", omitempty))

struct Item {
  int64_t ID = 0;
  std::string Name;
  std::optional<std::string> Comment;
  double Weight = 0;
  bool Enabled = false;
  std::vector<std::string> Tags;
  std::vector<Behavior> Behaviors;
  std::vector<Criterion> Criteria;
  // Raw JSON carried through as text. makeDocument fills it with spaces after its colons and
  // commas, which the compact encoding has to drop.
  base::json::RawMessage Extra;
};
KORVEL_JSON_RECORD(Item, (ID, "id"), (Name, "name"), (Comment, "comment", omitempty),
                   (Weight, "weight"), (Enabled, "enabled"), (Tags, "tags", omitempty),
                   (Behaviors, "behaviors"), (Criteria, "criteria", omitempty),
                   (Extra, "extra", omitempty))

struct Document {
  std::string Etag;
  std::vector<Item> Items;
};
KORVEL_JSON_RECORD(Document, (Etag, "etag"), (Items, "items"))

Document makeDocument(int n) {
  Document d;
  d.Etag = "etag-1234567890";
  // Room for all n items up front, so pushing them never moves the items already built.
  d.Items.reserve(n);
  for (int i = 0; i < n; ++i) {
    Item it;
    // With n = 5000 the ids run from 1000000 to 1004999, seven digits each, so the id text has the
    // same length in every item.
    it.ID = 1000000 + i;
    it.Name = "item <" + std::to_string(i) + "> & co";
    // Items 0, 3, 6 and so on carry a comment, 1667 of 5000; the others leave the key out, so the
    // omitempty test goes both ways.
    if (i % 3 == 0) it.Comment = "comment for item " + std::to_string(i);
    // Quarters are exact in binary: item 4 weighs 1 and item 5 weighs 1.25, so whole and
    // fractional numbers both occur and their digits stay short.
    it.Weight = i * 0.25;
    it.Enabled = i % 2 == 0;
    it.Tags = {"alpha", "beta", "gamma"};
    // Two behaviors an item, so 5000 items hold 10000 option maps: origin with a ttl of 3600, then
    // caching with 3601.
    for (int b = 0; b < 2; ++b) {
      Behavior beh;
      beh.Name = b ? "caching" : "origin";
      beh.Options["behavior"] = "MAX_AGE";
      beh.Options["ttl"] = 3600 + b;
      beh.Options["mustRevalidate"] = false;
      // With this list the map holds a text, an integer, a boolean and an array, four kinds of
      // value to tell apart.
      beh.Options["hosts"] =
          base::json::Value(base::json::Value::Array{"a.example.com", "b.example.com"});
      it.Behaviors.push_back(std::move(beh));
    }
    it.Criteria.push_back(Criterion{"path", true, {"/images/*", "/static/*"}});
    it.Extra = base::json::RawMessage(R"({"k": [1, 2, 3], "nested": {"x": "y"}})");
    d.Items.push_back(std::move(it));
  }
  return d;
}

// A list of small records, the shape of most API answers.
struct Group {
  std::string GroupID;
  std::string GroupName;
  std::optional<std::string> ParentGroupID;
  std::vector<std::string> ContractIDs;
  int64_t Version = 0;
};
KORVEL_JSON_RECORD(Group, (GroupID, "groupId"), (GroupName, "groupName"),
                   (ParentGroupID, "parentGroupId", omitempty), (ContractIDs, "contractIds"),
                   (Version, "version"))
struct Groups {
  std::vector<Group> Items;
};
KORVEL_JSON_RECORD(Groups, (Items, "items"))

Groups makeGroups(int n) {
  Groups g;
  for (int i = 0; i < n; ++i) {
    // The values follow the order in which Group declares its members, so moving a member there
    // changes what is filled here. Group 0 has no parent and its key is left out; every later
    // group names grp_0.
    g.Items.push_back(Group{"grp_" + std::to_string(i),
                            "Group number " + std::to_string(i),
                            i ? std::optional<std::string>("grp_0") : std::nullopt,
                            {"ctr_1-ABCDE", "ctr_2-FGHIJ"},
                            i});
  }
  return g;
}

// The list is built before the loop, so the time covers Marshal and the release of its result, not
// makeGroups.
void BM_EncodeSmall(benchmark::State& state) {
  Groups g = makeGroups(int(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    auto [s, err] = base::json::Marshal(g);
    // Every pass encodes the same list, so the size left by the last pass stands for all of them.
    bytes = s.size();
    benchmark::DoNotOptimize(s);
  }
  // The library wants a total: the bytes of one pass times the number of passes.
  state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}
// The 5000 arrives in the function as state.range(0), the number of groups to build.
BENCHMARK(BM_EncodeSmall)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_DecodeSmall(benchmark::State& state) {
  std::string text = base::json::Marshal(makeGroups(int(state.range(0)))).value;
  for (auto _ : state) {
    // A new target each pass. Decoding into a filled record keeps members the text lacks and
    // merges maps, so a reused one would measure different work. Making and freeing it is part of
    // the time.
    Groups g;
    auto err = base::json::Unmarshal(text, g);
    benchmark::DoNotOptimize(err);
    benchmark::DoNotOptimize(g);
  }
  state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_DecodeSmall)->Arg(5000)->Unit(benchmark::kMillisecond);

// Records shaped like rule trees: nested lists and option maps of any JSON values.
void BM_Encode(benchmark::State& state) {
  Document d = makeDocument(int(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    auto [s, err] = base::json::Marshal(d);
    bytes = s.size();
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}
BENCHMARK(BM_Encode)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same document as BM_Encode, written with line breaks and two spaces a level. No byte count
// is set, so only times are reported.
void BM_EncodeIndent(benchmark::State& state) {
  Document d = makeDocument(int(state.range(0)));
  for (auto _ : state) {
    auto [s, err] = base::json::MarshalIndent(d, "", "  ");
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_EncodeIndent)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
  std::string text = base::json::Marshal(makeDocument(int(state.range(0)))).value;
  for (auto _ : state) {
    Document d;
    auto err = base::json::Unmarshal(text, d);
    benchmark::DoNotOptimize(err);
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_Decode)->Arg(5000)->Unit(benchmark::kMillisecond);

// Reads the same text as BM_Decode into an untyped value, so the two results set generic decoding
// against typed decoding.
void BM_DecodeAny(benchmark::State& state) {
  std::string text = base::json::Marshal(makeDocument(int(state.range(0)))).value;
  for (auto _ : state) {
    base::json::Value v;
    auto err = base::json::Unmarshal(text, v);
    benchmark::DoNotOptimize(err);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_DecodeAny)->Arg(5000)->Unit(benchmark::kMillisecond);

// A configured document against the stored one, as a plan compares them in place: decoded from
// the indented text and from the compact one, equal throughout, so every member is compared.
void BM_SameStored(benchmark::State& state) {
  const Document d = makeDocument(int(state.range(0)));
  Document stored, configured;
  // An error counts as true, so the first decoding that fails ends the test of both. Each side is
  // read from its own text because raw members keep the layout they were read with, which the
  // comparison then has to see past.
  if (base::json::Unmarshal(base::json::Marshal(d).value, stored) ||
      base::json::Unmarshal(base::json::MarshalIndent(d, "", "  ").value, configured)) {
    // SkipWithError does not leave the function, hence the return before the timed loop.
    state.SkipWithError("the document does not decode");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(base::json::SameStored(stored, configured));
}
BENCHMARK(BM_SameStored)->Arg(5000)->Unit(benchmark::kMillisecond);

// A large document held as one string of another: megabytes with an escape every few bytes
// (an indented text quoted), read into a string and into an untyped value.
std::string quotedDocument() {
  // Encoding the indented text as a string turns each quote into \" and each line break into \n,
  // which is what puts the escapes so close together.
  std::string inner = base::json::MarshalIndent(makeDocument(5000), "", "  ").value;
  return base::json::Marshal(inner).value;
}

void BM_DecodeQuoted(benchmark::State& state) {
  const std::string text = quotedDocument();
  for (auto _ : state) {
    std::string s;
    auto err = base::json::Unmarshal(text, s);
    benchmark::DoNotOptimize(err);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_DecodeQuoted)->Unit(benchmark::kMillisecond);

// The text of BM_DecodeQuoted, checked but not stored; the distance between the two results is
// mostly the building of the string.
void BM_ValidQuoted(benchmark::State& state) {
  const std::string text = quotedDocument();
  for (auto _ : state) benchmark::DoNotOptimize(base::json::Valid(text));
  state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_ValidQuoted)->Unit(benchmark::kMillisecond);

// The document size is fixed here and not taken from an Arg, so it has to be changed in this line.
void BM_Valid(benchmark::State& state) {
  const std::string text = base::json::Marshal(makeDocument(5000)).value;
  for (auto _ : state) benchmark::DoNotOptimize(base::json::Valid(text));
  state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_Valid)->Unit(benchmark::kMillisecond);

}  // namespace bench
