// "korvel_travenor_dataset_fields": the dataset fields that a log template offers, grouped as
// the platform groups them.
#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/travenor/provider.h"
#include "pkg/tools/tools.h"

namespace providers::travenor {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

// Lists the dataset fields of a log template as a data source, with an id derived from the
// content. The read function takes the optional template name, asks the API for the groups, and
// has parseFields turn them into nested attribute maps, one for each group with its fields inside.
// The printed form of that value is hashed into the id once the fields attribute has been set. The
// schema function declares the same two levels of nesting, and its keys must match those built in
// parseFields.
AnyList parseFields(const std::vector<trv::DataSets>& datasets) {
  AnyList groups;
  groups.reserve(datasets.size());
  for (const auto& g : datasets) {
    AnyList fields;
    fields.reserve(g.DatasetFields.size());
    for (const auto& f : g.DatasetFields) {
      fields.emplace_back(AnyMap{{"dataset_field_description", Any(f.DatasetFieldDescription)},
                                 {"dataset_field_id", Any(f.DatasetFieldID)},
                                 {"dataset_field_json_key", Any(f.DatasetFieldJsonKey)},
                                 {"dataset_field_name", Any(f.DatasetFieldName)}});
    }
    // The field list is declared afresh for each group, so it can be moved into the map. A group
    // without fields still appears, with an empty dataset_fields list.
    groups.emplace_back(AnyMap{{"dataset_group_name", Any(g.DatasetGroupName)},
                               {"dataset_group_description", Any(g.DatasetGroupDescription)},
                               {"dataset_fields", Any(std::move(fields))}});
  }
  return groups;
}

sdk::diag::Diagnostics dataSourceDatasetFieldsRead(const base::Context& ctx,
                                                   sdk::schema::ResourceData* d,
                                                   const std::any& m) {
  auto op = beginOperation(ctx, m, "travenor", "dataSourceDatasetFieldsRead",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Listing dataset fields");
  auto [templateName, err] = tf::GetStringValue("template_name", d);
  // A missing template name is no error here: the request then carries whatever string
  // GetStringValue returned beside ErrValueMissing. Other errors end the read.
  if (err && !base::Is(err, tf::ErrValueMissing)) return sdk::diag::FromErr(err);
  auto [datasets, lerr] = op.API().GetDatasetFields(op.Ctx(), {.TemplateName = templateName});
  if (lerr) return sdk::diag::FromErr(lerr);
  Any fields(parseFields(datasets));
  // This text is the input of the hash below. It is taken from the list in the order of the API's
  // reply, although the schema declares the attribute as a set, so the order of the groups can
  // affect the id.
  const std::string printed = fields.String();
  if (auto serr = d->Set("fields", fields)) {
    return sdk::diag::FromErr(base::Errorf("%v: %s", tf::ErrValueSetFailed, serr));
  }
  // Since the id is a digest of the listed content, a changed field description gives a new id.
  // The template name is not part of the hashed text.
  auto [id, merr] = tools::GetMd5Sum(printed);
  if (merr) return sdk::diag::FromErr(merr);
  d->SetId(id);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceDatasetFields() {
  auto r = std::make_shared<sdk::schema::Resource>();
  sdk::schema::Resource field;
  field.Schema["dataset_field_description"] =
      computedAttribute(sdk::schema::TypeString, "The description of the field");
  field.Schema["dataset_field_id"] =
      computedAttribute(sdk::schema::TypeInt, "The identifier of the field");
  field.Schema["dataset_field_json_key"] =
      computedAttribute(sdk::schema::TypeString, "The JSON key of the field in a log line");
  field.Schema["dataset_field_name"] =
      computedAttribute(sdk::schema::TypeString, "The name of the field");
  sdk::schema::Resource group;
  group.Schema["dataset_group_name"] =
      computedAttribute(sdk::schema::TypeString, "The name of the group");
  group.Schema["dataset_group_description"] =
      computedAttribute(sdk::schema::TypeString, "The description of the group");
  // The inner level is a list and so keeps the order of the fields, unlike the outer set of
  // groups.
  group.Schema["dataset_fields"] =
      Schema{.Type = sdk::schema::TypeList,
             .Computed = true,
             .Description = "The fields of the group, in the platform's order",
             .Elem = sdk::schema::Elem(std::move(field))};
  // When the configuration leaves the argument out, the default makes the read list the EDGE_LOGS
  // template.
  r->Schema["template_name"] = Schema{.Type = sdk::schema::TypeString,
                                      .Optional = true,
                                      .Default = Any("EDGE_LOGS"),
                                      .Description = "The dataset template to list"};
  // Both nested resources are passed on by move, so the order matters: field is complete before it
  // goes into group, and group before it goes in here.
  r->Schema["fields"] =
      Schema{.Type = sdk::schema::TypeSet,
             .Computed = true,
             .Description = "One block for each group of dataset fields of the template",
             .Elem = sdk::schema::Elem(std::move(group))};
  r->ReadContext = dataSourceDatasetFieldsRead;
  return r;
}

}  // namespace providers::travenor
