// The selected hostnames of a configuration version as texts, read and written whole, and the
// lock under which every change of them is read, computed and written.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/appsec/appsec.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/providers/appsec/provider.h"
#include "sdk/diag/diag.h"

namespace providers::appsec {

base::Result<std::vector<std::string>> readSelectedHostnames(const base::Context& ctx,
                                                             ::appsec::APPSEC& client,
                                                             int64_t configID, int64_t version);

// The list replaces the version's selected hostnames.
base::error writeSelectedHostnames(const base::Context& ctx, ::appsec::APPSEC& client,
                                   int64_t configID, int64_t version,
                                   const std::vector<std::string>& hostnames);

// writeSelectedHostnames as the writing types report it: "calling 'UpdateSelectedHostnames': ..."
// at error level, then "setting property value: <error>".
sdk::diag::Diagnostics updateSelectedHostnames(const Operation& op, int64_t configID,
                                               int64_t version,
                                               const std::vector<std::string>& hostnames);

// Held around the read, the computation and the write of one configuration's hostnames: the
// platform only takes whole lists, so two changes of one configuration in one apply would
// otherwise each write a list computed without the other.
std::unique_lock<std::mutex> lockSelectedHostnames(int64_t configID);

// How a list of given hostnames changes the current list.
enum class HostnamesMode { Append, Remove, Replace };
// "APPEND", "REMOVE"; anything else replaces.
HostnamesMode hostnamesMode(std::string_view mode);
// The list to send: current then given names, each once (Append); the current ones not given
// (Remove); the given ones (Replace).
std::vector<std::string> applyHostnames(HostnamesMode mode, const std::vector<std::string>& current,
                                        const std::vector<std::string>& given);

}  // namespace providers::appsec
