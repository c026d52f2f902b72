#include "pkg/providers/appsec/selected_hostnames.h"

namespace providers::appsec {

base::Result<std::vector<std::string>> readSelectedHostnames(const base::Context& ctx,
                                                             ::appsec::APPSEC& client, int configID,
                                                             int version) {
  auto [resp, err] = client.GetSelectedHostnames(ctx, {.ConfigID = configID, .Version = version});
  if (err) return {{}, err};
  std::vector<std::string> out;
  out.reserve(resp.HostnameList.size());
  for (auto& h : resp.HostnameList) out.push_back(std::move(h.Hostname));
  return {std::move(out), nullptr};
}

base::error writeSelectedHostnames(const base::Context& ctx, ::appsec::APPSEC& client, int configID,
                                   int version, const std::vector<std::string>& hostnames) {
  // Always a list, never null: the list replaces the version's hostnames whole.
  std::vector<::appsec::Hostname> list;
  list.reserve(hostnames.size());
  for (const auto& h : hostnames) list.push_back({.Hostname = h});
  return client
      .UpdateSelectedHostnames(
          ctx, {.ConfigID = configID, .Version = version, .HostnameList = std::move(list)})
      .err;
}

}  // namespace providers::appsec
