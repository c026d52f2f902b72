/*
 * Reads a version's selected hostnames as plain texts, computes a changed list and writes it back
 * whole. A caller takes the configuration's lock first, then reads, applies the mode and writes
 * while still holding it, since a list written in between would be lost. The computation uses
 * neither the client nor shared state; the table of locks is the one thing kept between calls.
 */
#include "pkg/providers/appsec/selected_hostnames.h"

#include <map>
#include <memory>
#include <set>

#include "pkg/common/tf/tf.h"

namespace providers::appsec {

base::Result<std::vector<std::string>> readSelectedHostnames(const base::Context& ctx,
                                                             ::appsec::APPSEC& client,
                                                             int64_t configID, int64_t version) {
  auto [resp, err] = client.GetSelectedHostnames(ctx, {.ConfigID = configID, .Version = version});
  if (err) return {{}, err};
  std::vector<std::string> out;
  out.reserve(resp.HostnameList.size());
  for (auto& h : resp.HostnameList) out.push_back(std::move(h.Hostname));
  return {std::move(out), nullptr};
}

base::error writeSelectedHostnames(const base::Context& ctx, ::appsec::APPSEC& client,
                                   int64_t configID, int64_t version,
                                   const std::vector<std::string>& hostnames) {
  // Always a list, never null: the list replaces the version's hostnames whole.
  std::vector<::appsec::Hostname> list;
  list.reserve(hostnames.size());
  for (const auto& h : hostnames) list.push_back({.Hostname = h});
  return client
      .UpdateSelectedHostnames(
          ctx, {.ConfigID = configID, .Version = version, .HostnameList = std::move(list)})
      .err;
}

sdk::diag::Diagnostics updateSelectedHostnames(const Operation& op, int64_t configID,
                                               int64_t version,
                                               const std::vector<std::string>& hostnames) {
  if (auto err = writeSelectedHostnames(op.Ctx(), op.API(), configID, version, hostnames)) {
    op.Log().Errorf("calling 'UpdateSelectedHostnames': %s", err->Text());
    return sdk::diag::Errorf("%s: %s", tf::ErrValueSetFailed->Text(), err->Text());
  }
  return {};
}

std::unique_lock<std::mutex> lockSelectedHostnames(int64_t configID) {
  // Entries stay for the life of the process: one small lock per configuration touched.
  static std::mutex mu;
  static std::map<int64_t, std::unique_ptr<std::mutex>> locks;
  std::mutex* lock = nullptr;
  {
    // Covers the table lookup and ends with this block, before the wait on the configuration's own
    // lock. Held any longer, one busy configuration would stall changes to the others.
    std::lock_guard guard(mu);
    auto& slot = locks[configID];
    if (!slot) slot = std::make_unique<std::mutex>();
    lock = slot.get();
  }
  // The caller's object owns the lock and releases it when destroyed, so it must be kept in a
  // named variable until the write is done.
  return std::unique_lock(*lock);
}

HostnamesMode hostnamesMode(std::string_view mode) {
  if (mode == "APPEND") return HostnamesMode::Append;
  if (mode == "REMOVE") return HostnamesMode::Remove;
  return HostnamesMode::Replace;
}

std::vector<std::string> applyHostnames(HostnamesMode mode, const std::vector<std::string>& current,
                                        const std::vector<std::string>& given) {
  // Sent in the order a set of texts yields its members, as the given names are.
  sdk::schema::Set out;
  // The current list plays no part here; the set still drops names given twice.
  if (mode == HostnamesMode::Replace) {
    for (const auto& h : given) out.Add(h);
    return tf::SetToStringSlice(out);
  }
  const std::set<std::string> givenSet(given.begin(), given.end());
  for (const auto& h : current) {
    // Current {a, b} with given {b, x} leaves {a}: x is not selected, so it has no effect.
    if (mode == HostnamesMode::Remove && givenSet.contains(h)) continue;
    out.Add(h);
  }
  if (mode == HostnamesMode::Append) {
    for (const auto& h : given) out.Add(h);
  }
  return tf::SetToStringSlice(out);
}

}  // namespace providers::appsec
