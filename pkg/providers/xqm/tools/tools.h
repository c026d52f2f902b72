// The conversions between the enrolment blocks of a configuration and the certificate
// provisioning client's records, and the identifiers found in location paths.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "apiclient/pkg/xqm/xqm.h"
#include "base/errors/errors.h"
#include "pkg/common/tf/tf.h"
#include "sdk/schema/any.h"

namespace providers::xqm::tools {

namespace api = ::xqm;

// "no pending changes were found on enrollment"
extern const base::error ErrNoPendingChanges;

// The one element of an `admin_contact` or `tech_contact` set.
base::Result<api::Contact> GetContactInfo(const sdk::schema::Set& set);
// The `organization` block.
base::Result<api::Org> GetOrg(tf::ResourceDataFetcher d);
// The `csr` block with `common_name` and `sans` (none when absent).
base::Result<api::CSR> GetCSR(tf::ResourceDataFetcher d);
// The `network_configuration` block with `sni_only`, `secure_network` and, with SNI only, the
// SANs as the DNS names.
base::Result<api::NetworkConfiguration> GetNetworkConfig(tf::ResourceDataFetcher d);
// The attributes of one `network_configuration` element (secure_network and sni_only are
// top-level attributes, written by the callers).
sdk::schema::AnyMap NetworkConfigToMap(const api::NetworkConfiguration& nc);

// The change identifier of the first pending change; ErrNoPendingChanges when there is none.
base::Result<int64_t> GetChangeIDFromPendingChanges(const std::vector<api::PendingChange>& pending);
// The enrolment identifier at the end of an enrolment location.
base::Result<int64_t> GetEnrollmentID(std::string_view location);

// A challenge's set hash: its `domain` alone, so two challenges of one domain are one element.
int64_t HashFromChallengesMap(const sdk::schema::Any& v);

}  // namespace providers::xqm::tools
