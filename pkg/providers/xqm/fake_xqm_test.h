// A loopback certificate provisioning API for the product's tests. An enrolment's change moves
// through stages as the platform's does: a stage without input passes once its status has been
// read; a stage that waits for input (pre-verification warnings, the DV challenges, the
// third-party upload, post-verification warnings, change management) passes on that input; a
// completed change is no longer pending (its status stays readable), and the enrolment's
// certificates are then deployed.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"

namespace providers::xqm::testing {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

// Simulates enrolments in memory and answers the provisioning routes over them. Install registers
// the routes on a FakeAPI; creating or updating an enrolment calls open, which lays out the
// change's stages, and then status reads, acknowledgements and uploads move its index until a read
// of the last stage runs finish. A test steers the outcome with the setters and looks at the
// result with Get and StatusOf. Handlers and public methods share their state under mu_, so the
// private helpers expect the lock to be held already. The handlers capture this, so the object
// must outlive their use by the FakeAPI.
inline constexpr char kEnrollments[] = "/xqm/v2/enrollments";

class FakeXQM {
 public:
  // One step of a change. The input decides who moves the step on: the status handler when it is
  // empty, take or the upload handler otherwise.
  struct Stage {
    std::string status;
    std::string input;  // the allowed input's type; "" passes after one read
  };
  struct Change {
    int64_t id = 0;
    std::vector<Stage> stages;
    // Index into stages. It stays below stages.size(): the last stage is complete, which a status
    // read does not advance and which has no input for take to match.
    size_t at = 0;
    // Copied when the change opens, so a later setter call leaves a running change as it is.
    std::string preWarnings, postWarnings;
    std::string error;      // a status error description, shown from the second stage on
    bool finished = false;  // complete: readable still, no longer pending
    // Needs a non-empty stages, which open guarantees; a default-built Change has none.
    const Stage& stage() const { return stages[at]; }
  };
  struct Enrollment {
    // The JSON the client sent plus a location, which Seed, POST and PUT all set because view
    // reads it to build the pending change's link.
    nlohmann::json body;
    std::string contract;
    // Empty only for a seeded enrolment that has not been updated yet; a PUT replaces the change,
    // pending or not.
    std::optional<Change> change;
    nlohmann::json history = nlohmann::json::array();  // latest first
    nlohmann::json production, staging;                // null when nothing is deployed
  };

  FakeXQM() { Reset(); }

  // Also run by the constructor. Routes registered by Install stay in place, and the ids start
  // over: the next enrolment is 10000 again and the next change 20000.
  void Reset() {
    std::lock_guard lock(mu_);
    enrollments_.clear();
    nextEnrollment_ = 10000;
    nextChange_ = 20000;
    preWarnings_.clear();
    postWarnings_.clear();
    changeError_.clear();
    refuseAcks_ = 0;
    stuckAt_.clear();
    validated_.clear();
  }

  // What the next changes report.
  void SetPreVerificationWarnings(std::string w) {
    std::lock_guard lock(mu_);
    preWarnings_ = std::move(w);
  }
  // Only an enrolment whose validationType is not dv gets a review stage for these.
  void SetPostVerificationWarnings(std::string w) {
    std::lock_guard lock(mu_);
    postWarnings_ = std::move(w);
  }
  void SetChangeError(std::string description) {
    std::lock_guard lock(mu_);
    changeError_ = std::move(description);
  }
  // The next challenge acknowledgements refused (negative: all of them).
  void RefuseChallengeAcks(int times) {
    std::lock_guard lock(mu_);
    refuseAcks_ = times;
  }
  // Domains the certificate authority has validated already: their entries in the challenge
  // lists say so.
  void SetValidatedDomains(std::set<std::string> domains) {
    std::lock_guard lock(mu_);
    validated_ = std::move(domains);
  }
  // A stage without input that never passes.
  void StickAt(std::string status) {
    std::lock_guard lock(mu_);
    // Compared at each status read, so it also holds a change that is already open. Naming another
    // status later lets the held stage pass on its next read.
    stuckAt_ = std::move(status);
  }

  // Hands out a copy, so the caller can inspect it without the lock; the copy does not follow
  // later requests.
  std::optional<Enrollment> Get(int64_t id) const {
    std::lock_guard lock(mu_);
    auto it = enrollments_.find(id);
    if (it == enrollments_.end()) return std::nullopt;
    return it->second;
  }
  // Looks at the stage without advancing it, unlike the status route. An unknown enrolment, one
  // without a change and one whose change is finished all give the empty text; a change at
  // complete that no status read has seen yet still gives complete.
  std::string StatusOf(int64_t id) const {
    std::lock_guard lock(mu_);
    auto it = enrollments_.find(id);
    if (it == enrollments_.end() || !it->second.change || it->second.change->finished) return "";
    return it->second.change->stage().status;
  }
  // An enrolment made elsewhere, without a pending change.
  int64_t Seed(nlohmann::json body, std::string contract) {
    std::lock_guard lock(mu_);
    int64_t id = nextEnrollment_++;
    // Overwrites a location in the given body, so that it matches the new id.
    body["location"] = std::string(kEnrollments) + "/" + std::to_string(id);
    enrollments_[id] = Enrollment{std::move(body), std::move(contract), std::nullopt};
    return id;
  }

  void Install(FakeAPI& api) {
    const std::string root = kEnrollments;
    const std::string change = root + "/{id}/changes/{change}";
    api.Handle("GET", root, locked([this](const Call& c, FakeResponse& out) {
                 nlohmann::json list = nlohmann::json::array();
                 for (auto& [id, e] : enrollments_) {
                   // The contract is compared as exact text: an enrolment created with contractId
                   // 1-ABC is not listed for ctr_1-ABC.
                   if (e.contract == c.Query("contractId")) list.push_back(view(e));
                 }
                 out.JSON(nlohmann::json{{"enrollments", list}}.dump());
               }));
    api.Handle("POST", root, locked([this](const Call& c, FakeResponse& out) {
                 int64_t id = nextEnrollment_++;
                 Enrollment e{c.JSON(), c.Query("contractId"), std::nullopt};
                 e.body["location"] = root_(id);
                 // Has to run before answer, which names the change opened last.
                 open(e);
                 enrollments_[id] = std::move(e);
                 out.JSON(answer(id), 202);
               }));
    api.Handle("GET", root + "/{id}", locked([this](const Call& c, FakeResponse& out) {
                 auto* e = find(c, out);
                 if (e) out.JSON(view(*e).dump());
               }));
    api.Handle("PUT", root + "/{id}", locked([this](const Call& c, FakeResponse& out) {
                 auto* e = find(c, out);
                 if (!e) return;
                 nlohmann::json body = c.JSON();
                 // The new body replaces the old one whole, so the location has to be carried over
                 // first.
                 body["location"] = e->body["location"];
                 e->body = std::move(body);
                 // History and deployments survive the update; only the change is new.
                 open(*e);
                 out.JSON(answer(std::stoll(c.Param("id"))), 202);
               }));
    api.Handle("DELETE", root + "/{id}", locked([this](const Call& c, FakeResponse& out) {
                 if (!find(c, out)) return;
                 enrollments_.erase(std::stoll(c.Param("id")));
                 out.JSON(R"({"enrollment":")" + root_(std::stoll(c.Param("id"))) + R"("})", 202);
               }));
    api.Handle("GET", change, locked([this](const Call& c, FakeResponse& out) {
                 auto* ch = findChange(c, out);
                 if (!ch) return;
                 // The reply is built before the stage moves, so a stage without input is reported
                 // at least once. For a dv change without warnings the first read gives verify-csr
                 // and the second already the stage that waits for the challenges.
                 out.JSON(statusOf(*ch).dump());
                 // What passes by itself passes once it has been seen.
                 if (ch->stage().input.empty() && ch->stage().status != "complete" &&
                     ch->stage().status != stuckAt_) {
                   ++ch->at;
                 } else if (ch->stage().status == "complete" && !ch->finished) {
                   // Happens once per change, as finished is then set and later reads only report
                   // complete. Until this read the change is still listed as pending and nothing
                   // new is deployed.
                   finish(std::stoll(c.Param("id")));
                 }
               }));
    input(api, change + "/input/info/pre-verification-warnings", "GET",
          [](Enrollment&, Change& ch, const Call&, FakeResponse& out) {
            out.JSON(nlohmann::json{{"warnings", ch.preWarnings}}.dump());
          });
    input(api, change + "/input/info/post-verification-warnings", "GET",
          [](Enrollment&, Change& ch, const Call&, FakeResponse& out) {
            out.JSON(nlohmann::json{{"warnings", ch.postWarnings}}.dump());
          });
    input(api, change + "/input/info/lets-encrypt-challenges", "GET",
          [this](Enrollment& e, Change&, const Call&, FakeResponse& out) {
            out.JSON(challenges(e).dump());
          });
    // One request per key algorithm. The upload's history entry repeats the same text through
    // csrText, so the two can be compared.
    input(
        api, change + "/input/info/third-party-csr", "GET",
        [](Enrollment&, Change& ch, const Call&, FakeResponse& out) {
          out.JSON(nlohmann::json{{"csrs",
                                   {{{"csr", csrText("RSA", ch.id)}, {"keyAlgorithm", "RSA"}},
                                    {{"csr", csrText("ECDSA", ch.id)}, {"keyAlgorithm", "ECDSA"}}}}}
                       .dump());
        });
    input(api, change + "/input/update/pre-verification-warnings-ack", "POST",
          [](Enrollment&, Change& ch, const Call&, FakeResponse& out) {
            take(ch, "pre-verification-warnings-acknowledgement", out);
          });
    input(api, change + "/input/update/post-verification-warnings-ack", "POST",
          [](Enrollment&, Change& ch, const Call&, FakeResponse& out) {
            take(ch, "post-verification-warnings-acknowledgement", out);
          });
    input(api, change + "/input/update/change-management-ack", "POST",
          [](Enrollment&, Change& ch, const Call&, FakeResponse& out) {
            take(ch, "change-management-acknowledgement", out);
          });
    input(api, change + "/input/update/lets-encrypt-challenges-completed", "POST",
          [this](Enrollment&, Change& ch, const Call&, FakeResponse& out) {
            // Refusals are counted before the stage is looked at, so a refused call uses one up at
            // whatever stage the change is. With 2, the first two calls get 409 and the third
            // reaches take; a negative count is not decremented and so never runs out.
            if (refuseAcks_ != 0) {
              if (refuseAcks_ > 0) --refuseAcks_;
              return out.JSON(R"({"title":"challenges not yet published"})", 409);
            }
            take(ch, "lets-encrypt-challenges", out);
          });
    input(api, change + "/input/update/third-party-cert-and-trust-chain", "POST",
          [](Enrollment& e, Change& ch, const Call& c, FakeResponse& out) {
            // An upload is accepted at two stages, the one that waits for it and the review of its
            // warnings, so the single-input check of take does not fit here.
            if (ch.stage().input != "third-party-certificate" &&
                ch.stage().status != "wait-review-third-party-cert") {
              return out.JSON(R"({"title":"no upload expected"})", 409);
            }
            nlohmann::json entry{{"action", "upload"},
                                 {"status", "incomplete"},
                                 {"primaryCertificate", nullptr},
                                 {"multiStackedCertificates", nlohmann::json::array()}};
            const nlohmann::json body = c.JSON();
            // The request must carry certificatesAndTrustChains, and certificate and keyAlgorithm
            // in each entry; only trustChain may be left out.
            for (const auto& cert : body["certificatesAndTrustChains"]) {
              nlohmann::json h{{"certificate", cert["certificate"]},
                               {"trustChain", cert.value("trustChain", "")},
                               {"csr", csrText(cert["keyAlgorithm"], ch.id)},
                               {"keyAlgorithm", cert["keyAlgorithm"]}};
              // The first certificate of the request becomes the primary and the rest are stacked:
              // RSA followed by ECDSA gives an RSA primary and one stacked ECDSA.
              if (entry["primaryCertificate"].is_null()) {
                entry["primaryCertificate"] = h;
              } else {
                entry["multiStackedCertificates"].push_back(h);
              }
            }
            // Goes to the front because finish deploys history[0], the latest upload.
            e.history.insert(e.history.begin(), entry);
            // Uploaded again while under review: verified again.
            for (size_t i = 0; i < ch.stages.size(); ++i) {
              // With post-verification warnings only, the stages are verify-csr 0,
              // wait-upload-third-party 1, verify-third-party-cert 2 and the review 3. An upload
              // at 1 moves on to 2, and one at 3 moves back to 2.
              if (ch.stages[i].status == "verify-third-party-cert") ch.at = i;
            }
            out.JSON(R"({"change":"c"})");
          });
    api.Handle("GET", root + "/{id}/history/changes",
               locked([this](const Call& c, FakeResponse& out) {
                 auto* e = find(c, out);
                 if (e) out.JSON(nlohmann::json{{"changes", e->history}}.dump());
               }));
    api.Handle(
        "GET", root + "/{id}/deployments", locked([this](const Call& c, FakeResponse& out) {
          auto* e = find(c, out);
          if (e)
            out.JSON(nlohmann::json{{"production", e->production}, {"staging", e->staging}}.dump());
        }));
  }

  // Depends on nothing but its arguments, so a test can work out the expected text: RSA and change
  // 20000 give the middle line "RSA 20000".
  static std::string csrText(const std::string& algorithm, int64_t change) {
    return "-----BEGIN CERTIFICATE REQUEST-----\n" + algorithm + " " + std::to_string(change) +
           "\n-----END CERTIFICATE REQUEST-----";
  }

 private:
  using Handler = std::function<void(const Call&, FakeResponse&)>;
  // Wraps a handler so that it runs under mu_. The mutex is not recursive, so a handler must not
  // call a member that locks, such as Get, StatusOf or a setter.
  Handler locked(Handler h) {
    return [this, h = std::move(h)](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      h(c, out);
    };
  }
  static std::string root_(int64_t id) {
    // Appended in steps: GCC 12 at -O3 sees a false bound in the chained form.
    std::string out = kEnrollments;
    out += '/';
    out += std::to_string(id);
    return out;
  }
  static void notFound(FakeResponse& out) {
    out.JSON(R"({"type":"not-found","title":"Not Found","detail":"no such enrollment"})", 404);
  }
  // Writes the 404 reply itself on a miss, so the caller only has to return on null. The id must
  // be a decimal number, as std::stoll throws on other text. The pointer is good only under the
  // lock, since a DELETE erases the entry.
  Enrollment* find(const Call& c, FakeResponse& out) {
    auto it = enrollments_.find(std::stoll(c.Param("id")));
    if (it == enrollments_.end()) {
      notFound(out);
      return nullptr;
    }
    return &it->second;
  }
  // Matches the id in the path as text against the enrolment's one change. A finished change still
  // matches, which keeps its status readable; one that an update has replaced gets 404.
  Change* findChange(const Call& c, FakeResponse& out) {
    auto* e = find(c, out);
    if (!e) return nullptr;
    if (!e->change || std::to_string(e->change->id) != c.Param("change")) {
      notFound(out);
      return nullptr;
    }
    return &*e->change;
  }
  // Registers a route below a change and hands its handler the enrolment and change already looked
  // up. The at call cannot miss, because findChange has found the same id under the same lock.
  void input(FakeAPI& api, const std::string& path, const std::string& method,
             std::function<void(Enrollment&, Change&, const Call&, FakeResponse&)> h) {
    api.Handle(method, path, locked([this, h = std::move(h)](const Call& c, FakeResponse& out) {
                 auto* ch = findChange(c, out);
                 if (ch) h(enrollments_.at(std::stoll(c.Param("id"))), *ch, c, out);
               }));
  }
  // Moves the change on only when it waits for exactly this input; otherwise the reply is 409 and
  // the stage stays. An acknowledgement sent twice is therefore refused the second time.
  static void take(Change& ch, const std::string& input, FakeResponse& out) {
    if (ch.stage().input != input) {
      return out.JSON(R"({"title":"input not expected","detail":")" + input + R"("})", 409);
    }
    ++ch.at;
    out.JSON(R"({"change":"c"})");
  }

  // A new change for the enrolment as it is now.
  void open(Enrollment& e) {
    Change ch;
    ch.id = nextChange_++;
    ch.preWarnings = preWarnings_;
    ch.postWarnings = postWarnings_;
    ch.error = changeError_;
    // With pre-verification warnings, validationType dv and changeManagement true the list has six
    // stages: verify-csr, the warnings review, the challenges, validate-domain, the change
    // management acknowledgement and complete.
    ch.stages.push_back({"verify-csr", ""});
    if (!preWarnings_.empty()) {
      ch.stages.push_back({"wait-review-pre-verification-safety-checks",
                           "pre-verification-warnings-acknowledgement"});
    }
    // A body without a validationType counts as not dv and takes the third-party path.
    if (e.body.value("validationType", "") == "dv") {
      ch.stages.push_back({"coodinate-domain-validation", "lets-encrypt-challenges"});
      ch.stages.push_back({"validate-domain", ""});
    } else {
      ch.stages.push_back({"wait-upload-third-party", "third-party-certificate"});
      ch.stages.push_back({"verify-third-party-cert", ""});
      if (!postWarnings_.empty()) {
        ch.stages.push_back(
            {"wait-review-third-party-cert", "post-verification-warnings-acknowledgement"});
      }
    }
    if (e.body.value("changeManagement", false)) {
      ch.stages.push_back({"wait-ack-change-management", "change-management-acknowledgement"});
    }
    // Must stay last: the status handler recognises it by name, stops advancing and runs finish.
    ch.stages.push_back({"complete", ""});
    e.change = std::move(ch);
  }
  // The reply to a create or update. The change id is taken as nextChange_ - 1, which is right
  // only straight after open and under the same lock: after the first open nextChange_ is 20001
  // and the link ends in /changes/20000.
  std::string answer(int64_t id) const {
    return nlohmann::json{{"enrollment", root_(id)},
                          {"changes", {root_(id) + "/changes/" + std::to_string(nextChange_ - 1)}}}
        .dump();
  }
  // Works on a copy, so the stored body stays as sent. The pending changes and the renewal time
  // are set here and override what the client put under those names.
  nlohmann::json view(const Enrollment& e) const {
    nlohmann::json v = e.body;
    v["pendingChanges"] = nlohmann::json::array();
    if (e.change && !e.change->finished) {
      v["pendingChanges"].push_back({{"changeType", "new-certificate"},
                                     {"location", e.body["location"].get<std::string>() +
                                                      "/changes/" + std::to_string(e.change->id)}});
    }
    v["autoRenewalStartTime"] = "2027-01-01T00:00:00Z";
    return v;
  }
  static nlohmann::json statusOf(const Change& ch) {
    nlohmann::json s{{"status", ch.stage().status}, {"state", "running"}, {"description", ""}};
    // The first status read of a change never carries the error, since at is still 0; a client
    // meets it only while polling on.
    if (!ch.error.empty() && ch.at > 0) s["error"] = {{"description", ch.error}};
    nlohmann::json allowed = nlohmann::json::array();
    // A stage without input gives an empty allowedInput, which leaves the client nothing to do but
    // poll again.
    if (!ch.stage().input.empty()) {
      allowed.push_back({{"type", ch.stage().input},
                         {"requiredToProceed", true},
                         {"info", "i"},
                         {"update", "u"}});
    }
    return {{"statusInfo", s}, {"allowedInput", allowed}};
  }
  nlohmann::json challenges(const Enrollment& e) const {
    nlohmann::json dv = nlohmann::json::array();
    // The common name comes first and is skipped among the SANs, so it gets a single entry: cn
    // a.test with sans a.test and b.test gives two. Other repeated SANs are not merged.
    std::vector<std::string> domains{e.body["csr"].value("cn", "")};
    for (const auto& san : e.body["csr"].value("sans", nlohmann::json::array())) {
      if (san != domains.front()) domains.push_back(san);
    }
    for (const auto& d : domains) {
      dv.push_back({{"domain", d},
                    {"validationStatus", validated_.count(d) ? "VALIDATED" : "RESPONSE_PENDING"},
                    {"challenges",
                     {{{"type", "http-01"},
                       {"status", "pending"},
                       {"fullPath", "http://" + d + "/.well-known/acme-challenge/t"},
                       {"responseBody", "http-" + d}},
                      {{"type", "dns-01"},
                       {"status", "pending"},
                       {"fullPath", "_acme-challenge." + d},
                       {"responseBody", "dns-" + d}}}}});
    }
    return {{"dv", dv}};
  }
  // The change is done: the certificates of its upload (or the issued one) are deployed.
  void finish(int64_t id) {
    Enrollment& e = enrollments_.at(id);
    // From here on view lists no pending change and StatusOf gives the empty text.
    e.change->finished = true;
    nlohmann::json primary{
        {"certificate", "-----BEGIN CERTIFICATE-----\nISSUED\n-----END CERTIFICATE-----"},
        {"keyAlgorithm", "RSA"},
        {"expiry", "2027-03-01T00:00:00Z"}};
    nlohmann::json multi = nlohmann::json::array();
    // An uploaded certificate takes the place of the issued one; without any upload, as for an
    // enrolment that was always dv, ISSUED is deployed. Only the primary gets an expiry, the
    // stacked ones go out as they were uploaded.
    if (!e.history.empty()) {
      e.history[0]["status"] = "complete";
      primary = e.history[0]["primaryCertificate"];
      primary["expiry"] = "2027-03-01T00:00:00Z";
      for (auto m : e.history[0]["multiStackedCertificates"]) multi.push_back(m);
    }
    e.production = {{"primaryCertificate", primary}, {"multiStackedCertificates", multi}};
    e.staging = e.production;
  }

  // Mutable so that the const readers Get and StatusOf can lock it.
  mutable std::mutex mu_;
  std::map<int64_t, Enrollment> enrollments_;
  int64_t nextEnrollment_ = 10000;
  int64_t nextChange_ = 20000;
  std::string preWarnings_, postWarnings_, changeError_;
  int refuseAcks_ = 0;
  std::string stuckAt_;
  std::set<std::string> validated_;
};

}  // namespace providers::xqm::testing
