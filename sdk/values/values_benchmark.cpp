// Decoding and encoding a large document: a 5,000-element list of nested objects, the size
// of a big rule tree in a plan request.
#include <benchmark/benchmark.h>

#include "sdk/values/codec.h"

namespace sdk::values {
namespace {

Type CriterionType() {
  return Type::Object({{"name", Type::String()}, {"options", Type::Map(Type::String())}});
}

// The order written here is not the order of the attribute values in Document(), which go by
// attribute name from behaviors to weight. An attribute added here needs its value at the matching
// place there, or ObjectOfType() sees a size mismatch and yields an unknown rule.
Type RuleType() {
  return Type::Object({{"name", Type::String()},
                       {"comments", Type::String()},
                       {"priority", Type::Number()},
                       {"weight", Type::Number()},
                       {"enabled", Type::Bool()},
                       {"uuid", Type::String()},
                       {"tags", Type::Set(Type::String())},
                       {"criteria", Type::List(CriterionType())},
                       {"behaviors", Type::List(CriterionType())}});
}

Type DocType() {
  return Type::Object({{"rules", Type::List(RuleType())}, {"etag", Type::String()}});
}

// A map has one element type, so even the flag is stored as the string "false". Only "value"
// depends on i, for example "v12" for i = 12.
Value Criterion(int i, const char* name) {
  return Value::Object(
      {{"name", Value::String(name)},
       {"options", Value::Map(Type::String(), {{"value", Value::String("v" + std::to_string(i))},
                                               {"match_operator", Value::String("IS_ONE_OF")},
                                               {"case_sensitive", Value::String("false")}})}});
}

Value Document(int n) {
  std::vector<Value> rules;
  rules.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Everything is derived from i, so each run measures the same document. Weight is unknown when
    // i is a multiple of 5, which makes 1,000 of 5,000 rules, and the second tag cycles through t0
    // to t6, so it never equals "a".
    rules.push_back(Value::ObjectOfType(
        RuleType(),
        {Value::List(CriterionType(), {Criterion(i, "caching"), Criterion(i, "origin")}),
         Value::String("rule number " + std::to_string(i) + " of the property tree"),
         Value::List(CriterionType(), {Criterion(i, "path"), Criterion(i, "hostname")}),
         Value::Bool(i % 3 != 0), Value::String("rule-" + std::to_string(i)), Value::Int64(i),
         Value::Set(Type::String(),
                    {Value::String("a"), Value::String("t" + std::to_string(i % 7))}),
         Value::String("0b4b9b1e-6a7e-4b39-9c1e-" + std::to_string(100000000000 + i)),
         i % 5 ? Value::Number(Number::Parse("0.25").value) : Value::Unknown(Type::Number())}));
  }
  return Value::Object(
      {{"rules", Value::List(RuleType(), std::move(rules))}, {"etag", Value::String("\"abc\"")}});
}

void BM_DecodeMsgpack5000(benchmark::State& state) {
  Type t = DocType();
  // Building and encoding the document happens before the loop, so the timing covers decoding
  // alone.
  std::string bytes = EncodeMsgpack(Document(5000), t).value;
  for (auto _ : state) {
    auto r = DecodeMsgpack(bytes, t);
    if (r.err) state.SkipWithError(base::Text(r.err).c_str());
    // Keeps the compiler from dropping a decode whose result is not otherwise used.
    benchmark::DoNotOptimize(r.value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeMsgpack5000)->Unit(benchmark::kMillisecond);

// Values that share their schema's type nodes, as decoded ones and the framework's do.
void BM_EncodeMsgpack5000(benchmark::State& state) {
  Type t = DocType();
  // Document() calls RuleType() again for each rule, so its values do not start from t; decoding
  // against t ties them to it.
  Value doc = DecodeMsgpack(EncodeMsgpack(Document(5000), t).value, t).value;
  for (auto _ : state) {
    auto r = EncodeMsgpack(doc, t);
    benchmark::DoNotOptimize(r.value);
  }
}
BENCHMARK(BM_EncodeMsgpack5000)->Unit(benchmark::kMillisecond);

void BM_Equal5000(benchmark::State& state) {
  Type t = DocType();
  std::string bytes = EncodeMsgpack(Document(5000), t).value;
  // Two decodes are used because a copy would share its payload, and == could then finish without
  // comparing contents. As the documents are equal, no early difference cuts the walk short.
  Value a = DecodeMsgpack(bytes, t).value;
  Value b = DecodeMsgpack(bytes, t).value;
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_Equal5000)->Unit(benchmark::kMillisecond);

void BM_DecodeJSON5000(benchmark::State& state) {
  Type t = DocType();
  Value doc = Document(5000);
  // JSON cannot carry unknowns: make them known first.
  std::string json;
  {
    std::vector<Value> rules;
    for (const auto& r : doc.GetAttr("rules").Elements()) {
      // Rules 0, 5, 10 and so on carry the unknown weight and get 1 instead; the others are passed
      // on as they are, sharing their payload.
      rules.push_back(r.GetAttr("weight").IsUnknown() ? r.WithAttr("weight", Value::Int64(1)) : r);
    }
    json = EncodeJSON(doc.WithAttr("rules", Value::List(RuleType(), rules)), t).value;
  }
  for (auto _ : state) {
    auto r = DecodeJSON(json, t);
    if (r.err) state.SkipWithError(base::Text(r.err).c_str());
    benchmark::DoNotOptimize(r.value);
  }
  // The rate counts JSON bytes, so it does not compare directly with the msgpack rate for the same
  // rules; the time per iteration does so better.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_DecodeJSON5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sdk::values
