// The reader of rule blocks. It walks the raw configuration rather than the framework's view
// of it, so that an option the user left out (null) stays out of the rule tree while one set
// to its zero value ("", 0, false) is written.
#include <optional>

#include "base/fmt/fmt.h"
#include "pkg/providers/property/ruleformats/ruleformats.h"

namespace providers::property::ruleformats {

using sdk::schema::Resource;
using sdk::schema::Schema;
using sdk::values::Value;
namespace json = base::json;

// Fixed errors that get wrapped with `%w`, so callers can tell the kind with `base::Is` while the
// text names the field concerned.
const base::error ErrTooManyElements = base::New("too many elements");
const base::error ErrOnlyInDefaultRule = base::New("cannot be used outside 'default' rule");
const base::error ErrNotInDefaultRule = base::New("cannot be used in 'default' rule");

// The count is the number of names, repeats included: with 1 expected and the names `a`, `b` it
// reads "expected 1 element(s), got 2 - [a, b]".
std::string TooManyElementsError::Text() const {
  std::string names;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (i) names += ", ";
    names += names_[i];
  }
  return base::Sprintf("expected %d element(s), got %d - [%v]", expected_, names_.size(), names);
}

namespace {

constexpr std::string_view kDefaultRule = "default";

// Unknown values are treated like null ones, so both stay out of the result.
bool absent(const Value& v) {
  return v.IsNull() || !v.IsKnown();
}

// Attribute of a rule or block object; null when the object lacks it.
Value attr(const Value& obj, std::string_view name) {
  if (absent(obj)) return Value();
  const Value* v = obj.FindAttr(name);
  return v ? *v : Value();
}

// Gives "" for an absent attribute as well as for an empty one; use `optionalText` where the two
// must stay apart.
std::string text(const Value& obj, std::string_view name) {
  Value v = attr(obj, name);
  return absent(v) ? std::string() : v.AsString();
}

std::optional<std::string> optionalText(const Value& obj, std::string_view name) {
  Value v = attr(obj, name);
  if (absent(v)) return std::nullopt;
  return v.AsString();
}

bool flag(const Value& obj, std::string_view name) {
  Value v = attr(obj, name);
  return !absent(v) && v.AsBool();
}

// Elements of a known list (blocks and lists of texts); none for null or unknown.
const std::vector<Value>& elements(const Value& v) {
  // One shared empty vector stands in for absent values, so callers can loop or ask for the size
  // without a null check.
  static const std::vector<Value> none;
  return absent(v) ? none : v.Elements();
}

// An integer that `ToInt64` refuses is tried as a double, and a number that fails there too
// becomes a JSON null.
json::Value number(const Value& v, bool integer) {
  const auto& n = v.AsNumber();
  if (integer) {
    auto [i, err] = n.ToInt64();
    if (!err) return json::Value(i);
  }
  auto [d, err] = n.ToDouble();
  return err ? json::Value() : json::Value(d);
}

// Converts one rule block. The path runs from `Rule` through `items` and `behavior` to `fields`,
// which calls `option` for each configured field; collections go on through `list` and `element`,
// and a nested block leads back to `fields`, so the depth follows the schema. It keeps only a
// reference to the format, which must outlive it.
class Reader {
 public:
  explicit Reader(const RuleFormat& format) : f_(format) {}

  base::Result<vobo::Rules> Rule(const Value& rule) const {
    vobo::Rules r;
    r.Name = text(rule, "name");
    r.AdvancedOverride = text(rule, "advanced_override");
    r.Comments = text(rule, "comments");
    r.Options.IsSecure = flag(rule, "is_secure");
    r.CriteriaMustSatisfy = vobo::RuleCriteriaMustSatisfy(text(rule, "criteria_must_satisfy"));
    r.UUID = text(rule, "uuid");
    r.TemplateUuid = text(rule, "template_uuid");
    r.TemplateLink = text(rule, "template_link");
    r.CriteriaLocked = flag(rule, "criteria_locked");
    const auto& custom = elements(attr(rule, "custom_override"));
    // The first block alone is read; without one, `CustomOverride` stays unset, which
    // `checkDefaultRule` relies on.
    if (!custom.empty()) {
      r.CustomOverride =
          vobo::RuleCustomOverride{text(custom[0], "name"), text(custom[0], "override_id")};
    }
    // Description and value are kept optional, so a variable with the value "" differs from one
    // without a value.
    for (const Value& v : elements(attr(rule, "variable"))) {
      r.Variables.push_back(vobo::RuleVariable{
          .Description = optionalText(v, "description"),
          .Value = optionalText(v, "value"),
          .Hidden = flag(v, "hidden"),
          .Name = text(v, "name"),
          .Sensitive = flag(v, "sensitive"),
      });
    }
    // Kept in a variable because it is needed twice: for the check here and for the conversion
    // further down.
    const Value criteria = attr(rule, "criterion");
    // Runs before the blocks are converted, so a misplaced field is reported ahead of errors
    // inside the options. `r.Criteria` is still empty at this point, hence the separate flag.
    if (auto err = checkDefaultRule(r, !elements(criteria).empty())) return {{}, err};

    if (auto err = items(attr(rule, "behavior"), f_.behaviorsSchemas, r.Behaviors)) {
      return {{}, err};
    }
    if (auto err = items(criteria, f_.criteriaSchemas, r.Criteria)) return {{}, err};

    // Children arrive as JSON texts of whole rule updates, not as blocks; of each one just the
    // rules part is taken over. An absent child goes to the parser as empty text instead of being
    // skipped.
    for (const Value& child : elements(attr(rule, "children"))) {
      vobo::RulesUpdate update;
      if (auto err = json::Unmarshal(absent(child) ? std::string() : child.AsString(), update)) {
        return {{}, err};
      }
      r.Children.push_back(std::move(update.Rules));
    }
    return {std::move(r), nullptr};
  }

 private:
  // What only the default rule may carry, and what it may not.
  static base::error checkDefaultRule(const vobo::Rules& r, bool has_criteria) {
    auto fail = [](const base::error& kind, std::string_view what) {
      return base::Errorf("%w: %s", kind, what);
    };
    // The first violation ends the check, so a rule with several misplaced fields reports one of
    // them at a time.
    if (r.Name != kDefaultRule) {
      if (!r.Variables.empty()) return fail(ErrOnlyInDefaultRule, "variable");
      if (r.Options.IsSecure) return fail(ErrOnlyInDefaultRule, "is_secure");
      if (!r.AdvancedOverride.empty()) return fail(ErrOnlyInDefaultRule, "advanced_override");
      if (r.CustomOverride) return fail(ErrOnlyInDefaultRule, "custom_override");
      return nullptr;
    }
    if (!r.CriteriaMustSatisfy.empty()) return fail(ErrNotInDefaultRule, "criteria_must_satisfy");
    if (r.CriteriaLocked) return fail(ErrNotInDefaultRule, "criteria_locked");
    if (has_criteria) return fail(ErrNotInDefaultRule, "criterion");
    return nullptr;
  }

  // Behaviour or criterion blocks: each names one entry of the catalogue.
  base::error items(const Value& list, const SchemaMap& schemas,
                    std::vector<vobo::RuleBehavior>& out) const {
    for (const Value& item : elements(list)) {
      if (absent(item)) continue;
      // Names come from the object's type and values from the object; the two lists run in
      // parallel, so index i means the same attribute in both.
      const auto& keys = item.type().Attributes();
      const auto& values = item.Elements();
      std::vector<std::string> named;
      const Value* chosen = nullptr;
      const Schema* schema = nullptr;
      for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        size_t n = elements(values[i]).size();
        if (n == 0) continue;
        // The name is added once per block, so the same block written twice also counts as two and
        // is refused below.
        for (size_t k = 0; k < n; ++k) named.push_back(keys[i].first);
        auto it = schemas.find(keys[i].first);
        // A name missing from the catalogue still counts towards the limit of one but cannot be
        // chosen.
        if (it == schemas.end()) continue;
        chosen = &values[i];
        schema = &it->second;
      }
      if (named.size() > 1) {
        return std::make_shared<TooManyElementsError>(std::move(named), 1);
      }
      // An item with nothing configured is passed over. Beyond this line exactly one name was
      // collected and it belongs to `chosen`, so both the first name and the first element exist.
      if (!chosen || !schema->Elem.resource()) continue;
      auto [b, err] = behavior(named[0], *schema->Elem.resource(), elements(*chosen)[0]);
      if (err) return err;
      out.push_back(std::move(b));
    }
    return nullptr;
  }

  base::Result<vobo::RuleBehavior> behavior(const std::string& key, const Resource& r,
                                            const Value& options) const {
    vobo::RuleBehavior b;
    b.Name = platformName(f_, key);
    b.Locked = flag(options, "locked");
    b.UUID = text(options, "uuid");
    b.TemplateUuid = text(options, "template_uuid");
    vobo::RuleOptionsMap opts;
    // The platform name starts the path under which nested options are looked up, so it must be
    // set before this call.
    if (auto err = fields(r, options, b.Name, opts, true)) return {{}, err};
    b.Options = std::move(opts);
    return {std::move(b), nullptr};
  }

  // The configured fields of a block, under their platform names. The three options common
  // to every behaviour and criterion are fields of the record itself, not options.
  base::error fields(const Resource& r, const Value& obj, const std::string& path,
                     json::Value::Object& out, bool top) const {
    if (absent(obj)) return nullptr;
    const auto& keys = obj.type().Attributes();
    const auto& values = obj.Elements();
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
      const std::string& key = keys[i].first;
      // Left out at the top level only: a nested block may have a field called `locked`, and there
      // it is an ordinary option.
      if (top && (key == "locked" || key == "uuid" || key == "template_uuid")) continue;
      auto it = r.Schema.find(key);
      if (it == r.Schema.end()) continue;
      std::string name = platformName(f_, key);
      // The path is made of platform names, not configuration keys; an option `o` of behavior `b`
      // has the path "b.o".
      auto [v, err] = option(it->second, values[i], path + "." + name);
      if (err) return err;
      // An option without a result gets no key at all, which is how null differs from a configured
      // zero value.
      if (v) out.insert_or_assign(std::move(name), std::move(*v));
    }
    return nullptr;
  }

  // An empty optional tells `fields` to leave the key out; a JSON null inside the optional would
  // be written.
  base::Result<std::optional<json::Value>> option(const Schema& s, const Value& v,
                                                  const std::string& path) const {
    using R = base::Result<std::optional<json::Value>>;
    if (absent(v)) return R{std::nullopt, nullptr};
    switch (s.Type) {
      case sdk::schema::TypeBool:
        return R{json::Value(v.AsBool()), nullptr};
      case sdk::schema::TypeInt:
        return R{number(v, true), nullptr};
      case sdk::schema::TypeFloat:
        return R{number(v, false), nullptr};
      case sdk::schema::TypeString: {
        // The lookup key is the path plus the configured text: value "v" at "b.o" is looked up as
        // "b.o.v". A hit replaces the text with the mapped value; otherwise the text is written as
        // it stands.
        auto it = f_.typeMappings.find(path + "." + v.AsString());
        if (it != f_.typeMappings.end()) return R{it->second, nullptr};
        return R{json::Value(v.AsString()), nullptr};
      }
      case sdk::schema::TypeList:
      case sdk::schema::TypeSet:
        return list(s, v, path);
      case sdk::schema::TypeMap: {
        json::Value::Object out;
        // The map key is not added to the path, so entries of one map share their lookup keys.
        for (const auto& [k, e] : v.MapEntries()) {
          auto [ev, err] = element(s, e, path);
          if (err) return R{std::nullopt, err};
          out.emplace(k, std::move(ev));
        }
        return R{json::Value(std::move(out)), nullptr};
      }
      // Other schema types yield nothing and so stay out of the tree.
      default:
        return R{std::nullopt, nullptr};
    }
  }

  base::Result<std::optional<json::Value>> list(const Schema& s, const Value& v,
                                                const std::string& path) const {
    using R = base::Result<std::optional<json::Value>>;
    const auto& elems = v.Elements();
    const Resource* block = s.Elem.resource();
    // At these paths the platform wants the element itself, not an array around it: one block with
    // `a` = 1 becomes {"a": 1} rather than [{"a": 1}]. More than one element cannot be expressed
    // that way and is an error.
    if (f_.shouldFlatten.contains(path)) {
      if (elems.empty()) return R{std::nullopt, nullptr};
      if (elems.size() > 1) {
        return R{std::nullopt,
                 base::Errorf("%s: expected at most 1 element, got %d", path, elems.size())};
      }
      auto [e, err] = element(s, elems[0], path);
      if (err) return R{std::nullopt, err};
      return R{std::move(e), nullptr};
    }
    // Blocks the user did not write arrive as an empty list: nothing was configured.
    if (block && elems.empty()) return R{std::nullopt, nullptr};
    // An empty list of primitives gets this far and is written as [], since the user did set it.
    json::Value::Array out;
    out.reserve(elems.size());
    for (const Value& e : elems) {
      auto [ev, err] = element(s, e, path);
      if (err) return R{std::nullopt, err};
      out.push_back(std::move(ev));
    }
    return R{json::Value(std::move(out)), nullptr};
  }

  // One element of a collection: a nested block as an object, a primitive as its value.
  base::Result<json::Value> element(const Schema& s, const Value& e,
                                    const std::string& path) const {
    // Elements take the path of their list, without an index, so mappings and flattening apply
    // alike to each of them. An absent block becomes an empty object.
    if (const Resource* block = s.Elem.resource()) {
      json::Value::Object obj;
      if (auto err = fields(*block, e, path, obj, false)) return {{}, err};
      return {json::Value(std::move(obj)), nullptr};
    }
    // Used when the collection declares no element schema; static, as `es` is a reference and may
    // point to it.
    static const Schema text_schema{.Type = sdk::schema::TypeString};
    const Schema& es = s.Elem.schema() ? *s.Elem.schema() : text_schema;
    auto [v, err] = option(es, e, path);
    if (err) return {{}, err};
    // An absent primitive becomes a JSON null here, so the elements after it keep their positions.
    return {v ? std::move(*v) : json::Value(), nullptr};
  }

  const RuleFormat& f_;
};

}  // namespace

// Expects exactly one block under the attribute named after the format version; none and several
// give different errors.
base::Result<vobo::Rules> RulesBuilder::Build() const {
  // Must come first, as the lines below read the version through this pointer.
  if (!format_) return {{}, base::New("no rule format block in the configuration")};
  const Value& config = config_.Raw();
  const auto& blocks = elements(attr(config, format_->version));
  if (blocks.empty()) {
    return {{}, base::Errorf("%s: no rule block in the configuration", format_->version)};
  }
  if (blocks.size() > 1) {
    return {{}, base::Errorf("%s: expected 1 rule block, got %d", format_->version, blocks.size())};
  }
  return Reader(*format_).Rule(blocks[0]);
}

}  // namespace providers::property::ruleformats
