// What the quorvan resource and data source share about code bundles: the latest version, the
// platform's findings as texts, the bundle of `local_bundle` (a file, or the built-in example
// downloaded) and files written whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/quorvans/quorvans.h"
#include "apiclient/pkg/session/session.h"
#include "base/context/context.h"
#include "base/errors/errors.h"

namespace providers::quorvans {

namespace qv = ::quorvans;

// The built-in example bundle: the default of `local_bundle` (when "QK_DEFAULT_BUNDLE_URL" is
// unset or empty), and the only value that is downloaded rather than read as a file.
inline constexpr std::string_view kDefaultBundleURL =
    "https://github.com/korvel/quorvans-examples/raw/main/hello-world/helloworld.tgz";
inline constexpr std::string_view kDefaultBundleEnv = "QK_DEFAULT_BUNDLE_URL";
// Where the example bundle is kept, under the plugin's working directory.
inline constexpr std::string_view kDefaultBundlePath = "./bundle/helloworld.tgz";

// The label of the version created last (the first listed among equal times); "" with none.
base::Result<std::string> getLatestQuorvanIDBundleVersion(const qv::ListQuorvanVersionsResponse& r);

// Each warning as its compact JSON object.
base::Result<std::vector<std::string>> convertWarningsToListOfStrings(
    const qv::ValidateBundleResponse& r);

// "[{type message} {type message}]".
std::string issuesText(const std::vector<qv::ValidationIssue>& issues);

// The bytes of the bundle that `local_bundle` names: the example bundle downloaded (and kept at
// kDefaultBundlePath), or the local file.
base::Result<std::string> convertLocalBundleFileIntoBytes(const base::Context& ctx,
                                                          session::Session& sess,
                                                          std::string_view localBundle);

// The same for a plan: the example bundle is downloaded without writing a file.
base::Result<std::string> openBundleFile(const base::Context& ctx, session::Session& sess,
                                         std::string_view localBundle);

// The file holds exactly `data` (mode 0644, missing folders 0755): written beside it and renamed
// into place, so that no reader ever sees part of it.
base::error writeFileWhole(const std::string& path, std::string_view data);

}  // namespace providers::quorvans
