/*
 * Builds diff hooks out of smaller hooks, conditions and validators. Each function moves its
 * arguments into a lambda and runs none of them until the returned hook is called with a diff. All
 * and Sequence combine whole lists, and the others consult a condition or validator first.
 * Combined hooks receive the same ResourceDiff pointer, so their order can matter when one of them
 * changes the diff. A null error means success, which is also the answer when a condition is
 * false.
 */
#include "sdk/customdiff/customdiff.h"

namespace sdk::customdiff {

// Every hook runs even after one has failed, so a user sees all the problems at once. With three
// hooks of which the second fails, All calls three and Sequence two.
CustomizeDiffFunc All(std::vector<CustomizeDiffFunc> funcs) {
  return [funcs = std::move(funcs)](const base::Context& ctx, schema::ResourceDiff* d,
                                    const std::any& meta) -> base::error {
    std::vector<base::error> errs;
    for (const auto& f : funcs) {
      if (!f) continue;
      if (base::error err = f(ctx, d, meta)) errs.push_back(err);
    }
    // A lone error is returned as it is; any other number goes through Join.
    if (errs.size() == 1) return errs[0];
    return base::Join(std::move(errs));
  };
}

// Suits hooks that rely on an earlier one having succeeded, since the first error ends the run.
CustomizeDiffFunc Sequence(std::vector<CustomizeDiffFunc> funcs) {
  return [funcs = std::move(funcs)](const base::Context& ctx, schema::ResourceDiff* d,
                                    const std::any& meta) -> base::error {
    for (const auto& f : funcs) {
      // Empty entries are skipped in the lists only; the conditional wrappers call what they were
      // given unchecked.
      if (!f) continue;
      if (base::error err = f(ctx, d, meta)) return err;
    }
    return nullptr;
  };
}

CustomizeDiffFunc If(ResourceConditionFunc cond, CustomizeDiffFunc f) {
  return
      [cond = std::move(cond), f = std::move(f)](const base::Context& ctx, schema::ResourceDiff* d,
                                                 const std::any& meta) -> base::error {
        if (cond(ctx, d, meta)) return f(ctx, d, meta);
        return nullptr;
      };
}

// Nothing here compares the two values: cond also runs when they are equal and must decide what
// counts as a change. f receives the whole diff, not the pair.
CustomizeDiffFunc IfValueChange(std::string key, ValueChangeConditionFunc cond,
                                CustomizeDiffFunc f) {
  return
      [key = std::move(key), cond = std::move(cond), f = std::move(f)](
          const base::Context& ctx, schema::ResourceDiff* d, const std::any& meta) -> base::error {
        auto [o, n] = d->GetChange(key);
        if (cond(ctx, o, n, meta)) return f(ctx, d, meta);
        return nullptr;
      };
}

CustomizeDiffFunc IfValue(std::string key, ValueConditionFunc cond, CustomizeDiffFunc f) {
  return
      [key = std::move(key), cond = std::move(cond), f = std::move(f)](
          const base::Context& ctx, schema::ResourceDiff* d, const std::any& meta) -> base::error {
        if (cond(ctx, d->Get(key), meta)) return f(ctx, d, meta);
        return nullptr;
      };
}

// The condition is not told the key and has to look up what it needs in the diff. An error from
// ForceNew becomes the hook's own.
CustomizeDiffFunc ForceNewIf(std::string key, ResourceConditionFunc cond) {
  return
      [key = std::move(key), cond = std::move(cond)](
          const base::Context& ctx, schema::ResourceDiff* d, const std::any& meta) -> base::error {
        if (cond(ctx, d, meta)) return d->ForceNew(key);
        return nullptr;
      };
}

// The same key is read and marked. If cond asks whether a number shrank, 5 to 3 calls ForceNew and
// 3 to 5 leaves the diff alone.
CustomizeDiffFunc ForceNewIfChange(std::string key, ValueChangeConditionFunc cond) {
  return
      [key = std::move(key), cond = std::move(cond)](
          const base::Context& ctx, schema::ResourceDiff* d, const std::any& meta) -> base::error {
        auto [o, n] = d->GetChange(key);
        if (cond(ctx, o, n, meta)) return d->ForceNew(key);
        return nullptr;
      };
}

CustomizeDiffFunc ComputedIf(std::string key, ResourceConditionFunc cond) {
  return
      [key = std::move(key), cond = std::move(cond)](
          const base::Context& ctx, schema::ResourceDiff* d, const std::any& meta) -> base::error {
        if (cond(ctx, d, meta)) return d->SetNewComputed(key);
        return nullptr;
      };
}

// The validator gets the old and new values but not the diff, and it runs whether or not they
// differ.
CustomizeDiffFunc ValidateChange(std::string key, ValueChangeValidationFunc f) {
  return [key = std::move(key), f = std::move(f)](const base::Context& ctx, schema::ResourceDiff* d,
                                                  const std::any& meta) -> base::error {
    auto [o, n] = d->GetChange(key);
    return f(ctx, o, n, meta);
  };
}

CustomizeDiffFunc ValidateValue(std::string key, ValueValidationFunc f) {
  return [key = std::move(key), f = std::move(f)](const base::Context& ctx, schema::ResourceDiff* d,
                                                  const std::any& meta) -> base::error {
    return f(ctx, d->Get(key), meta);
  };
}

}  // namespace sdk::customdiff
