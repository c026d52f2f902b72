// The one write of a record set: retried on a conflict, and on a refusal for an SOA serial that
// must move forward (after raising it), at most five times; the deletion of a record set that is
// already gone counts as done.
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/dns/record.h"

namespace providers::dns {
namespace {

// Counts the writes after the first one: a conflict that never ends makes six calls, then its
// error is returned.
constexpr int kRecordWriteRetries = 5;
// Looked for anywhere in the text of the platform's error, so its wording must match the
// platform's exactly.
constexpr std::string_view kSerialRefusal = "SOA serial number must be incremented";

korvel::Wait& conflictWait() {
  return korvel::RegisterWait("dns.record_conflict_retry", base::time::Millisecond * 100);
}
korvel::Wait& serialWait() {
  return korvel::RegisterWait("dns.record_serial_retry", base::time::Second * 5);
}

// An unknown `write` reaches no client call. Its error is no api::Error, so the loop in
// executeRecordFunction returns it without a retry.
base::error execFunc(const base::Context& ctx, const korvel::OperationMeta& meta,
                     std::string_view write, const api::RecordBody& body, const std::string& zone,
                     bool recordLock) {
  auto client = dnsClient(meta);
  if (write == "Create") return client->CreateRecord(ctx, body, zone, {recordLock});
  if (write == "Delete") return client->DeleteRecord(ctx, body, zone, {recordLock});
  if (write == "Update") return client->UpdateRecord(ctx, body, zone, {recordLock});
  return base::Errorf("Invalid operation [%s]", write);
}

// Takes the serial from the platform, not from the configuration, raises it by one and builds the
// body again from the resource data: a platform serial of 41 gives 42. The raised serial stays in
// `d` afterwards.
base::Result<api::RecordBody> bumpSoaSerial(const base::Context& ctx, sdk::schema::ResourceData* d,
                                            const korvel::OperationMeta& meta,
                                            const std::string& zone, const std::string& host,
                                            const korvel::Logger& log) {
  auto [soa, err] = dnsClient(meta)->GetRecord(ctx, zone, host, "SOA");
  if (err) return {{}, base::Errorf("error looking up SOA record for %s: %w", host, err)};
  auto parsed = api::ParseRData("SOA", soa.Target);
  auto serial = parsed.find("serial");
  // The type is tested first because std::get throws on another alternative.
  if (serial == parsed.end() || !std::holds_alternative<int64_t>(serial->second)) {
    return {{}, base::Errorf("%w: serial", tf::ErrValueType)};
  }
  if (auto serr = d->Set("serial", sdk::schema::Any(std::get<int64_t>(serial->second) + 1))) {
    return {{}, korvel::SetFailed(serr)};
  }
  return bindRecord(ctx, meta, d, log);
}

}  // namespace

// `label` names the operation and decides which refusals are handled; `write` picks the client
// call. They can differ: a create that finds the record set sends "Update" under the label
// "CREATE".
base::error executeRecordFunction(const base::Context& ctx, const korvel::OperationMeta& meta,
                                  std::string_view label, sdk::schema::ResourceData* d,
                                  std::string_view write, const api::RecordBody& body,
                                  const std::string& zone, const std::string& host,
                                  const std::string& recordType, const korvel::Logger& log,
                                  bool recordLock) {
  log.Debugf("executeRecordFunction - zone: %s, host: %s, recordtype: %s", zone, host, recordType);
  base::error err = execFunc(ctx, meta, write, body, zone, recordLock);
  // Both kinds of retry draw on one budget: two conflicts and three serial refusals use it up.
  for (int retries = kRecordWriteRetries;; --retries) {
    if (!err) return nullptr;
    // Only the record itself counts, not an error that wraps one.
    auto record = std::dynamic_pointer_cast<const api::Error>(err);
    if (!record || record->StatusCode < 400) {
      log.Errorf("executeRecordFunction - %s Record failed for record [%s] [%s] [%s] ", label, zone,
                 host, recordType);
      return err;
    }
    // Tested before the serial text, so a 409 is always retried as a conflict.
    if (record->StatusCode == 409) {
      if (retries == 0) return err;
      log.Debug("executeRecordFunction - Concurrency Conflict");
      // When the context ends during the pause, the caller gets the platform's error, not that of
      // the context.
      if (auto serr = base::SleepContext(ctx, conflictWait().Cycle())) return err;
      err = execFunc(ctx, meta, write, body, zone, recordLock);
      continue;
    }
    if ((label == "CREATE" || label == "UPDATE") &&
        record->Text().find(kSerialRefusal) != std::string::npos) {
      if (retries == 0) return err;
      log.Debug("executeRecordFunction - SOA Serial Number needs incrementing");
      if (auto serr = base::SleepContext(ctx, serialWait().Cycle())) return err;
      auto [raised, berr] = bumpSoaSerial(ctx, d, meta, zone, host, log);
      // A failed lookup or bind ends the retries at once and replaces the platform's refusal.
      if (berr) return berr;
      err = execFunc(ctx, meta, write, raised, zone, recordLock);
      continue;
    }
    // The label keeps this to deletes; a 404 on a create or update is returned as an error.
    if (label == "DELETE" && record->StatusCode == 404) {
      d->SetId("");
      log.Debugf("executeRecordFunction - %s [WARNING] %s", label, "Record not found");
      return nullptr;
    }
    log.Debugf("executeRecordFunction - %s [ERROR] %s", label, record->Text());
    return err;
  }
}

}  // namespace providers::dns
