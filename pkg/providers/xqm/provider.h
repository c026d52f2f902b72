// The certificate provisioning sub-provider: its resources and data sources, the client every
// operation takes, and what the enrolment types share (blocks, attribute maps, the removal, the
// verification wait and the warnings catalogue).
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/xqm/xqm.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/xqm/tools/tools.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::xqm {

namespace api = ::xqm;

inline constexpr std::string_view SubproviderName = "xqm";
inline constexpr std::string_view SubproviderVersion = "v0.0.1";

class provider;

// Receives the record while it is built: injects a client (tests, other programs).
using Option = std::function<void(provider&)>;
Option WithClient(std::shared_ptr<api::XQM> client);

// The one sub-provider record of the process. Read-only once built.
class provider final : public korvel::TableSubprovider {
 public:
  provider();

  // The injected client, else a new one over the meta's session.
  std::shared_ptr<api::XQM> Client(const korvel::OperationMeta& meta) const;
};

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

// The operation frame as the package uses it: the "XQM" tag naming the function, the logger in
// the request options so that the client logs through it.
using Operation = korvel::Operation<api::XQM>;
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function);

// The shared nested blocks, built on first use.
std::shared_ptr<const sdk::schema::Resource> contactSchema();
std::shared_ptr<const sdk::schema::Resource> organizationSchema();
std::shared_ptr<const sdk::schema::Resource> networkConfigurationSchema();
std::shared_ptr<const sdk::schema::Resource> csrSchema();
// A set of challenges (domain, full_path, response_body), computed, one element per domain.
sdk::schema::Schema challengesSchema(std::string description);

// The attributes of an enrolment for the data sources (all SANs) and for the resources' reads
// (a DV enrolment's common name among its SANs only when configured there).
sdk::schema::AnyMap createAttrs(const api::Enrollment& e, int64_t id);
base::Result<sdk::schema::AnyMap> readAttrs(const api::Enrollment& e, sdk::schema::ResourceData* d);
// The pending challenges of the enrolment's change, or no map when it waits for none.
base::Result<std::optional<sdk::schema::AnyMap>> getChallengesAttrs(const base::Context& ctx,
                                                                    const api::Enrollment& e,
                                                                    api::XQM& client);
struct SplitChallenges {
  sdk::schema::AnyList http;
  sdk::schema::AnyList dns;
};
SplitChallenges splitChallenges(const api::DVArray& dv);
// The delete of both enrolment resources: the enrolment goes with its pending changes.
sdk::diag::Diagnostics enrollmentDelete(const base::Context& ctx, sdk::schema::ResourceData* d,
                                        const std::any& m, std::string_view function);

// The blocks and texts both enrolment resources send, read in their order: contacts, chain
// type, CSR, network configuration, signature algorithm (a missing one empty unless required),
// organization.
base::error readEnrollmentBlocks(sdk::schema::ResourceData* d, api::Enrollment& e,
                                 bool signatureRequired);

// The update of both enrolment resources: the whole enrolment, changes still pending on it
// cancelled; the identifier set again.
base::error sendEnrollmentUpdate(const Operation& op, sdk::schema::ResourceData* d, int64_t id,
                                 api::Enrollment e);

// The enrolment types' import: "<enrollment id>,<contract id>" of an enrolment of the
// validation type; the identifier and contract stored, the flags reset.
base::Result<sdk::schema::ResourceDataList> importEnrollment(
    const base::Context& ctx, std::shared_ptr<sdk::schema::ResourceData> d, const std::any& m,
    std::string_view function, std::string_view validationType,
    std::initializer_list<std::string_view> resetFlags,
    sdk::schema::AnyMap (*fromEnrollment)(const api::Enrollment& e) = nullptr);
// A decimal identifier (a resource's, an import's); the number parser's failure as it stands.
base::Result<int64_t> parseID(std::string_view text);
// One leading "ctr_" cut from a contract identifier.
std::string stripContractPrefix(std::string id);
// The contract's schema of both enrolment resources.
sdk::schema::Schema contractSchema();
// The blocks and attributes both enrolment resources share.
void addEnrollmentSchema(std::map<std::string, sdk::schema::Schema>& s);

// Releases a derived context on every way out.
struct ReleaseContext {
  explicit ReleaseContext(base::CancelFunc c) : cancel(std::move(c)) {}
  base::CancelFunc cancel;
  ReleaseContext(const ReleaseContext&) = delete;
  ReleaseContext& operator=(const ReleaseContext&) = delete;
  ~ReleaseContext() {
    if (cancel) cancel();
  }
};

// Drops from attrs the zero values ("" or false) of the optional attributes that the resource
// holds unset: what the platform reports as nothing stays null, as the configuration has it.
void keepUnsetZeros(sdk::schema::ResourceData* d, sdk::schema::AnyMap& attrs,
                    std::initializer_list<std::string_view> keys);

// The wait of every change status poll (10 seconds).
korvel::Wait& changeStatusWait();

// Polls the enrolment's change until it waits for domain validation or a third-party upload, or
// is complete; pre-verification warnings are acknowledged when the flag or the list allows.
base::error waitForVerification(const base::Context& ctx, const korvel::Logger& log,
                                api::XQM& client, int64_t enrollmentID, bool acknowledgeWarnings,
                                const std::vector<std::string>& autoApprove);

// The warnings catalogue: identifier to template (empty where the platform's wording is not
// known here; such a warning is never matched, so never auto-approved).
const std::map<std::string, std::string>& warningMap();
// "warnings cannot be approved"
extern const base::error ErrWarningsCannotBeApproved;
base::Result<std::vector<std::string>> convertWarnings(std::string_view warnings);
base::Result<bool> canApproveWarnings(const std::vector<std::string>& autoApprove,
                                      std::string_view warnings);

// The identifiers of a set of texts, in the set's order (none when absent).
base::Result<std::vector<std::string>> optionalTexts(std::string_view key,
                                                     tf::ResourceDataFetcher d);

std::shared_ptr<sdk::schema::Resource> dataSourceXQMCSR();
std::shared_ptr<sdk::schema::Resource> dataSourceXQMDeployments();
std::shared_ptr<sdk::schema::Resource> dataSourceXQMEnrollment();
std::shared_ptr<sdk::schema::Resource> dataSourceXQMEnrollments();
std::shared_ptr<sdk::schema::Resource> dataSourceXQMWarnings();
std::shared_ptr<sdk::schema::Resource> resourceXQMDVEnrollment();
std::shared_ptr<sdk::schema::Resource> resourceXQMDVValidation();
std::shared_ptr<sdk::schema::Resource> resourceXQMThirdPartyEnrollment();
std::shared_ptr<sdk::schema::Resource> resourceXQMUploadCertificate();

}  // namespace providers::xqm
