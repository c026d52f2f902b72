/*
 * Builds the resource for one kind of configuration object from an ObjectMember table of names,
 * keys and calls. The resource identifier "configID:objectID" carries the state between steps:
 * create composes it from the platform's answer, and read, update and delete parse it back. Writes
 * go to a version looked up as modifiable, reads to the latest one. Create and update finish with
 * the read step, so the stored attributes come from the platform's answer.
 */
#include "pkg/providers/snarv/config_object.h"

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::snarv {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;

// The members the read leaves out of the stored document: the identifier, which has an
// attribute of its own, and what the platform keeps for itself.
std::vector<std::string> objectReadDrops(const ObjectMember& m) {
  std::vector<std::string> keys{std::string(m.idKey)};
  // The array has a fixed size, so a kind with fewer keys leaves the remaining entries empty.
  for (auto key : m.dropKeys) {
    if (!key.empty()) keys.emplace_back(key);
  }
  return keys;
}

// Splits an identifier of exactly two parts: "42:7" gives ConfigID 42 and ObjectID "7". Version
// stays 0, and the caller must fill it in before calling the platform.
base::Result<ObjectKey> keyOf(const ObjectMember& m, std::string_view id) {
  auto [parsed, err] = parseID(id, 2, m.form);
  if (err) return {ObjectKey{}, err};
  return {ObjectKey{.ConfigID = parsed.configID, .ObjectID = std::move(parsed.rest[0])}, nullptr};
}

// The object that the identifier names, in the version a write may change.
base::Result<ObjectKey> writeKey(const ObjectMember& m, const base::Context& ctx, ResourceData* d,
                                 const std::any& meta) {
  // Parsed before the version lookup, which can clone an active version; a malformed identifier
  // thus fails without that effect.
  auto [k, err] = keyOf(m, d->Id());
  if (err) return {k, err};
  auto [version, verr] =
      modifiableVersionLookup(ctx, static_cast<int64_t>(k.ConfigID), m.label, meta);
  if (verr) return {k, verr};
  k.Version = version;
  return {std::move(k), nullptr};
}

// Needs nothing but the identifier in the resource data, so it serves refresh, import and the end
// of create and update alike.
Diagnostics readStep(const ObjectMember& m, const base::Context& ctx, ResourceData* d,
                     const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.readName);
  if (!op) return op.Diagnostics();
  auto [k, kerr] = keyOf(m, d->Id());
  if (kerr) return sdk::diag::FromErr(kerr);
  auto [version, verr] = latestVersionLookup(ctx, static_cast<int64_t>(k.ConfigID), meta);
  if (verr) return sdk::diag::FromErr(verr);
  k.Version = version;
  auto [answer, err] = m.ops.read(op.API(), ctx, k);
  if (err) return callFailed(op, m.readCall, err);
  // The answer may hold no document. The keys have to go before storedDocument turns the object
  // into text.
  if (answer) {
    for (const auto& key : objectReadDrops(m)) answer->erase(key);
  }
  auto [doc, derr] = storedDocument(std::move(answer));
  if (derr) return sdk::diag::FromErr(derr);
  // Sets config_id and the object's identifier too, because after an import only the resource
  // identifier is known.
  if (auto serr = tf::SetAttrs(d, {{"config_id", Any(k.ConfigID)},
                                   {std::string(m.idAttribute), Any(k.ObjectID)},
                                   {std::string(m.attribute), Any(std::move(doc))}})) {
    return sdk::diag::FromErr(korvel::SetFailed(serr, korvel::SetFailure::Plain));
  }
  return {};
}

Diagnostics createStep(const ObjectMember& m, const base::Context& ctx, ResourceData* d,
                       const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.createName);
  if (!op) return op.Diagnostics();
  auto [config, cerr] = tf::GetIntValue("config_id", d);
  if (cerr) return sdk::diag::FromErr(cerr);
  auto [version, verr] = modifiableVersionLookup(ctx, static_cast<int64_t>(config), m.label, meta);
  if (verr) return sdk::diag::FromErr(verr);
  // No identifier is passed here, so the document is sent without one being put in; updateStep
  // does pass it.
  auto [body, berr] = getJSONPayload(d, m.attribute);
  if (berr) return sdk::diag::FromErr(berr);
  // ObjectID stays empty: the platform assigns it and returns it in the create answer.
  ObjectKey k{.ConfigID = config, .Version = version};
  auto [answer, err] = m.ops.create(op.API(), ctx, k, std::move(body));
  if (err) return callFailed(op, m.createCall, err);
  auto [id, iderr] = createdID(answer, m.idKey, m.textID);
  if (iderr) return sdk::diag::FromErr(iderr);
  // Has to precede readStep, which parses it: configuration 42 and object 1000000 give
  // "42:1000000". It stays set if that read fails, so the object just created is not lost from the
  // resource data.
  d->SetId(base::Sprintf("%d:%s", config, id));
  return readStep(m, ctx, d, meta);
}

Diagnostics updateStep(const ObjectMember& m, const base::Context& ctx, ResourceData* d,
                       const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.updateName);
  if (!op) return op.Diagnostics();
  auto [k, kerr] = writeKey(m, ctx, d, meta);
  if (kerr) return sdk::diag::FromErr(kerr);
  // Puts the identifier from the resource into the document, replacing what the user wrote under
  // that key; the body then names the same object as the request.
  auto [body, berr] = getJSONPayload(d, m.attribute, m.idKey, k.ObjectID);
  if (berr) return sdk::diag::FromErr(berr);
  auto [answer, err] = m.ops.update(op.API(), ctx, k, std::move(body));
  if (err) return callFailed(op, m.updateCall, err);
  return readStep(m, ctx, d, meta);
}

Diagnostics deleteStep(const ObjectMember& m, const base::Context& ctx, ResourceData* d,
                       const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.deleteName);
  if (!op) return op.Diagnostics();
  // A removal is a write as well, so it needs the modifiable version and not the latest one that
  // readStep uses.
  auto [k, kerr] = writeKey(m, ctx, d, meta);
  if (kerr) return sdk::diag::FromErr(kerr);
  if (auto err = m.ops.remove(op.API(), ctx, k)) return callFailed(op, m.deleteCall, err);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> objectResource(const ObjectMember& member) {
  // The callbacks below capture this pointer, not a copy, so the member must outlive the returned
  // resource.
  const ObjectMember* m = &member;
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Required = true};
  r->Schema[std::string(m->idAttribute)] =
      sdk::schema::Schema{.Type = sdk::schema::TypeString, .Computed = true};
  // Takes the same keys that readStep removes, so the schema and the stored document agree on what
  // is left out.
  r->Schema[std::string(m->attribute)] = documentSchema(objectReadDrops(*m));
  r->CreateContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return createStep(*m, ctx, d, meta);
  };
  r->ReadContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return readStep(*m, ctx, d, meta);
  };
  r->UpdateContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return updateStep(*m, ctx, d, meta);
  };
  r->DeleteContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return deleteStep(*m, ctx, d, meta);
  };
  // updateStep takes the configuration from the identifier and never reads config_id, so a changed
  // value would not move the object; this check looks at the attribute at plan time.
  r->CustomizeDiff = sdk::customdiff::All({verifyConfigIDUnchanged});
  // The import passes the given identifier through unchanged, and readStep then parses it and
  // fills in the attributes.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::snarv
