/*
 * Builds a Terraform provider that runs against platforms held in memory, for tests of the SDK's
 * state upgrades, imports, validation, computed values, set members and reordered lists. The
 * stores are process-wide maps, each behind its own mutex and keyed by resource ID. A create or
 * update that stores an object sets the ID and then runs the read, which copies the object under
 * the lock and writes it back through ResourceData; a read that finds nothing clears the ID. The
 * configured endpoint travels to the item and lookup reads as the meta value.
 */
#include "sdk/framework_tests/test_provider.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "base/context/context.h"
#include "base/fmt/fmt.h"
#include "sdk/customdiff/customdiff.h"
#include "sdk/schema/grpc_provider.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/validation/validation.h"

namespace {

using namespace sdk::schema;  // NOLINT
namespace diag = sdk::diag;
namespace validation = sdk::validation;

// What the backend remembers of an item. Tags, rules and hosts are not among it: the read takes
// those from the resource data. The function Item() further down hides this name, so code that
// names the type has to stand above it or write `struct Item`.
struct Item {
  std::string name;
  int64_t size = 0;
  std::string note;
  std::string status;
};

// Guards the map below. It is not recursive, and ItemRead takes it too, so create and update must
// let go of it before they call the read.
std::mutex backend_mu;
// The map is created on first use and never destroyed, so no exit order can leave a dangling
// store. It belongs to the process and not to a provider: two providers, or two tests using the
// same item name, see the same entry.
std::map<std::string, Item>& Backend() {
  static auto* m = new std::map<std::string, Item>();
  return *m;
}

// The pointer form of any_cast gives null when the type differs, so an unconfigured provider
// yields "" here. The type must be exactly the shared_ptr<std::string> that ConfigureContextFunc
// returns; storing a plain string there would quietly turn every endpoint empty.
std::string Endpoint(const std::any& meta) {
  if (auto* p = std::any_cast<std::shared_ptr<std::string>>(&meta)) return **p;
  return "";
}

// The StateFunc of prefix_id: "x" is stored as "p_x". A text that already has the prefix is
// returned as it is, so running it over a stored value changes nothing, and an empty text stays
// empty.
std::string AddPrefix(const Any& v) {
  const std::string& s = v.StringValue();
  // Asking rfind for position 0 makes it a plain test for how the text begins, without searching
  // the rest.
  if (s.empty() || s.rfind("p_", 0) == 0) return s;
  return "p_" + s;
}

// Compares byte by byte, ignoring case, which lets the note's diff suppressor treat "Hello" and
// "HELLO" as one text. Texts of different length are never equal.
bool EqualFold(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, and a plain char above 127 can
    // be negative, hence the cast.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Draws on two sources: name, size and status come from the backend, while tags_order and
// hosts_order are worked out from the sets already in the resource data. The note is not written
// back, so the state keeps its own spelling of it.
diag::Diagnostics ItemRead(const base::Context&, ResourceData* d, const std::any& meta) {
  Item item;
  {
    std::lock_guard<std::mutex> lock(backend_mu);
    auto it = Backend().find(d->Id());
    if (it == Backend().end()) {
      // An empty ID without an error is how a read tells the SDK that the object is gone, so the
      // next plan creates it again.
      d->SetId("");
      return {};
    }
    item = it->second;
  }
  // Copies each set into a list in the order the set iterates, so that the state shows that order,
  // which the set attribute itself does not.
  AnyList tags;
  for (const auto& t : d->Get("tags").SetValue().List()) tags.push_back(t);
  AnyList hosts;
  for (const auto& h : d->Get("hosts").SetValue().List()) hosts.push_back(h.MapValue().at("host"));
  // The first Set that fails ends the read with its error, and the values before it stay written.
  for (auto [k, v] : std::vector<std::pair<const char*, Any>>{
           {"name", Any(item.name)},
           {"size", Any(item.size)},
           {"status", Any(item.status)},
           {"tags_order", Any(tags)},
           {"hosts_order", Any(hosts)},
           {"endpoint", Any(Endpoint(meta))},
       }) {
    if (auto err = d->Set(k, v)) return diag::FromErr(err);
  }
  return {};
}

// Gives every rule and host an identifier, as a platform would.
base::error FillComputed(ResourceData* d) {
  // Nested fields are written by setting the whole list, so each rule is copied, given its uid and
  // collected anew. A rule with value "x" gets "u-x"; the uid depends on the value alone, so
  // repeating this gives the same result.
  AnyList rules;
  for (const auto& r : d->Get("rule").ListValue()) {
    AnyMap m = r.MapValue();
    m["uid"] = Any("u-" + m["value"].StringValue());
    rules.push_back(Any(m));
  }
  if (auto err = d->Set("rule", Any(rules))) return err;
  // The hosts' hash function looks at the host name only, so adding a uid leaves each member's
  // code, and with it its place in the set, as it was.
  AnyList hosts;
  for (const auto& h : d->Get("hosts").SetValue().List()) {
    AnyMap m = h.MapValue();
    m["uid"] = Any("h-" + m["host"].StringValue());
    hosts.push_back(Any(m));
  }
  return d->Set("hosts", Any(hosts));
}

diag::Diagnostics ItemCreate(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  // Waits for up to an hour, which is longer than the five minutes the resource allows for a
  // create by default, so the context normally ends the wait. It comes before anything is stored
  // or an ID is set, so an interrupted create leaves nothing behind.
  if (d->Get("wait").BoolValue()) {
    if (auto err = base::SleepContext(ctx, std::chrono::hours(1))) {
      return diag::Errorf("waiting for the item: %s", err);
    }
  }
  // The ID follows from the name: "a" becomes "item-a", the same form the importer builds. The
  // name forces replacement, so the ID never has to change in an update.
  std::string id = "item-" + d->Get("name").StringValue();
  {
    std::lock_guard<std::mutex> lock(backend_mu);
    Backend()[id] = Item{d->Get("name").StringValue(), d->Get("size").IntValue(),
                         d->Get("note").StringValue(), "created"};
  }
  // The ID is set before the steps that can still fail. Should one of them return an error, the
  // stored item is still known by its ID and can be tracked.
  d->SetId(id);
  // During apply a StateFunc attribute reads as configured.
  if (auto err = d->Set("prefix_seen", d->Get("prefix_id"))) return diag::FromErr(err);
  // The uids are filled in before the read, because the read does not supply them: it only copies
  // the host names into hosts_order.
  if (auto err = FillComputed(d)) return diag::FromErr(err);
  return ItemRead(ctx, d, meta);
}

diag::Diagnostics ItemUpdate(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  {
    std::lock_guard<std::mutex> lock(backend_mu);
    // The reference points into the map, so it is used only while the lock is held. The name is
    // left alone, since a changed name replaces the item and does not reach this function.
    Item& item = Backend()[d->Id()];
    item.size = d->Get("size").IntValue();
    item.note = d->Get("note").StringValue();
    item.status = "updated";
  }
  // prefix_seen moves only together with prefix_id; in any other update it keeps the value from
  // the earlier apply.
  if (d->HasChange("prefix_id")) {
    if (auto err = d->Set("prefix_seen", d->Get("prefix_id"))) return diag::FromErr(err);
  }
  // Rules or hosts may have changed, so all uids are derived again; a member whose value or host
  // stayed the same gets the same uid back.
  if (auto err = FillComputed(d)) return diag::FromErr(err);
  return ItemRead(ctx, d, meta);
}

diag::Diagnostics ItemDelete(const base::Context&, ResourceData* d, const std::any&) {
  // A fixed name makes the delete fail on demand. The check comes before the erase, so the entry
  // is still there after the error.
  if (d->Get("name").StringValue() == "undeletable")
    return diag::Errorf("item %s is in use", d->Id());
  std::lock_guard<std::mutex> lock(backend_mu);
  // Erasing an ID that is not in the map does nothing, so deleting an item that is already gone
  // succeeds.
  Backend().erase(d->Id());
  return {};
}

// Accepts two forms of ID. A plain one such as "item-a" is passed on and must already be in the
// backend for the read that follows to find it. The form "a:5" first makes an item named a of size
// 5, as if it had been created elsewhere, and continues as "item-a".
base::Result<ResourceDataList> ItemImport(const base::Context&, std::shared_ptr<ResourceData> d,
                                          const std::any&) {
  std::string id = d->Id();
  auto colon = id.find(':');
  if (colon == std::string::npos) return {ResourceDataList{d}, nullptr};
  std::string name = id.substr(0, colon);
  int64_t size = std::stoll(id.substr(colon + 1));
  {
    std::lock_guard<std::mutex> lock(backend_mu);
    // Replaces any item of that name. The status "imported" lets a test see that the values came
    // by this path and not from a create or update.
    Backend()["item-" + name] = Item{name, size, "", "imported"};
  }
  // The text after the colon was only an instruction to the importer. From here on the ID must be
  // the backend's key, or the read would clear it.
  d->SetId("item-" + name);
  if (auto err = d->Set("name", Any(name))) return {{}, err};
  return {ResourceDataList{d}, nullptr};
}

// The schema as it was in state version 0, with title where there is now a name. It has no
// operations: only its implied type is used, to decode old states for the upgrader.
std::shared_ptr<Resource> ItemV0() {
  return std::make_shared<Resource>(Resource{.Schema = {
                                                 {"title", {.Type = TypeString, .Required = true}},
                                                 {"size", {.Type = TypeInt, .Optional = true}},
                                                 {"legacy", {.Type = TypeString, .Optional = true}},
                                             }});
}

// The main resource. Its status is planned unknown only when an existing item changes its size,
// and a note that differs only in case is no change. Since size defaults to 10, an item without
// one gets the label "size-10".
std::shared_ptr<Resource> Item() {
  return std::make_shared<Resource>(
      Resource{
          .Schema =
              {
                  {"name", {.Type = TypeString, .Required = true, .ForceNew = true}},
                  {"size", {.Type = TypeInt, .Optional = true, .Default = 10}},
                  {"size_label", {.Type = TypeString, .Computed = true}},
                  {"prefix_id",
                   {.Type = TypeString,
                    .Optional = true,
                    .Computed = true,
                    .StateFunc = AddPrefix}},
                  {"prefix_seen", {.Type = TypeString, .Computed = true}},
                  {"status", {.Type = TypeString, .Computed = true}},
                  {"note",
                   {.Type = TypeString,
                    .Optional = true,
                    .DiffSuppressFunc = [](const std::string&, const std::string& o,
                                           const std::string& n,
                                           ResourceData*) { return EqualFold(o, n); }}},
                  {"tags",
                   {.Type = TypeSet, .Optional = true, .Elem = TypeString, .Set = HashString}},
                  {"tags_order", {.Type = TypeList, .Computed = true, .Elem = TypeString}},
                  {"rule",
                   {.Type = TypeList,
                    .Optional = true,
                    .Elem = Resource{.Schema = {{"value", {.Type = TypeString, .Required = true}},
                                                {"weight",
                                                 {.Type = TypeInt, .Optional = true, .Default = 1}},
                                                {"uid", {.Type = TypeString, .Computed = true}}}}}},
                  {"hosts",
                   {.Type = TypeSet,
                    .Optional = true,
                    .Elem = Resource{.Schema = {{"host", {.Type = TypeString, .Required = true}},
                                                {"uid", {.Type = TypeString, .Computed = true}}}},
                    .Set =
                        [](const Any& v) {
                          // Only the host name decides a member's identity. Two hosts of the same
                          // name are one member, and the computed uid cannot move a member once it
                          // is filled in.
                          return HashCodeString(v.MapValue().at("host").StringValue());
                        }}},
                  {"hosts_order", {.Type = TypeList, .Computed = true, .Elem = TypeString}},
                  {"wait", {.Type = TypeBool, .Optional = true}},
                  {"replace_on", {.Type = TypeString, .Optional = true}},
                  {"endpoint", {.Type = TypeString, .Computed = true}},
              },
          .SchemaVersion = 1,
          .StateUpgraders = {{.Version = 0,
                              .Type = ItemV0()->ImpliedType(),
                              .Upgrade = [](const base::Context&, AnyMap m,
                                            const std::any&) -> base::Result<AnyMap> {
                                // Moves the old title to its new name: {"title": "a", "size": 3}
                                // becomes {"name": "a", "size": 3}. Size needs no change, having
                                // the same name and type in both versions.
                                m["name"] = m["title"];
                                // The current schema has no title, so the old key is removed once
                                // its value has been taken over.
                                m.erase("title");
                                return {m, nullptr};
                              }}},
          .CreateContext = ItemCreate,
          .ReadContext = ItemRead,
          .UpdateContext = ItemUpdate,
          .DeleteContext = ItemDelete,
          .CustomizeDiff = sdk::customdiff::All({
              [](const base::Context&, ResourceDiff* d, const std::any&) -> base::error {
                if (!d->NewValueKnown("size")) return d->SetNewComputed("size_label");
                // A known size gives its label at plan time, so a size of 12 already shows
                // "size-12" in the plan. The backend does not hold the label; the planned text is
                // what ends up in the state.
                return d->SetNew("size_label",
                                 Any(base::Sprintf("size-%d", d->Get("size").IntValue())));
              },
              sdk::customdiff::ComputedIf(
                  "status", [](const base::Context&, ResourceDiff* d,
                               const std::any&) { return d->Id() != "" && d->HasChange("size"); }),
              sdk::customdiff::ForceNewIfChange(
                  "replace_on",
                  [](const base::Context&, const Any& o, const Any& n, const std::any&) {
                    // Replaces the item only when an earlier text is changed: "x" to "y" or "x" to
                    // nothing does so, while setting the text for the first time is an update in
                    // place.
                    return !o.StringValue().empty() && !(o == n);
                  }),
          }),
          .Importer = ResourceImporter{.StateContext = ItemImport},
          .Timeouts = ResourceTimeout{.Create = base::time::Minute * 5},
      });
}

// As a read it leaves the ID and all values alone, so the object counts as present and unchanged.
// As a delete it succeeds without doing anything, and the SDK then drops the state.
diag::Diagnostics Noop(const base::Context&, ResourceData*, const std::any&) {
  return {};
}

// Puts a validation rule on most of its attributes so that each can be broken alone: mode takes
// "a" or "b" with case observed, level 1 to 5, and items at most two entries. The conflict between
// left and right is declared on left alone, as is the need of need_x for need_y.
std::shared_ptr<Resource> Checks() {
  return std::make_shared<Resource>(Resource{
      .Schema =
          {
              {"mode",
               {.Type = TypeString,
                .Optional = true,
                .ValidateFunc = validation::StringInSlice({"a", "b"}, false)}},
              {"level",
               {.Type = TypeInt,
                .Optional = true,
                .ValidateDiagFunc = validation::ToDiagFunc(validation::IntBetween(1, 5))}},
              {"left", {.Type = TypeString, .Optional = true, .ConflictsWith = {"right"}}},
              {"right", {.Type = TypeString, .Optional = true}},
              {"one_a", {.Type = TypeString, .Optional = true, .ExactlyOneOf = {"one_a", "one_b"}}},
              {"one_b", {.Type = TypeString, .Optional = true, .ExactlyOneOf = {"one_a", "one_b"}}},
              {"need_x", {.Type = TypeString, .Optional = true, .RequiredWith = {"need_y"}}},
              {"need_y", {.Type = TypeString, .Optional = true}},
              {"old", {.Type = TypeString, .Optional = true, .Deprecated = "use new"}},
              {"items", {.Type = TypeList, .Optional = true, .Elem = TypeString, .MaxItems = 2}},
              {"count", {.Type = TypeInt, .Optional = true}},
              {"widths", {.Type = TypeList, .Optional = true, .Elem = TypeInt}},
              {"ratio", {.Type = TypeFloat, .Optional = true}},
              {"nested",
               {.Type = TypeList,
                .Optional = true,
                .Elem = Resource{.Schema = {{"inner",
                                             {.Type = TypeString,
                                              .Required = true,
                                              .ValidateDiagFunc = validation::ToDiagFunc(
                                                  validation::StringInSlice({"x"}, false))}}}}}},
          },
      .CreateContext =
          [](const base::Context&, ResourceData* d, const std::any&) {
            // There is no platform behind this resource, so one fixed ID is enough to make the
            // create count as done.
            d->SetId("checks");
            return diag::Diagnostics{};
          },
      .ReadContext = Noop,
      .DeleteContext = Noop,
  });
}

std::shared_ptr<Resource> Lookup() {
  // Optional and computed fields in one set member: the configuration gives name and values, and
  // the read adds the matches to the same member.
  Resource filter{.Schema = {
                      {"name", {.Type = TypeString, .Required = true}},
                      {"values", {.Type = TypeList, .Optional = true, .Elem = TypeString}},
                      {"matches", {.Type = TypeInt, .Computed = true}},
                  }};
  return std::make_shared<Resource>(Resource{
      .Schema = {{"query", {.Type = TypeString, .Required = true}},
                 {"result", {.Type = TypeString, .Computed = true}},
                 {"filter", {.Type = TypeSet, .Optional = true, .Elem = filter}}},
      .ReadContext =
          [](const base::Context&, ResourceData* d, const std::any& meta) {
            std::string q = d->Get("query").StringValue();
            // The ID comes from the query, so the same query gives the same ID on every read.
            d->SetId("lookup-" + q);
            // Each filter comes back with its count and its values, empty where none were given.
            AnyList filters;
            // Set members cannot be changed in place, so each is copied, completed and collected,
            // and the whole set is written back.
            for (const auto& f : d->Get("filter").SetValue().List()) {
              AnyMap m = f.MapValue();
              m["matches"] = Any(int64_t{3});
              // A filter without values gets an empty list in place of nothing, so the answer
              // differs from the configuration in form though not in meaning.
              if (m["values"].IsNil()) m["values"] = Any(AnyList{});
              filters.push_back(Any(std::move(m)));
            }
            if (auto err = d->Set("filter", Any(std::move(filters)))) return diag::FromErr(err);
            // The result shows both the query and the configured endpoint: "q" with the default
            // endpoint gives "q@default-endpoint". A Set without an error makes FromErr return no
            // diagnostics.
            return diag::FromErr(d->Set("result", Any(q + "@" + Endpoint(meta))));
          },
  });
}

// A platform that does not tell an empty collection from none: every read writes each
// collection, empty where nothing was given.
std::mutex shapes_mu;
// Each entry maps attribute names to the values as they were written, including the ones that the
// read does not answer.
std::map<std::string, AnyMap>& Shapes() {
  static auto* m = new std::map<std::string, AnyMap>();
  return *m;
}

// Read back on every read, empty where nothing was given ("note" as the empty text).
constexpr const char* kShapeFields[] = {"labels", "servers", "ports", "target",
                                        "pool",   "note",    "rule",  "marker"};
// Kept by the platform but never answered, so an import leaves them null.
constexpr const char* kShapeUnread[] = {"region", "weight", "enabled"};

diag::Diagnostics ShapesRead(const base::Context&, ResourceData* d, const std::any&) {
  AnyMap held;
  {
    // The entry is copied under the lock and written to the resource data after it is released, so
    // no SDK call runs while the store is held.
    std::lock_guard<std::mutex> lock(shapes_mu);
    auto it = Shapes().find(d->Id());
    if (it == Shapes().end()) {
      d->SetId("");
      return {};
    }
    held = it->second;
  }
  if (auto err = d->Set("name", held["name"])) return diag::FromErr(err);
  // Indexing the copy with a name it lacks inserts an empty Any, so every listed attribute is
  // written on every read. After an import, where only the name is stored, this is what sets the
  // rest to their empty values.
  for (const char* k : kShapeFields) {
    if (auto err = d->Set(k, held[k])) return diag::FromErr(err);
  }
  return {};
}

// The platform names each rule and marker it keeps.
AnyList WithUids(const Any& members, const std::string& prefix) {
  // Returns the members as a list, which can be set on a set attribute. Numbers start at 1 in the
  // order the set iterates, so two rules get "rule-1" and "rule-2", whatever uid they carried
  // before.
  AnyList out;
  int n = 0;
  for (const auto& m : members.SetValue().List()) {
    AnyMap e = m.MapValue();
    e["uid"] = Any(prefix + std::to_string(++n));
    out.push_back(Any(std::move(e)));
  }
  return out;
}

// Serves as create and as update. The entry is built whole and replaces the old one, so an
// attribute removed from the configuration does not linger in the store.
diag::Diagnostics ShapesWrite(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  AnyMap held;
  held["name"] = d->Get("name");
  for (const char* k : kShapeFields) held[k] = d->Get(k);
  // These are stored but not in the list that the read goes through. After a write the state
  // therefore keeps them from the plan, while an import has no source for them.
  for (const char* k : kShapeUnread) held[k] = d->Get(k);
  // Numbered afresh with each write, so a rule's uid follows its position: if an earlier member
  // goes, those after it move up by one.
  held["rule"] = Any(WithUids(held["rule"], "rule-"));
  held["marker"] = Any(WithUids(held["marker"], "marker-"));
  std::string id = "shape-" + d->Get("name").StringValue();
  {
    std::lock_guard<std::mutex> lock(shapes_mu);
    // The lock ends with this block, before ShapesRead takes the same mutex; holding it longer
    // would deadlock.
    Shapes()[id] = held;
  }
  d->SetId(id);
  return ShapesRead(ctx, d, meta);
}

diag::Diagnostics ShapesDelete(const base::Context&, ResourceData* d, const std::any&) {
  std::lock_guard<std::mutex> lock(shapes_mu);
  Shapes().erase(d->Id());
  return {};
}

base::Result<ResourceDataList> ShapesImport(const base::Context& ctx,
                                            std::shared_ptr<ResourceData> d, const std::any& meta) {
  // What an import finds on the platform: an object made outside Terraform, empty collections.
  AnyMap held;
  // Only the name is stored. The read finds nothing for the other attributes and writes them as
  // empty.
  held["name"] = Any(d->Id());
  {
    std::lock_guard<std::mutex> lock(shapes_mu);
    Shapes()["shape-" + d->Id()] = held;
  }
  // The ID the user gave is used up to here as the object's name. From now on it has to be the
  // store's key, "shape-" and that name, for the read just below to find the entry.
  d->SetId("shape-" + d->Id());
  // Read in the importer too, as several products do: its empty collections are no settings.
  if (auto diags = ShapesRead(ctx, d.get(), meta); diags.HasError()) {
    // An importer returns a single error and no diagnostics, so their text is folded into one.
    return {{}, base::New(diags.ErrorText())};
  }
  return {ResourceDataList{d}, nullptr};
}

// The SDK asks a suppressor about each changed key of the list, but this one always looks at the
// whole list through GetChange. All elements of lists of equal length thus get the same answer
// when one is a reordering of the other: [80, 443] and [443, 80] show no change.
bool SamePortsInAnyOrder(const std::string&, const std::string& o, const std::string& n,
                         ResourceData* d) {
  auto [before, after] = d->GetChange("ports");
  const AnyList* b = before.AsList();
  const AnyList* a = after.AsList();
  // With different lengths, or where a side holds no list, there is no reordering to find, and
  // only the two texts of the key at hand are compared.
  if (!b || !a || b->size() != a->size()) return o == n;
  auto sorted = [](const AnyList& l) {
    std::vector<int64_t> out;
    // An element that holds no integer counts as 0, so that sorting and comparing work on numbers
    // alone.
    for (const auto& e : l) out.push_back(e.AsInt() ? e.IntValue() : 0);
    std::sort(out.begin(), out.end());
    return out;
  };
  return sorted(*b) == sorted(*a) || o == n;
}

// Covers the collection kinds side by side: maps, sets, lists and blocks, some nested in others.
// Region, weight and enabled default to "", 0 and false, the zero values, so leaving them out and
// writing the zero mean the same.
std::shared_ptr<Resource> ShapesResource() {
  Resource target{.Schema = {
                      {"host", {.Type = TypeString, .Required = true}},
                      {"headers", {.Type = TypeMap, .Optional = true, .Elem = TypeString}},
                      {"servers", {.Type = TypeSet, .Optional = true, .Elem = TypeString}},
                  }};
  Resource pool{.Schema = {
                    {"host", {.Type = TypeString, .Required = true}},
                    {"tags", {.Type = TypeList, .Optional = true, .Elem = TypeString}},
                }};
  Resource rule{.Schema = {
                    {"name", {.Type = TypeString, .Required = true}},
                    {"tags", {.Type = TypeList, .Optional = true, .Elem = TypeString}},
                    {"uid", {.Type = TypeString, .Computed = true}},
                }};
  // A marker has nothing that a configuration could set, so markers differ only by the uid that
  // the write gives them.
  Resource marker{.Schema = {{"uid", {.Type = TypeString, .Computed = true}}}};
  Resource hop{.Schema = {{"host", {.Type = TypeString, .Required = true}},
                          {"weight", {.Type = TypeInt, .Optional = true}}}};
  return std::make_shared<Resource>(Resource{
      .Schema =
          {
              {"name", {.Type = TypeString, .Required = true, .ForceNew = true}},
              {"note", {.Type = TypeString, .Optional = true}},
              {"region", {.Type = TypeString, .Optional = true, .Default = Any("")}},
              {"weight", {.Type = TypeInt, .Optional = true, .Default = Any(0)}},
              {"enabled", {.Type = TypeBool, .Optional = true, .Default = Any(false)}},
              {"rule", {.Type = TypeSet, .Optional = true, .Elem = rule}},
              {"marker", {.Type = TypeSet, .Optional = true, .Elem = marker}},
              // Written as a value (`hops = [...]`), so an element can be unknown as a whole.
              {"hops",
               {.Type = TypeList,
                .ConfigMode = SchemaConfigModeAttr,
                .Optional = true,
                .Elem = hop}},
              {"labels", {.Type = TypeMap, .Optional = true, .Elem = TypeString}},
              {"servers", {.Type = TypeSet, .Optional = true, .Elem = TypeString}},
              // Ports in any order are the same ports; otherwise equal texts are alike, as a
              // product's fallback judges them.
              {"ports",
               {.Type = TypeList,
                .Optional = true,
                .DiffSuppressFunc = SamePortsInAnyOrder,
                .Elem = TypeInt}},
              {"target",
               {.Type = TypeList,
                .Optional = true,
                .Description = "Where the traffic goes.",
                .Elem = target}},
              {"pool",
               {.Type = TypeSet, .Optional = true, .Elem = pool, .Deprecated = "use target"}},
          },
      .CreateContext = ShapesWrite,
      .ReadContext = ShapesRead,
      .UpdateContext = ShapesWrite,
      .DeleteContext = ShapesDelete,
      .Importer = ResourceImporter{.StateContext = ShapesImport},
  });
}

// A listing whose elements carry only computed fields, some of them equal.
std::shared_ptr<Resource> Listing() {
  Resource zone{.Schema = {
                    {"name", {.Type = TypeString, .Computed = true}},
                    {"offset", {.Type = TypeInt, .Computed = true}},
                    {"aliases", {.Type = TypeSet, .Computed = true, .Elem = TypeString}},
                }};
  return std::make_shared<Resource>(Resource{
      .Schema = {{"filters", {.Type = TypeMap, .Optional = true, .Elem = TypeString}},
                 {"zones", {.Type = TypeSet, .Computed = true, .Elem = zone}}},
      .ReadContext =
          [](const base::Context&, ResourceData* d, const std::any&) {
            AnyList zones;
            // Five rows with three distinct values: UTC at 0 and CET at 1 appear twice, EST at -5
            // once. The attribute is a set, so the equal rows fall together.
            for (auto [name, offset] : std::vector<std::pair<const char*, int64_t>>{
                     {"UTC", 0}, {"CET", 1}, {"UTC", 0}, {"EST", -5}, {"CET", 1}}) {
              zones.push_back(Any(AnyMap{{"name", Any(std::string(name))},
                                         {"offset", Any(offset)},
                                         {"aliases", Any(AnyList{})}}));
            }
            d->SetId("listing");
            // The filters are written as an empty map on each read, so the state can hold an empty
            // map where the configuration has none.
            if (auto err = d->Set("filters", Any(AnyMap{}))) return diag::FromErr(err);
            return diag::FromErr(d->Set("zones", Any(zones)));
          },
  });
}

// Pools of a load balancer: optional texts the platform fills when none is given, settings it
// keeps as given, and a set of members whose unset fields a read gives back as zero values.
std::mutex pools_mu;
// Filled by PoolsWrite and PoolsImport, read by PoolsRead. The stored values include what the
// platform added, such as a made-up label.
std::map<std::string, AnyMap>& Pools() {
  static auto* m = new std::map<std::string, AnyMap>();
  return *m;
}

// Read and write both go through this list, so an attribute added to the schema must be added here
// to be stored and answered. The name is handled apart from it.
constexpr const char* kPoolFields[] = {"label", "lock",   "timeout", "size",
                                       "site",  "member", "headers"};

diag::Diagnostics PoolsRead(const base::Context&, ResourceData* d, const std::any&) {
  AnyMap held;
  {
    std::lock_guard<std::mutex> lock(pools_mu);
    auto it = Pools().find(d->Id());
    if (it == Pools().end()) {
      d->SetId("");
      return {};
    }
    held = it->second;
  }
  // Attributes that the entry lacks are inserted empty by the index operator in the loop below, so
  // after an import lock, timeout, member and headers are set to nothing.
  if (auto err = d->Set("name", held["name"])) return diag::FromErr(err);
  for (const char* k : kPoolFields) {
    if (auto err = d->Set(k, held[k])) return diag::FromErr(err);
  }
  return {};
}

// Serves as create and as update. It fills in what was left open before storing, so the read that
// ends it returns the platform's values and not just the configured ones.
diag::Diagnostics PoolsWrite(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  AnyMap held;
  std::string name = d->Get("name").StringValue();
  held["name"] = Any(name);
  for (const char* k : kPoolFields) held[k] = d->Get(k);
  // An unset label and one written as "" look alike here; both become "label-a" for a pool named
  // a.
  if (held["label"].StringValue().empty()) held["label"] = Any("label-" + name);
  AnyList sites;
  for (const auto& e : held["site"].ListValue()) {
    AnyMap m = e.MapValue();
    // The count of sites collected so far is the position of the current one, since it is added
    // only afterwards. The first site without an alias gets "alias-0"; if the first has its own
    // alias, a second one without gets "alias-1".
    if (m["alias"].StringValue().empty()) m["alias"] = Any("alias-" + std::to_string(sites.size()));
    sites.push_back(Any(std::move(m)));
  }
  held["site"] = Any(std::move(sites));
  AnyList members;
  for (const auto& e : held["member"].SetValue().List()) {
    AnyMap m = e.MapValue();
    // Derived from the name, so a member keeps its uid through updates that change its other
    // fields.
    m["uid"] = Any("uid-" + m["name"].StringValue());
    members.push_back(Any(std::move(m)));
  }
  held["member"] = Any(std::move(members));
  std::string id = "pool-" + name;
  {
    std::lock_guard<std::mutex> lock(pools_mu);
    Pools()[id] = held;
  }
  d->SetId(id);
  return PoolsRead(ctx, d, meta);
}

diag::Diagnostics PoolsDelete(const base::Context&, ResourceData* d, const std::any&) {
  std::lock_guard<std::mutex> lock(pools_mu);
  Pools().erase(d->Id());
  return {};
}

base::Result<ResourceDataList> PoolsImport(const base::Context&, std::shared_ptr<ResourceData> d,
                                           const std::any&) {
  // What an import finds: an object made outside Terraform, its texts filled by the platform.
  AnyMap held;
  // The ID typed by the user is the pool's name, and "label-" plus that name is the label a create
  // would have made up for it.
  held["name"] = Any(d->Id());
  held["label"] = Any("label-" + d->Id());
  // Five is also the schema's default, so a configuration that leaves the size out agrees with the
  // imported pool.
  held["size"] = Any(int64_t{5});
  // The alias is the one PoolsWrite gives to a first site without its own, so an imported pool
  // looks like one that was created with port 1 and no alias.
  held["site"] =
      Any(AnyList{Any(AnyMap{{"alias", Any(std::string("alias-0"))}, {"port", Any(int64_t{1})}})});
  {
    std::lock_guard<std::mutex> lock(pools_mu);
    Pools()["pool-" + d->Id()] = held;
  }
  // Changed only after the entry is stored, because the key and the values above are built from
  // the ID as typed. The importer reads nothing itself; the read that follows an import fills in
  // the attributes.
  d->SetId("pool-" + d->Id());
  return {ResourceDataList{d}, nullptr};
}

// Label and a site's alias are the texts that the write fills in. Lock and timeout are optional
// and computed too but are stored as given, while size has a default and is thus never left open.
// Members hold a set of checks, so a set sits within a set.
std::shared_ptr<Resource> PoolsResource() {
  Resource site{.Schema = {
                    {"alias", {.Type = TypeString, .Optional = true, .Computed = true}},
                    {"port", {.Type = TypeInt, .Optional = true}},
                }};
  Resource check{.Schema = {
                     {"path", {.Type = TypeString, .Required = true}},
                     {"note", {.Type = TypeString, .Optional = true}},
                     {"interval", {.Type = TypeInt, .Optional = true}},
                 }};
  Resource member{.Schema = {
                      {"name", {.Type = TypeString, .Required = true}},
                      {"hostname", {.Type = TypeString, .Optional = true}},
                      {"liveness", {.Type = TypeList, .Optional = true, .Elem = TypeString}},
                      {"percent", {.Type = TypeInt, .Optional = true}},
                      {"uid", {.Type = TypeString, .Computed = true}},
                      {"check", {.Type = TypeSet, .Optional = true, .Elem = check}},
                  }};
  return std::make_shared<Resource>(Resource{
      .Schema =
          {
              {"name", {.Type = TypeString, .Required = true, .ForceNew = true}},
              {"label", {.Type = TypeString, .Optional = true, .Computed = true}},
              {"lock", {.Type = TypeBool, .Optional = true, .Computed = true}},
              {"timeout", {.Type = TypeInt, .Optional = true, .Computed = true}},
              {"size", {.Type = TypeInt, .Optional = true, .Default = Any(5)}},
              {"site", {.Type = TypeList, .Optional = true, .Elem = site}},
              {"member", {.Type = TypeSet, .Optional = true, .Elem = member}},
              // A header written empty keeps the platform's value; the suppressor reads the
              // new value as resource code does, where an unknown one reads as "".
              {"headers",
               {.Type = TypeMap,
                .Optional = true,
                .DiffSuppressFunc =
                    [](const std::string& k, const std::string&, const std::string&,
                       ResourceData* d) { return d->GetChange(k).second.StringValue().empty(); },
                .Elem = TypeString}},
          },
      .CreateContext = PoolsWrite,
      .ReadContext = PoolsRead,
      .UpdateContext = PoolsWrite,
      .DeleteContext = PoolsDelete,
      .Importer = ResourceImporter{.StateContext = PoolsImport},
  });
}

// Set members paired with their plan after an apply or a read: each member has a computed uid,
// and the platform fills a port left unset. Every member comes back with its tags, empty where
// none were given.
std::mutex pairing_mu;
// Shared by the pairing, fills and numbered resources. The prefixes of their IDs keep them apart,
// so "pairing-a", "fills-a" and "numbered-a" can exist together.
std::map<std::string, AnyList>& Pairings() {
  static auto* m = new std::map<std::string, AnyList>();
  return *m;
}

// Writes the members only; the name is not in the store and stays as the state has it. Any
// resource that uses this read must therefore call its set "member".
diag::Diagnostics PairingRead(const base::Context&, ResourceData* d, const std::any&) {
  AnyList members;
  {
    std::lock_guard<std::mutex> lock(pairing_mu);
    auto it = Pairings().find(d->Id());
    if (it == Pairings().end()) {
      d->SetId("");
      return {};
    }
    members = it->second;
  }
  return diag::FromErr(d->Set("member", Any(std::move(members))));
}

// The members as the platform now holds them, read back.
diag::Diagnostics PairingStore(const base::Context& ctx, ResourceData* d, const std::any& meta,
                               const std::string& id, AnyList members) {
  {
    // The lock covers the store alone and is released before PairingRead, which takes it again.
    // The ID is set in between because the read looks the entry up by it.
    std::lock_guard<std::mutex> lock(pairing_mu);
    Pairings()[id] = std::move(members);
  }
  d->SetId(id);
  return PairingRead(ctx, d, meta);
}

diag::Diagnostics PairingWrite(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  AnyList members;
  for (const auto& m : d->Get("member").SetValue().List()) {
    AnyMap e = m.MapValue();
    // An unset port reads as 0, so a written 0 is filled in as well. A member with port 80 keeps
    // it.
    if (e["port"].IntValue() == 0) e["port"] = Any(int64_t{443});
    // Turns missing tags into an empty list, so the member that comes back differs from its plan
    // in form where none were given.
    e["tags"] = Any(e["tags"].ListValue());
    // Built after the port is filled in, so that it shows the final number: member "a" without a
    // port becomes "a:443".
    e["uid"] = Any(e["name"].StringValue() + ":" + std::to_string(e["port"].IntValue()));
    members.push_back(Any(std::move(e)));
  }
  return PairingStore(ctx, d, meta, "pairing-" + d->Get("name").StringValue(), std::move(members));
}

diag::Diagnostics PairingDelete(const base::Context&, ResourceData* d, const std::any&) {
  std::lock_guard<std::mutex> lock(pairing_mu);
  Pairings().erase(d->Id());
  return {};
}

// The port is optional and computed, so it can be unknown in the plan and known after the apply. A
// planned member must then be matched to its applied one by the remaining fields.
std::shared_ptr<Resource> Pairing() {
  Resource member{.Schema = {
                      {"name", {.Type = TypeString, .Required = true}},
                      {"port", {.Type = TypeInt, .Optional = true, .Computed = true}},
                      {"tags", {.Type = TypeList, .Optional = true, .Elem = TypeString}},
                      {"uid", {.Type = TypeString, .Computed = true}},
                  }};
  return std::make_shared<Resource>(Resource{
      .Schema = {{"name", {.Type = TypeString, .Required = true, .ForceNew = true}},
                 {"member", {.Type = TypeSet, .Optional = true, .Elem = member}}},
      .CreateContext = PairingWrite,
      .ReadContext = PairingRead,
      .UpdateContext = PairingWrite,
      .DeleteContext = PairingDelete,
  });
}

// Set members with several numbers the platform fills where they are left unset (f 7, g 8,
// h 9), and tags that come back empty where none were given: an applied member can fit more
// than one plan, and only one way of pairing them all gives each its own.
diag::Diagnostics FillsWrite(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  AnyList members;
  for (const auto& m : d->Get("member").SetValue().List()) {
    AnyMap e = m.MapValue();
    int64_t fill = 7;
    for (const char* k : {"f", "g", "h"}) {
      // An unset number, or a written 0, gets the platform's value for this position.
      if (e[k].IntValue() == 0) e[k] = Any(fill);
      // Counts on for each name, filled or not, so f, g and h always stand for 7, 8 and 9. A
      // member with only g set to 2 comes back as 7, 2, 9, and one written with f 7 cannot be told
      // by f from one that left it out.
      ++fill;
    }
    e["tags"] = Any(e["tags"].ListValue());
    members.push_back(Any(std::move(e)));
  }
  return PairingStore(ctx, d, meta, "fills-" + d->Get("name").StringValue(), std::move(members));
}

// The members have no uid, so an applied member can be told apart only by its numbers, name and
// tags. Reading and deleting go through the shared store.
std::shared_ptr<Resource> Fills() {
  Resource member{.Schema = {
                      {"name", {.Type = TypeString, .Required = true}},
                      {"f", {.Type = TypeInt, .Optional = true, .Computed = true}},
                      {"g", {.Type = TypeInt, .Optional = true, .Computed = true}},
                      {"h", {.Type = TypeInt, .Optional = true, .Computed = true}},
                      {"tags", {.Type = TypeList, .Optional = true, .Elem = TypeString}},
                  }};
  return std::make_shared<Resource>(Resource{
      .Schema = {{"name", {.Type = TypeString, .Required = true, .ForceNew = true}},
                 {"member", {.Type = TypeSet, .Optional = true, .Elem = member}}},
      .CreateContext = FillsWrite,
      .ReadContext = PairingRead,
      .UpdateContext = FillsWrite,
      .DeleteContext = PairingDelete,
  });
}

// Members of one name that the platform numbers as it stores them, with six numbers it fills
// where they are left unset (n1 11 to n6 16) and tags that come back empty where none were
// given: members whose numbers are each unset or set to what the platform fills all come back
// alike but for their serial (optional, so that the members' codes tell them apart), so each
// fits the plan of every other.
diag::Diagnostics NumberedWrite(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  AnyList members;
  for (const auto& m : d->Get("member").SetValue().List()) {
    AnyMap e = m.MapValue();
    for (int k = 1; k <= 6; ++k) {
      // The reference reaches into the member's map, inserting an empty value if the number was
      // missing, so the assignment on the next line fills the member itself.
      Any& n = e["n" + std::to_string(k)];
      // Gives n1 the value 11 and so on to 16 for n6. A member that wrote n1 as 11 and one that
      // left it out are then the same in that field.
      if (n.IntValue() == 0) n = Any(int64_t(10 + k));
    }
    e["tags"] = Any(e["tags"].ListValue());
    // The number of members stored so far, so serials run 0, 1, 2 in the set's order. They are
    // given again with each write, over any serial that was set.
    e["serial"] = Any(int64_t(members.size()));
    members.push_back(Any(std::move(e)));
  }
  return PairingStore(ctx, d, meta, "numbered-" + d->Get("name").StringValue(), std::move(members));
}

std::shared_ptr<Resource> Numbered() {
  Resource member{.Schema = {
                      {"name", {.Type = TypeString, .Required = true}},
                      {"tags", {.Type = TypeList, .Optional = true, .Elem = TypeString}},
                      {"serial", {.Type = TypeInt, .Optional = true, .Computed = true}},
                  }};
  // Adds n1 to n6 with the same flags. The range has to match the loop in NumberedWrite, which
  // writes exactly these names.
  for (int k = 1; k <= 6; ++k) {
    member.Schema["n" + std::to_string(k)] = {.Type = TypeInt, .Optional = true, .Computed = true};
  }
  return std::make_shared<Resource>(Resource{
      .Schema = {{"name", {.Type = TypeString, .Required = true, .ForceNew = true}},
                 {"member", {.Type = TypeSet, .Optional = true, .Elem = member}}},
      .CreateContext = NumberedWrite,
      .ReadContext = PairingRead,
      .UpdateContext = NumberedWrite,
      .DeleteContext = PairingDelete,
  });
}

// A data source whose filters carry an optional text beside a computed count: the read writes
// each filter back whole, its text "" and its values empty where none were given.
std::shared_ptr<Resource> PairingLookup() {
  Resource filter{.Schema = {
                      {"name", {.Type = TypeString, .Required = true}},
                      {"label", {.Type = TypeString, .Optional = true}},
                      {"values", {.Type = TypeList, .Optional = true, .Elem = TypeString}},
                      {"matches", {.Type = TypeInt, .Computed = true}},
                  }};
  return std::make_shared<Resource>(Resource{
      .Schema = {{"query", {.Type = TypeString, .Required = true}},
                 {"filter", {.Type = TypeSet, .Optional = true, .Elem = filter}}},
      .ReadContext =
          [](const base::Context&, ResourceData* d, const std::any&) {
            AnyList filters;
            // Copies each filter and completes it. The order of the steps counts: the values are
            // made a list first and then counted, so two values give 2 matches and none give 0.
            for (const auto& f : d->Get("filter").SetValue().List()) {
              AnyMap m = f.MapValue();
              // A missing label reads as "" and is written back as that text, so the state holds
              // an empty text where the configuration had nothing.
              m["label"] = Any(m["label"].StringValue());
              m["values"] = Any(m["values"].ListValue());
              m["matches"] = Any(int64_t(m["values"].ListValue().size()));
              filters.push_back(Any(std::move(m)));
            }
            // The prefix is that of the pairing resource, but this data source stores nothing, so
            // equal IDs do not meet in the shared map.
            d->SetId("pairing-" + d->Get("query").StringValue());
            return diag::FromErr(d->Set("filter", Any(std::move(filters))));
          },
  });
}

// Lists a platform keeps in any order, as several products' suppressors judge them: the same
// elements in another order are the same list; of another length, equal texts are alike.
std::mutex orders_mu;
// Lists are kept in the order they were written; it is the suppressors that treat another order as
// the same.
std::map<std::string, AnyMap>& Orders() {
  static auto* m = new std::map<std::string, AnyMap>();
  return *m;
}

// The read and the write both use these names. Each is also the name its suppressor in the schema
// is made with, so a renamed list has to change in all these places.
constexpr const char* kOrderLists[] = {"route", "ports", "pinned", "ranked"};

// Makes a suppressor for one list. The name is captured by value, because the returned function is
// kept in the schema and outlives this call.
SchemaDiffSuppressFunc SameInAnyOrder(std::string list) {
  return [list](const std::string&, const std::string& o, const std::string& n, ResourceData* d) {
    auto [before, after] = d->GetChange(list);
    const AnyList* b = before.AsList();
    const AnyList* a = after.AsList();
    // Without two lists of equal length the question falls back to the one key at hand, whose old
    // and new texts must be equal.
    if (!b || !a || b->size() != a->size()) return o == n;
    auto sorted = [](const AnyList& l) {
      std::vector<std::string> out;
      // Each element is compared as one text, a block with all its fields. Two routes that swap
      // only their weights are therefore a change, while the same two routes in another order are
      // not.
      for (const auto& e : l) out.push_back(e.String());
      std::sort(out.begin(), out.end());
      return out;
    };
    // Sorting keeps repeated elements, so how often each occurs counts as well: [1, 1, 2] and [1,
    // 2, 2] are different lists.
    return sorted(*b) == sorted(*a) || o == n;
  };
}

diag::Diagnostics OrdersRead(const base::Context&, ResourceData* d, const std::any&) {
  AnyMap held;
  {
    std::lock_guard<std::mutex> lock(orders_mu);
    auto it = Orders().find(d->Id());
    if (it == Orders().end()) {
      d->SetId("");
      return {};
    }
    // Copied so that the lock can be released before the values are set.
    held = it->second;
  }
  if (auto err = d->Set("name", held["name"])) return diag::FromErr(err);
  for (const char* k : kOrderLists) {
    if (auto err = d->Set(k, held[k])) return diag::FromErr(err);
  }
  return {};
}

// Stores the lists without sorting or filling anything. When an update does run, the stored order
// becomes the new one.
diag::Diagnostics OrdersWrite(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  AnyMap held;
  held["name"] = d->Get("name");
  for (const char* k : kOrderLists) held[k] = d->Get(k);
  std::string id = "order-" + d->Get("name").StringValue();
  {
    std::lock_guard<std::mutex> lock(orders_mu);
    Orders()[id] = held;
  }
  d->SetId(id);
  return OrdersRead(ctx, d, meta);
}

diag::Diagnostics OrdersDelete(const base::Context&, ResourceData* d, const std::any&) {
  std::lock_guard<std::mutex> lock(orders_mu);
  Orders().erase(d->Id());
  return {};
}

std::shared_ptr<Resource> OrdersResource() {
  // The zone forces a replacement from within a route, whereas for the pins further down the flag
  // sits on the list itself.
  Resource route{.Schema = {
                     {"key", {.Type = TypeInt, .Optional = true}},
                     {"weight", {.Type = TypeInt, .Optional = true}},
                     {"zone", {.Type = TypeString, .Optional = true, .ForceNew = true}},
                 }};
  Resource pin{.Schema = {
                   {"key", {.Type = TypeInt, .Optional = true}},
                   {"weight", {.Type = TypeInt, .Optional = true}},
               }};
  // The rank is optional and computed but OrdersWrite does not fill it, so one that was left out
  // stays as the resource data gives it.
  Resource ranked{.Schema = {
                      {"key", {.Type = TypeInt, .Optional = true}},
                      {"rank", {.Type = TypeInt, .Optional = true, .Computed = true}},
                  }};
  return std::make_shared<Resource>(Resource{
      .Schema =
          {
              {"name", {.Type = TypeString, .Required = true, .ForceNew = true}},
              {"route",
               {.Type = TypeList,
                .Optional = true,
                .DiffSuppressFunc = SameInAnyOrder("route"),
                .Elem = route}},
              {"ports",
               {.Type = TypeList,
                .Optional = true,
                .DiffSuppressFunc = SameInAnyOrder("ports"),
                .Elem = TypeInt}},
              // Replaced when pins come or go; a pin's fields change in place.
              {"pinned",
               {.Type = TypeList,
                .Optional = true,
                .ForceNew = true,
                .DiffSuppressFunc = SameInAnyOrder("pinned"),
                .Elem = pin}},
              // A rank the platform may leave out, where the suppressor reads 0.
              {"ranked",
               {.Type = TypeList,
                .Optional = true,
                .DiffSuppressFunc = SameInAnyOrder("ranked"),
                .Elem = ranked}},
          },
      .CreateContext = OrdersWrite,
      .ReadContext = OrdersRead,
      .UpdateContext = OrdersWrite,
      .DeleteContext = OrdersDelete,
  });
}

// Blocks of a scalar and a set that the platform keeps in an order of its own (by name,
// descending), compared in any order; a team named "grow" gets member 99 from the platform.
std::mutex teams_mu;
// Holds only the blocks of each object. The object's name is not stored and the read does not set
// it.
std::map<std::string, AnyList>& Teams() {
  static auto* m = new std::map<std::string, AnyList>();
  return *m;
}

// A team as name and sorted members, whatever form the members come in (a set or a list).
std::string TeamKey(const Any& team) {
  const Any& members = team.Field("members");
  // Members can arrive as a set or as a list, and sorting the numbers below removes the
  // difference, so both forms give the same key.
  AnyList list = members.AsSet() ? members.SetValue().List() : members.ListValue();
  std::vector<int64_t> ints;
  for (const auto& m : list) ints.push_back(m.IntValue());
  std::sort(ints.begin(), ints.end());
  std::string out = team.Field("name").StringValue() + ":";
  // The comma after each number keeps neighbours apart: members 1 and 12 give "1,12," and 11 and 2
  // give "2,11,", which would be easy to confuse if run together. A team a with 3 and 1 has the
  // key "a:1,3,".
  for (int64_t i : ints) out += std::to_string(i) + ",";
  return out;
}

// Ignores the key and the two texts it is asked about and answers for the whole team list, so
// either every change below it is suppressed or none is.
bool SameTeamsInAnyOrder(const std::string&, const std::string&, const std::string&,
                         ResourceData* d) {
  auto [before, after] = d->GetChange("team");
  auto keys = [](const Any& teams) {
    std::vector<std::string> out;
    // A side that holds no list gives no keys, so a missing list and an empty one count as the
    // same teams.
    if (const AnyList* l = teams.AsList()) {
      for (const auto& t : *l) out.push_back(TeamKey(t));
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  // Equal only when both sides have the same number of teams and the same keys; unlike the other
  // suppressors, it has no fallback to the single texts.
  return keys(before) == keys(after);
}

diag::Diagnostics TeamsRead(const base::Context&, ResourceData* d, const std::any&) {
  AnyList held;
  {
    std::lock_guard<std::mutex> lock(teams_mu);
    auto it = Teams().find(d->Id());
    if (it == Teams().end()) {
      d->SetId("");
      return {};
    }
    held = it->second;
  }
  return diag::FromErr(d->Set("team", Any(held)));
}

diag::Diagnostics TeamsWrite(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  AnyList held;
  for (const auto& t : d->Get("team").ListValue()) {
    AnyList members = t.Field("members").SetValue().List();
    // Makes the platform's answer differ from the plan: "grow" with member 1 comes back with 1 and
    // 99. If 99 was configured already, the set takes the second one as the same member.
    if (t.Field("name").StringValue() == "grow") members.push_back(Any(int64_t{99}));
    held.push_back(Any(AnyMap{{"name", t.Field("name")}, {"members", Any(members)}}));
  }
  // Puts the teams in descending order of name, so a, c, b is stored and read back as c, b, a. The
  // blocks thus return at other positions than configured, which the suppressor then has to see
  // through.
  std::sort(held.begin(), held.end(), [](const Any& a, const Any& b) {
    return a.Field("name").StringValue() > b.Field("name").StringValue();
  });
  std::string id = "teams-" + d->Get("name").StringValue();
  {
    std::lock_guard<std::mutex> lock(teams_mu);
    Teams()[id] = held;
  }
  // Set before the read, which finds the sorted teams by this ID.
  d->SetId(id);
  return TeamsRead(ctx, d, meta);
}

diag::Diagnostics TeamsDelete(const base::Context&, ResourceData* d, const std::any&) {
  std::lock_guard<std::mutex> lock(teams_mu);
  Teams().erase(d->Id());
  return {};
}

// The suppressor sits on the list, while the members inside a team are a set with an order of its
// own, so both levels can come back rearranged.
std::shared_ptr<Resource> TeamsResource() {
  Resource team{.Schema = {
                    {"name", {.Type = TypeString, .Required = true}},
                    {"members", {.Type = TypeSet, .Optional = true, .Elem = TypeInt}},
                }};
  return std::make_shared<Resource>(Resource{
      .Schema =
          {
              {"name", {.Type = TypeString, .Required = true, .ForceNew = true}},
              {"team",
               {.Type = TypeList,
                .Optional = true,
                .DiffSuppressFunc = SameTeamsInAnyOrder,
                .Elem = team}},
          },
      .CreateContext = TeamsWrite,
      .ReadContext = TeamsRead,
      .UpdateContext = TeamsWrite,
      .DeleteContext = TeamsDelete,
  });
}

}  // namespace

namespace sdk::framework_tests {

// Returns a new provider on each call, but the stores behind the resources are shared by the whole
// process. A second provider can therefore read what the first one created, as after a restart,
// and tests need different names to stay apart.
std::shared_ptr<schema::Provider> TestProvider() {
  return std::make_shared<Provider>(Provider{
      .Schema = {{"endpoint",
                  {.Type = TypeString,
                   .Optional = true,
                   .DefaultFunc = EnvDefaultFunc("FW_ENDPOINT", Any("default-endpoint"))}}},
      .ResourcesMap = {{"fw_item", Item()},
                       {"fw_checks", Checks()},
                       {"fw_shapes", ShapesResource()},
                       {"fw_pools", PoolsResource()},
                       {"fw_pairing", Pairing()},
                       {"fw_fills", Fills()},
                       {"fw_numbered", Numbered()},
                       {"fw_orders", OrdersResource()},
                       {"fw_teams", TeamsResource()}},
      .DataSourcesMap = {{"fw_lookup", Lookup()},
                         {"fw_listing", Listing()},
                         {"fw_pairing_lookup", PairingLookup()}},
      .ConfigureContextFunc = [](const base::Context&, ResourceData* d) -> ConfigureResult {
        // Comes from the configuration or, failing that, from the environment variable
        // FW_ENDPOINT, and is "default-endpoint" if neither gives one.
        std::string endpoint = d->Get("endpoint").StringValue();
        // One endpoint value makes configuring fail on demand, with an error diagnostic and an
        // empty meta value.
        if (endpoint == "fail") return {{}, diag::Errorf("cannot reach %s", endpoint)};
        // This pointer is the meta value passed to the operations. Endpoint() asks for exactly
        // this type, so the two have to change together.
        return {std::make_shared<std::string>(endpoint), {}};
      },
  });
}

}  // namespace sdk::framework_tests
