// The null keeping's pairing of new set members with their plans, against a pairing found by
// brute force.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

#include "sdk/schema/internal.h"
#include "sdk/schema/nullness.h"

namespace sdk::schema {
namespace {

using values::Type;
using values::Value;

// Random sets of planned members (a name, numbers unknown, null or known, tags unset) and of
// applied ones (numbers null, 0 or known, tags empty, each its own uid): a member that gets a
// plan gets its null tags back, so the null tags count the members paired, which must be as
// many as the largest pairing of members with plans they fit (the name and every known number
// equal, a null and 0 alike). The shapes are small, so many plans fit several members and the
// first fits often leave a member that another pairing gives a plan.
TEST(KeepNullnessTest, NewSetMembersArePairedAsFarAsAnyPairingGoes) {
  Resource member{.Schema = {{"name", {.Type = TypeString, .Required = true}},
                             {"a", {.Type = TypeInt, .Optional = true, .Computed = true}},
                             {"b", {.Type = TypeInt, .Optional = true, .Computed = true}},
                             {"c", {.Type = TypeInt, .Optional = true, .Computed = true}},
                             {"tags", {.Type = TypeList, .Optional = true, .Elem = TypeString}},
                             {"uid", {.Type = TypeString, .Computed = true}}}};
  auto r = std::make_shared<Resource>(
      Resource{.Schema = {{"member", {.Type = TypeSet, .Optional = true, .Elem = member}}}});
  const Type type = r->ImpliedType();
  const Type& member_t = type.AttributeType("member")->ElementType();
  auto info = detail::InfoOf(*r);
  const char* numbers[] = {"a", "b", "c"};
  std::mt19937 rng(12345);
  // -2 unknown, -1 null, else the number.
  auto number = [](int n) {
    if (n == -2) return Value::Unknown(Type::Number());
    return n == -1 ? Value::Null(Type::Number()) : Value::Int64(n);
  };
  auto fits = [](const std::vector<int>& plan, const std::vector<int>& applied) {
    for (size_t i = 0; i < plan.size(); ++i) {
      if (plan[i] == -2 || plan[i] == applied[i]) continue;
      if (std::max(plan[i], applied[i]) == 0 && std::min(plan[i], applied[i]) == -1) continue;
      return false;
    }
    return true;
  };
  int short_of_first_fits = 0;
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    // Each member: its name (0 or 1), then a, b, c.
    std::vector<std::vector<int>> plans, applied;
    std::set<std::vector<int>> distinct;
    for (int i = 0, n = 1 + int(rng() % 12); i < n; ++i) {
      std::vector<int> p = {int(rng() % 3 == 0)};
      for (int k = 0; k < 3; ++k) p.push_back(int(rng() % 5) - 2);
      if (distinct.insert(p).second) plans.push_back(p);
    }
    for (int i = 0, n = 1 + int(rng() % 12); i < n; ++i) {
      std::vector<int> m = {int(rng() % 3 == 0)};
      for (int k = 0; k < 3; ++k) m.push_back(int(rng() % 4) - 1);
      applied.push_back(m);
    }
    auto object = [&](const std::vector<int>& m, Value tags, Value uid) {
      std::map<std::string, Value> attrs = {{"name", Value::String(m[0] ? "y" : "x")},
                                            {"tags", std::move(tags)},
                                            {"uid", std::move(uid)}};
      for (int k = 0; k < 3; ++k) attrs[numbers[k]] = number(m[k + 1]);
      return Value::Object(std::move(attrs));
    };
    std::vector<Value> planned, stored;
    for (const auto& p : plans) {
      planned.push_back(
          object(p, Value::Null(Type::List(Type::String())), Value::Unknown(Type::String())));
    }
    for (size_t i = 0; i < applied.size(); ++i) {
      stored.push_back(object(applied[i], Value::List(Type::String(), {}),
                              Value::String("u" + std::to_string(i))));
    }
    const Value ref = Value::Object({{"id", Value::Null(Type::String())},
                                     {"member", Value::Set(member_t, std::move(planned))}});
    const Value v = Value::Object(
        {{"id", Value::String("m")}, {"member", Value::Set(member_t, std::move(stored))}});
    const Value kept = detail::KeepNullness(*info, *r, v, ref, detail::PrimitiveNulls::Restore);
    size_t paired = 0;
    for (const auto& m : kept.GetAttr("member").Elements()) paired += m.GetAttr("tags").IsNull();

    // The largest pairing, by augmenting paths from every member, and the first fits alone.
    std::vector<int> owner(plans.size(), -1);
    std::vector<bool> seen;
    std::function<bool(size_t)> augment = [&](size_t m) {
      for (size_t c = 0; c < plans.size(); ++c) {
        if (seen[c] || !fits(plans[c], applied[m])) continue;
        seen[c] = true;
        if (owner[c] < 0 || augment(size_t(owner[c]))) {
          owner[c] = int(m);
          return true;
        }
      }
      return false;
    };
    size_t most = 0;
    for (size_t m = 0; m < applied.size(); ++m) {
      seen.assign(plans.size(), false);
      most += augment(m);
    }
    std::vector<bool> taken(plans.size(), false);
    size_t first = 0;
    for (const auto& m : applied) {
      for (size_t c = 0; c < plans.size(); ++c) {
        if (taken[c] || !fits(plans[c], m)) continue;
        taken[c] = true;
        ++first;
        break;
      }
    }
    short_of_first_fits += first < most;
    EXPECT_EQ(paired, most);
  }
  EXPECT_GT(short_of_first_fits, 40) << "the shapes leave first fits short often enough";
}

}  // namespace
}  // namespace sdk::schema
