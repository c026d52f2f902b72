// libFuzzer entry for the template engine: the input is parsed as a template and executed
// with tight limits against data of every kind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/template/template.h"

// Text that fails to parse ends the run at once, and an execution error is discarded, since both
// are normal outcomes for arbitrary input. What counts as a finding is a crash, a hang or output
// above the limit. The data map is built on the first call and shared by later ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using base::tmpl::Value;
  static const Value kData = [] {
    Value::MapType m;
    m["name"] = Value("korvel");
    m["n"] = Value(int64_t{42});
    m["f"] = Value(2.5);
    m["on"] = Value(true);
    m["nil"] = Value::Nil();
    m["list"] = Value::List({Value("a"), Value(int64_t{1}), Value::List({})});
    Value::MapType inner;
    inner["k"] = Value("v");
    m["map"] = Value::Map(std::move(inner));
    return Value::Map(std::move(m));
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  base::tmpl::Set set;
  base::tmpl::Limits limits;
  limits.max_steps = 20000;
  limits.max_output = 1 << 20;
  set.SetLimits(limits);
  set.Funcs({{"echo", [](std::span<const Value> a) -> base::Result<Value> {
                if (a.empty()) return {Value(), base::New("no argument")};
                return {a[0], nullptr};
              }}});
  if (set.Parse("main", text)) return 0;
  std::string out;
  (void)set.Execute("main", kData, out);
  // out starts empty, so its size is what this execution wrote; 1048577 bytes would trap.
  if (out.size() > size_t(limits.max_output)) __builtin_trap();
  return 0;
}
