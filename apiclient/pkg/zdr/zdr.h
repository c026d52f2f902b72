// The client of the traffic management API (zdr): domains and their datacenters, properties,
// load-feedback resources, AS, CIDR and geographic maps, and the domain's propagation status.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/zdr/errors.h"
#include "apiclient/pkg/zdr/records.h"
#include "base/context/context.h"
#include "base/errors/errors.h"

namespace zdr {

// The media type's version; every request accepts "application/vnd.config-zdr.v1.4+json", and
// every request but a GET sends it as its content type.
inline constexpr const char* MediaTypeVersion = "1.4";

// The query arguments of a domain write; only "contractId" and "gid" are read.
using QueryArgs = std::map<std::string, std::string>;

// The operations in their slot order. Each takes the request context first. A status the
// operation does not expect returns the Error record itself, unwrapped. The constructors (New...)
// send nothing.
class ZDR {
 public:
  virtual ~ZDR() = default;
  using Status = std::optional<ResponseStatus>;

  virtual base::Result<AsMapResponse> CreateAsMap(const base::Context& ctx, const AsMap& m,
                                                  const std::string& domain) = 0;
  virtual base::Result<CidrMapResponse> CreateCidrMap(const base::Context& ctx, const CidrMap& m,
                                                      const std::string& domain) = 0;
  virtual base::Result<DatacenterResponse> CreateDatacenter(const base::Context& ctx,
                                                            const Datacenter& dc,
                                                            const std::string& domain) = 0;
  virtual base::Result<DomainResponse> CreateDomain(const base::Context& ctx, const Domain& d,
                                                    const QueryArgs& query) = 0;
  virtual base::Result<GeoMapResponse> CreateGeoMap(const base::Context& ctx, const GeoMap& m,
                                                    const std::string& domain) = 0;
  // The default datacenter as it exists or as the platform made it (absent when the answer
  // carried none).
  virtual base::Result<std::optional<Datacenter>> CreateIPv4DefaultDatacenter(
      const base::Context& ctx, const std::string& domain) = 0;
  virtual base::Result<std::optional<Datacenter>> CreateIPv6DefaultDatacenter(
      const base::Context& ctx, const std::string& domain) = 0;
  virtual base::Result<std::optional<Datacenter>> CreateMapsDefaultDatacenter(
      const base::Context& ctx, const std::string& domain) = 0;
  virtual base::Result<PropertyResponse> CreateProperty(const base::Context& ctx, const Property& p,
                                                        const std::string& domain) = 0;
  virtual base::Result<ResourceResponse> CreateResource(const base::Context& ctx, const Resource& r,
                                                        const std::string& domain) = 0;
  virtual base::Result<Status> DeleteAsMap(const base::Context& ctx, const AsMap& m,
                                           const std::string& domain) = 0;
  virtual base::Result<Status> DeleteCidrMap(const base::Context& ctx, const CidrMap& m,
                                             const std::string& domain) = 0;
  virtual base::Result<Status> DeleteDatacenter(const base::Context& ctx, const Datacenter& dc,
                                                const std::string& domain) = 0;
  virtual base::Result<Status> DeleteDomain(const base::Context& ctx, const Domain& d) = 0;
  virtual base::Result<Status> DeleteGeoMap(const base::Context& ctx, const GeoMap& m,
                                            const std::string& domain) = 0;
  virtual base::Result<Status> DeleteProperty(const base::Context& ctx, const Property& p,
                                              const std::string& domain) = 0;
  virtual base::Result<Status> DeleteResource(const base::Context& ctx, const Resource& r,
                                              const std::string& domain) = 0;
  // The Get operations take the object's name before the domain's.
  virtual base::Result<AsMap> GetAsMap(const base::Context& ctx, const std::string& name,
                                       const std::string& domain) = 0;
  virtual base::Result<CidrMap> GetCidrMap(const base::Context& ctx, const std::string& name,
                                           const std::string& domain) = 0;
  virtual base::Result<Datacenter> GetDatacenter(const base::Context& ctx, int32_t id,
                                                 const std::string& domain) = 0;
  virtual base::Result<Domain> GetDomain(const base::Context& ctx, const std::string& domain) = 0;
  virtual base::Result<ResponseStatus> GetDomainStatus(const base::Context& ctx,
                                                       const std::string& domain) = 0;
  virtual base::Result<GeoMap> GetGeoMap(const base::Context& ctx, const std::string& name,
                                         const std::string& domain) = 0;
  virtual base::Result<Property> GetProperty(const base::Context& ctx, const std::string& name,
                                             const std::string& domain) = 0;
  virtual base::Result<Resource> GetResource(const base::Context& ctx, const std::string& name,
                                             const std::string& domain) = 0;
  virtual base::Result<std::vector<AsMap>> ListAsMaps(const base::Context& ctx,
                                                      const std::string& domain) = 0;
  virtual base::Result<std::vector<CidrMap>> ListCidrMaps(const base::Context& ctx,
                                                          const std::string& domain) = 0;
  virtual base::Result<std::vector<Datacenter>> ListDatacenters(const base::Context& ctx,
                                                                const std::string& domain) = 0;
  virtual base::Result<std::vector<DomainItem>> ListDomains(const base::Context& ctx) = 0;
  virtual base::Result<std::vector<GeoMap>> ListGeoMaps(const base::Context& ctx,
                                                        const std::string& domain) = 0;
  virtual base::Result<std::vector<Property>> ListProperties(const base::Context& ctx,
                                                             const std::string& domain) = 0;
  virtual base::Result<std::vector<Resource>> ListResources(const base::Context& ctx,
                                                            const std::string& domain) = 0;
  // The map argument of the assignment constructors is not read, and the assignment is not
  // added to it.
  virtual AsAssignment NewASAssignment(const base::Context& ctx, const AsMap& m, int32_t dcID,
                                       const std::string& nickname) = 0;
  virtual AsMap NewAsMap(const base::Context& ctx, const std::string& name) = 0;
  virtual CidrAssignment NewCidrAssignment(const base::Context& ctx, const CidrMap& m, int32_t dcID,
                                           const std::string& nickname) = 0;
  virtual CidrMap NewCidrMap(const base::Context& ctx, const std::string& name) = 0;
  virtual Datacenter NewDatacenter(const base::Context& ctx) = 0;
  virtual DatacenterResponse NewDatacenterResponse(const base::Context& ctx) = 0;
  virtual Domain NewDomain(const base::Context& ctx, const std::string& name,
                           const std::string& type) = 0;
  virtual GeoAssignment NewGeoAssignment(const base::Context& ctx, const GeoMap& m, int32_t dcID,
                                         const std::string& nickname) = 0;
  virtual GeoMap NewGeoMap(const base::Context& ctx, const std::string& name) = 0;
  virtual LivenessTest NewLivenessTest(const base::Context& ctx, const std::string& name,
                                       const std::string& protocol, int32_t interval,
                                       double timeout) = 0;
  virtual Property NewProperty(const base::Context& ctx, const std::string& name) = 0;
  virtual Resource NewResource(const base::Context& ctx, const std::string& name) = 0;
  virtual ResourceInstance NewResourceInstance(const base::Context& ctx, const Resource& r,
                                               int32_t dcID) = 0;
  virtual StaticRRSet NewStaticRRSet(const base::Context& ctx) = 0;
  virtual TrafficTarget NewTrafficTarget(const base::Context& ctx) = 0;
  virtual base::Result<NullFieldMapStruct> NullFieldMap(const base::Context& ctx,
                                                        const Domain& d) = 0;
  virtual base::Result<Status> UpdateAsMap(const base::Context& ctx, const AsMap& m,
                                           const std::string& domain) = 0;
  virtual base::Result<Status> UpdateCidrMap(const base::Context& ctx, const CidrMap& m,
                                             const std::string& domain) = 0;
  virtual base::Result<Status> UpdateDatacenter(const base::Context& ctx, const Datacenter& dc,
                                                const std::string& domain) = 0;
  virtual base::Result<Status> UpdateDomain(const base::Context& ctx, const Domain& d,
                                            const QueryArgs& query) = 0;
  virtual base::Result<Status> UpdateGeoMap(const base::Context& ctx, const GeoMap& m,
                                            const std::string& domain) = 0;
  virtual base::Result<Status> UpdateProperty(const base::Context& ctx, const Property& p,
                                              const std::string& domain) = 0;
  virtual base::Result<Status> UpdateResource(const base::Context& ctx, const Resource& r,
                                              const std::string& domain) = 0;
};

// A client over the session; it keeps no state of its own.
std::shared_ptr<ZDR> Client(std::shared_ptr<session::Session> sess);

// Registers the secrets the records carry (liveness-test password and client key, the domain's
// client key) with the session's trace dumps, once; Client does so.
void MaskSecretMembers();

// A reference to a default datacenter: its ID and an empty nickname.
DatacenterBase NewDefaultDatacenter(int32_t id);

}  // namespace zdr
