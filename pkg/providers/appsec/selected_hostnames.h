// The selected hostnames of a configuration version as texts, read and written whole.
#pragma once

#include <string>
#include <vector>

#include "apiclient/pkg/appsec/appsec.h"
#include "base/context/context.h"
#include "base/errors/errors.h"

namespace providers::appsec {

base::Result<std::vector<std::string>> readSelectedHostnames(const base::Context& ctx,
                                                             ::appsec::APPSEC& client, int configID,
                                                             int version);

// The list replaces the version's selected hostnames.
base::error writeSelectedHostnames(const base::Context& ctx, ::appsec::APPSEC& client, int configID,
                                   int version, const std::vector<std::string>& hostnames);

}  // namespace providers::appsec
