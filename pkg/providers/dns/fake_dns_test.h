// A loopback DNS API for the product's tests: zones, their record sets by name and type, the
// authorities of contracts. As on the platform, a PRIMARY zone stays NEW until a change list of
// it is submitted (record sets written meanwhile leave it NEW), record sets are not created over
// ones that exist, and an SOA write whose serial does not move forward is refused, as is TXT or
// SPF data that is no character strings of at most 255 bytes each, and MX data that is not one
// priority and one host. MX data may be held in its presentation form (SetMXPresentation).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "apiclient/pkg/dns/dns.h"
#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"

namespace providers::dns::testing {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

inline constexpr char kRoot[] = "/config-dns/v2";

// Builds the JSON error body. The status in it is only data: callers pass the same number again to
// out.JSON to set the status of the response.
inline std::string problem(int status, const std::string& title, const std::string& detail) {
  return nlohmann::json{{"type", "https://problems.example/dns"},
                        {"title", title},
                        {"detail", detail},
                        {"status", status}}
      .dump();
}

// Holds the state in maps behind one mutex. The Seed and lookup methods lock for a single step,
// and the handlers made by Install are built from them, so tests and requests work on the same
// data.
class FakeDNS {
 public:
  struct Set {
    int64_t ttl = 0;
    std::vector<std::string> rdata;
  };

  // Call it while no write is running: it zeroes inFlight_, and a write that started earlier would
  // still subtract one when it ends. The authorities go back to the single contract C-1, not to an
  // empty map.
  void Reset() {
    std::lock_guard lock(mu_);
    writeDelay_ = 0;
    mxPresentation_ = false;
    inFlight_ = mostInFlight_ = 0;
    zones_.clear();
    sets_.clear();
    authorities_ = {{"C-1", {"a1.ns.example.", "a2.ns.example."}}};
  }

  // Stores the zone under its name, replacing one that is there. The name given overrides any
  // "zone" in the body, while versionId and activationState get defaults only when absent, so
  // handlers can pass their own values through.
  void SeedZone(const std::string& zone, nlohmann::json body) {
    std::lock_guard lock(mu_);
    body["zone"] = zone;
    if (!body.contains("versionId")) body["versionId"] = "v1";
    if (!body.contains("activationState")) body["activationState"] = "ACTIVE";
    zones_[zone] = std::move(body);
  }
  // Returns a copy, so a handler can change it without the lock and store it back with SeedZone.
  // Empty when the zone is unknown.
  std::optional<nlohmann::json> Zone(const std::string& zone) const {
    std::lock_guard lock(mu_);
    auto it = zones_.find(zone);
    if (it == zones_.end()) return std::nullopt;
    return it->second;
  }
  // Replaces an existing set without complaint and does not look at zones_. Callers that must
  // refuse a duplicate check with RecordSet first.
  void SeedSet(const std::string& zone, const std::string& name, const std::string& type, Set set) {
    std::lock_guard lock(mu_);
    sets_[zone][{name, type}] = std::move(set);
  }
  std::optional<Set> RecordSet(const std::string& zone, const std::string& name,
                               const std::string& type) const {
    std::lock_guard lock(mu_);
    auto z = sets_.find(zone);
    if (z == sets_.end()) return std::nullopt;
    auto s = z->second.find({name, type});
    if (s == z->second.end()) return std::nullopt;
    return s->second;
  }

  // Each record write takes this long, so that overlapping writes would show.
  void SetWriteDelay(int ms) {
    std::lock_guard lock(mu_);
    writeDelay_ = ms;
  }
  // MX data written is held in its presentation form, its fields joined by one blank, as some
  // platforms keep it; otherwise as it was sent.
  void SetMXPresentation(bool on) {
    std::lock_guard lock(mu_);
    mxPresentation_ = on;
  }
  // The most record writes that were in flight at once since the last reset.
  int MostWritesInFlight() const {
    std::lock_guard lock(mu_);
    return mostInFlight_;
  }

  // The handlers capture this, so the object must outlive their use by api. Those that call Zone,
  // SeedZone, RecordSet or SeedSet must not hold mu_ at that point, since these lock it themselves
  // and the mutex is not recursive.
  void Install(FakeAPI& api) {
    const std::string Z = std::string(kRoot) + "/zones";
    api.Handle("GET", Z + "/{zone}", [this](const Call& c, FakeResponse& out) {
      auto z = Zone(c.Param("zone"));
      if (!z) return notFound(out, "zone " + c.Param("zone"));
      out.JSON(z->dump());
    });
    api.Handle("POST", Z + "/", [this](const Call& c, FakeResponse& out) {
      auto body = c.JSON();
      std::string name = body.value("zone", "");
      if (Zone(name)) return out.JSON(problem(409, "Conflict", "zone exists"), 409);
      body["contractId"] = c.Query("contractId");
      // The type is compared without regard to case: "primary" gives NEW, while "SECONDARY" or a
      // missing type gives ACTIVE. This is set before SeedZone, whose default would otherwise make
      // the zone ACTIVE.
      body["activationState"] = upper(body.value("type", "")) == "PRIMARY" ? "NEW" : "ACTIVE";
      SeedZone(name, body);
      out.JSON(Zone(name)->dump(), 201);
    });
    api.Handle("PUT", Z + "/{zone}", [this](const Call& c, FakeResponse& out) {
      auto z = Zone(c.Param("zone"));
      if (!z) return notFound(out, "zone " + c.Param("zone"));
      auto body = c.JSON();
      // A merge of top-level fields: null removes a field, another value replaces it whole, and
      // fields not sent stay as they were.
      for (const auto& [k, v] : body.items()) {
        if (v.is_null()) {
          z->erase(k);
        } else {
          (*z)[k] = v;
        }
      }
      (*z)["versionId"] =
          "v" + std::to_string(std::stoi(z->value("versionId", "v1").substr(1)) + 1);
      SeedZone(c.Param("zone"), *z);
      out.JSON(z->dump());
    });
    // Creating a change list is only acknowledged and stores nothing; the submit handler below is
    // what changes the zone.
    api.Handle("POST", std::string(kRoot) + "/changelists/",
               [](const Call&, FakeResponse& out) { out.Status = 201; });
    api.Handle("POST", std::string(kRoot) + "/changelists/{zone}/submit",
               [this](const Call& c, FakeResponse& out) {
                 auto z = Zone(c.Param("zone"));
                 // A known zone becomes PENDING whatever its state was, and an unknown one still
                 // gets 204. Nothing moves the zone on to ACTIVE by itself; a test can do that
                 // with SeedZone.
                 if (z) {
                   (*z)["activationState"] = "PENDING";
                   SeedZone(c.Param("zone"), *z);
                 }
                 out.Status = 204;
               });
    api.Handle("GET", std::string(kRoot) + "/data/authorities",
               [this](const Call& c, FakeResponse& out) {
                 std::lock_guard lock(mu_);
                 // Stays an empty array when no contract matches, so the answer is still 200-style
                 // JSON with a "contracts" list.
                 nlohmann::json contracts = nlohmann::json::array();
                 for (const auto& [id, names] : authorities_) {
                   if (c.Query("contractIds").find(id) == std::string::npos) continue;
                   contracts.push_back({{"contractId", id}, {"authorities", names}});
                 }
                 out.JSON(nlohmann::json{{"contracts", contracts}}.dump());
               });
    api.Handle("GET", Z + "/{zone}/recordsets", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      // Commas around both the query and the type make whole names match: for "AAAA,MX" the text
      // is ",AAAA,MX,", which holds ",MX," but not ",A,". A missing filter gives ",," and lets all
      // types through.
      std::string types = "," + c.Query("types") + ",";
      nlohmann::json list = nlohmann::json::array();
      // Indexing the map makes a zone without record sets yield an empty list instead of a 404.
      // The entries come ordered by name, then type.
      for (const auto& [key, set] : sets_[c.Param("zone")]) {
        if (types != ",," && types.find("," + key.second + ",") == std::string::npos) continue;
        list.push_back(
            {{"name", key.first}, {"type", key.second}, {"ttl", set.ttl}, {"rdata", set.rdata}});
      }
      out.JSON(nlohmann::json{{"metadata", {{"showAll", true}}}, {"recordsets", list}}.dump());
    });
    api.Handle("POST", Z + "/{zone}/recordsets", [this](const Call& c, FakeResponse& out) {
      if (!Zone(c.Param("zone"))) return notFound(out, "zone " + c.Param("zone"));
      const auto body = c.JSON();
      // The platform writes all of them or none, and none over one that exists.
      for (const auto& s : body["recordsets"]) {
        if (RecordSet(c.Param("zone"), s["name"], s["type"])) {
          return out.JSON(
              problem(409, "Conflict", s["type"].get<std::string>() + " already exists"), 409);
        }
      }
      for (const auto& s : body["recordsets"]) {
        SeedSet(c.Param("zone"), s["name"], s["type"],
                {s["ttl"].get<int64_t>(), s["rdata"].get<std::vector<std::string>>()});
      }
      out.Status = 204;
    });
    const std::string R = Z + "/{zone}/names/{name}/types/{type}";
    api.Handle("GET", R, [this](const Call& c, FakeResponse& out) {
      auto s = RecordSet(c.Param("zone"), c.Param("name"), c.Param("type"));
      if (!s) return notFound(out, "record set");
      out.JSON(nlohmann::json{{"name", c.Param("name")},
                              {"type", c.Param("type")},
                              {"ttl", s->ttl},
                              {"rdata", s->rdata}}
                   .dump());
    });
    // Creating and replacing share one path; the flag decides whether an existing set is a
    // conflict (409) or a missing one is an error (404).
    api.Handle("POST", R, [this](const Call& c, FakeResponse& out) { write(c, out, true); });
    api.Handle("PUT", R, [this](const Call& c, FakeResponse& out) { write(c, out, false); });
    api.Handle("DELETE", R, [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto& zone = sets_[c.Param("zone")];
      // The count returned by erase tells in one step, under one lock, whether the set existed.
      if (zone.erase({c.Param("name"), c.Param("type")}) == 0) {
        out.JSON(problem(404, "Not Found", "record set"), 404);
        return;
      }
      out.Status = 204;
    });
  }

 private:
  static std::string upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values
    // other than EOF.
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  }
  static void notFound(FakeResponse& out, const std::string& what) {
    out.JSON(problem(404, "Not Found", what + " not found"), 404);
  }
  // Reads the third field of the first SOA entry by cutting off two fields: "a. b. 7 3600" becomes
  // "7 3600", then 7. Fields must be parted by single blanks. Empty data counts as serial 0.
  static int64_t serialOf(const std::vector<std::string>& rdata) {
    if (rdata.empty()) return 0;
    std::string text = rdata.front();
    for (int i = 0; i < 2; ++i) text = text.substr(text.find(' ') + 1);
    return std::stoll(text.substr(0, text.find(' ')));
  }

  bool mxPresentation() const {
    std::lock_guard lock(mu_);
    return mxPresentation_;
  }

  // Each entry must parse into at least one string, and the length limit applies to each string,
  // not to the entry as a whole. An empty list passes.
  static bool characterStrings(const std::vector<std::string>& rdata) {
    for (const auto& text : rdata) {
      auto strings = ::dns::CharacterStrings(text);
      if (!strings || strings->empty()) return false;
      for (const auto& s : *strings) {
        if (s.size() > ::dns::kMaxCharacterString) return false;
      }
    }
    return true;
  }

  // "10 mail.example." passes; "mail.example." has one field and "70000 mail.example." is out of
  // range, so both fail. One bad entry rejects the whole list.
  static bool mxData(const std::vector<std::string>& rdata) {
    for (const auto& text : rdata) {
      auto fields = ::dns::DataFields(text);
      if (fields.size() != 2) return false;
      auto priority = ::dns::DecimalInteger(fields[0]);
      if (!priority || *priority < 0 || *priority > 65535) return false;
    }
    return true;
  }

  // Wraps writeLocked with the count of overlapping writes. A refused write is counted and delayed
  // like an accepted one.
  void write(const Call& c, FakeResponse& out, bool create) {
    int delay = 0;
    {
      std::lock_guard lock(mu_);
      // Counts this write before comparing: if one is already running, inFlight_ becomes 2 and the
      // maximum rises to at least 2.
      mostInFlight_ = std::max(mostInFlight_, ++inFlight_);
      delay = writeDelay_;
    }
    // Sleeps on the copied delay with mu_ released. Holding the lock here would keep other writes
    // from being counted, and the maximum would never pass 1.
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    writeLocked(c, out, create);
    std::lock_guard lock(mu_);
    --inFlight_;
  }

  // Runs without mu_ held, because RecordSet, mxPresentation and SeedSet each take it. The checks
  // come before SeedSet, so a refused write leaves the stored set untouched.
  void writeLocked(const Call& c, FakeResponse& out, bool create) {
    auto body = c.JSON();
    std::string zone = c.Param("zone"), name = c.Param("name"), type = c.Param("type");
    auto old = RecordSet(zone, name, type);
    if (create && old) return out.JSON(problem(409, "Conflict", "record set exists"), 409);
    if (!create && !old) return notFound(out, "record set");
    Set set{body.value("ttl", int64_t{0}), body.value("rdata", std::vector<std::string>{})};
    if ((type == "TXT" || type == "SPF") && !characterStrings(set.rdata)) {
      return out.JSON(problem(400, "Bad Request", "Record content not valid"), 400);
    }
    if (type == "MX" && !mxData(set.rdata)) {
      return out.JSON(problem(400, "Bad Request", "Record content not valid"), 400);
    }
    if (type == "MX" && mxPresentation()) {
      for (auto& text : set.rdata) {
        // The mxData check above guarantees exactly two fields, so both indexes are valid. "10
        // mail.example." is stored as "10 mail.example.".
        auto fields = ::dns::DataFields(text);
        text = std::string(fields[0]) + " " + std::string(fields[1]);
      }
    }
    // The platform writes a CERT type by its number.
    if (type == "CERT") {
      for (auto& text : set.rdata) {
        for (const auto& [mnemonic, number] : {std::pair<const char*, const char*>{"PKIX ", "1 "},
                                               {"PGP ", "3 "},
                                               {"URI ", "253 "}}) {
          // Replaces the mnemonic only at the start: "PGP 0 0 abc" becomes "3 0 0 abc". The text
          // then begins with a digit, so no later pair can match it again.
          if (text.rfind(mnemonic, 0) == 0) text = number + text.substr(std::strlen(mnemonic));
        }
      }
    }
    // An equal serial is refused too: over a stored 7, 7 fails and 8 passes. With no old set there
    // is nothing to compare, so a first SOA may carry any serial.
    if (type == "SOA" && old && serialOf(set.rdata) <= serialOf(old->rdata)) {
      return out.JSON(problem(400, "Bad Request", "SOA serial number must be incremented"), 400);
    }
    SeedSet(zone, name, type, set);
    // Echoes the body as it was sent. Data rewritten above for MX or CERT shows up only in a later
    // GET.
    out.JSON(body.dump(), create ? 201 : 200);
  }

  // Guards all the fields below; mutable so that the const lookups can lock it.
  mutable std::mutex mu_;
  int writeDelay_ = 0;
  bool mxPresentation_ = false;
  int inFlight_ = 0;
  int mostInFlight_ = 0;
  std::map<std::string, nlohmann::json> zones_;
  // By zone, then by the pair of name and type. It is kept apart from zones_, so a set can be
  // present for a zone that was never seeded.
  std::map<std::string, std::map<std::pair<std::string, std::string>, Set>> sets_;
  std::map<std::string, std::vector<std::string>> authorities_;
};

}  // namespace providers::dns::testing
