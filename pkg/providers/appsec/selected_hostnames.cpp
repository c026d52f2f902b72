#include "pkg/providers/appsec/selected_hostnames.h"

namespace providers::appsec {
namespace {

// The client's hostname records are still being filled in; until they carry their members
// these read nothing and write nothing, and the client answers "not implemented".
template <class Req>
Req versionRequest(int configID, int version) {
  Req req{};
  if constexpr (requires { req.ConfigID = configID; req.Version = version; }) {
    req.ConfigID = configID;
    req.Version = version;
  }
  return req;
}

template <class Resp>
std::vector<std::string> hostnamesOf(const Resp& resp) {
  std::vector<std::string> out;
  if constexpr (requires { resp.HostnameList; }) {
    for (const auto& h : resp.HostnameList) out.push_back(h.Hostname);
  }
  return out;
}

template <class Req>
void fillHostnames(Req& req, const std::vector<std::string>& hostnames) {
  if constexpr (requires { req.HostnameList; }) {
    for (const auto& h : hostnames) {
      auto& item = req.HostnameList.emplace_back();
      item.Hostname = h;
    }
  }
}

}  // namespace

base::Result<std::vector<std::string>> readSelectedHostnames(const base::Context& ctx,
                                                            ::appsec::APPSEC& client, int configID,
                                                            int version) {
  auto [resp, err] = client.GetSelectedHostnames(
      ctx, versionRequest<::appsec::GetSelectedHostnamesRequest>(configID, version));
  if (err) return {{}, err};
  return {hostnamesOf(resp), nullptr};
}

base::error writeSelectedHostnames(const base::Context& ctx, ::appsec::APPSEC& client,
                                   int configID, int version,
                                   const std::vector<std::string>& hostnames) {
  auto req = versionRequest<::appsec::UpdateSelectedHostnamesRequest>(configID, version);
  fillHostnames(req, hostnames);
  return client.UpdateSelectedHostnames(ctx, req).err;
}

}  // namespace providers::appsec
