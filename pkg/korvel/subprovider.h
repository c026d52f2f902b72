// The contract of a product's sub-provider: its settings, resources and data sources, merged
// into the one provider, and its part of the configure step.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "pkg/korvel/log.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace korvel {

using ResourceMap = std::map<std::string, std::shared_ptr<sdk::schema::Resource>>;
using SchemaMap = std::map<std::string, sdk::schema::Schema>;

class Subprovider {
 public:
  virtual ~Subprovider() = default;

  // Called for every provider configuration before the frame reads its settings; may map
  // legacy settings onto `config` and `config_section`. Any diagnostics end the configure step.
  virtual sdk::diag::Diagnostics Configure(const Logger& log, sdk::schema::ResourceData* d) = 0;
  virtual ResourceMap DataSources() = 0;
  virtual std::string Name() const = 0;
  virtual ResourceMap Resources() = 0;
  virtual SchemaMap Schema() = 0;
  virtual std::string Version() const = 0;
};

}  // namespace korvel
