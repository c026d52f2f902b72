// Execution reports of a quorvan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace quorvans {

// Start and End are date-times ending in "Z"; an empty End and absent filters are not sent.
struct GetSummaryReportRequest {
  std::string Start;
  std::string End;
  std::string Quorvan;
  // An unset filter and one that holds an empty text are different states, so test it with
  // has_value() and not by comparing it with "".
  std::optional<std::string> Status;
  std::optional<std::string> EventHandler;

  base::error Validate() const;
};

// Report 1 is the summary: ReportID is 2 or more.
struct GetReportRequest {
  // The default 0 lies below the lowest allowed value, 2, so a caller has to set this field: 0 and
  // 1 are both out of range here.
  int64_t ReportID = 0;
  std::string Start;
  std::string End;
  std::string Quorvan;
  std::optional<std::string> Status;
  std::optional<std::string> EventHandler;

  base::error Validate() const;
};

// The figures are plain doubles that start at 0, so three zeros do not show whether anything was
// measured. Holders that need to tell the two apart wrap this type in std::optional.
struct Summary {
  double Avg = 0;
  double Min = 0;
  double Max = 0;
};
KORVEL_JSON_RECORD(Summary, (Avg, "avg"), (Min, "min"), (Max, "max"))

struct Total {
  // C++ lets a data member share its class's name only while the class declares no constructor;
  // adding one to this struct would stop it compiling.
  int64_t Total = 0;
};
KORVEL_JSON_RECORD(Total, (Total, "total"))

struct DataSummary {
  // The six figures are optional one by one: check each before dereferencing it, because the
  // presence of one says nothing about the others.
  std::optional<Summary> Memory;
  std::optional<quorvans::Total> Successes;
  std::optional<Summary> InitDuration;
  std::optional<Summary> ExecDuration;
  std::optional<quorvans::Total> Errors;
  std::optional<quorvans::Total> Invocations;
};
KORVEL_JSON_RECORD(DataSummary, (Memory, "memory"), (Successes, "successes"),
                   (InitDuration, "initDuration"), (ExecDuration, "execDuration"),
                   (Errors, "errors"), (Invocations, "invocations"))

struct GetSummaryReportResponse {
  int64_t ReportID = 0;
  std::string Name;
  std::string Description;
  std::string Start;
  std::string End;
  DataSummary Data;
  // Three states: unset, false and true. A bare if (resp.Unavailable) tests only that a value is
  // held and so passes for a held false; value_or(false) gives the plain two-state flag that
  // ReportResponse has.
  std::optional<bool> Unavailable;
};
KORVEL_JSON_RECORD(GetSummaryReportResponse, (ReportID, "reportId"), (Name, "name"),
                   (Description, "description"), (Start, "start"), (End, "end"), (Data, "data"),
                   (Unavailable, "unavailable"))

struct OnRequestAndResponse {
  std::optional<std::string> Status;
  std::string StartDateTime;
  std::string QuorvanVersion;
  std::optional<Summary> ExecDuration;
  int64_t Invocations = 0;
  std::optional<Summary> Memory;
};
KORVEL_JSON_RECORD(OnRequestAndResponse, (Status, "status"), (StartDateTime, "startDateTime"),
                   (QuorvanVersion, "quorvanVersion"), (ExecDuration, "execDuration"),
                   (Invocations, "invocations"), (Memory, "memory"))

using OnClientRequest = std::vector<OnRequestAndResponse>;
using OnOriginRequest = std::vector<OnRequestAndResponse>;
using OnOriginResponse = std::vector<OnRequestAndResponse>;
using OnClientResponse = std::vector<OnRequestAndResponse>;
using ResponseProvider = std::vector<OnRequestAndResponse>;

struct InitObject {
  std::string StartDateTime;
  std::string QuorvanVersion;
  // Held by value, unlike ExecDuration in OnRequestAndResponse, so it can be read without a check,
  // but an entry that was never filled reads as 0, 0, 0.
  Summary InitDuration;
  int64_t Invocations = 0;
};
KORVEL_JSON_RECORD(InitObject, (StartDateTime, "startDateTime"), (QuorvanVersion, "quorvanVersion"),
                   (InitDuration, "initDuration"), (Invocations, "invocations"))

using Init = std::vector<InitObject>;

struct Data {
  // The quorvans:: prefix is needed because each member takes the name of its own type inside this
  // struct. The first five aliases stand for one and the same vector type, so the compiler does
  // not notice one handler's list being assigned to another. An unset list also differs from one
  // that is set but empty.
  std::optional<quorvans::OnClientRequest> OnClientRequest;
  std::optional<quorvans::OnOriginRequest> OnOriginRequest;
  std::optional<quorvans::OnOriginResponse> OnOriginResponse;
  std::optional<quorvans::OnClientResponse> OnClientResponse;
  std::optional<quorvans::ResponseProvider> ResponseProvider;
  std::optional<quorvans::Init> Init;
};
KORVEL_JSON_RECORD(Data, (OnClientRequest, "onClientRequest"), (OnOriginRequest, "onOriginRequest"),
                   (OnOriginResponse, "onOriginResponse"), (OnClientResponse, "onClientResponse"),
                   (ResponseProvider, "responseProvider"), (Init, "init"))

struct ReportData {
  int64_t QuorvanID = 0;
  quorvans::Data Data;
};
KORVEL_JSON_RECORD(ReportData, (QuorvanID, "quorvanId"), (Data, "data"))

struct GetReportResponse {
  int64_t ReportID = 0;
  std::string Name;
  std::string Description;
  std::string Start;
  std::string End;
  // One entry pairs a quorvan's id with its lists. The vector is not keyed by that id, so finding
  // one quorvan means scanning the entries.
  std::vector<ReportData> Data;
};
KORVEL_JSON_RECORD(GetReportResponse, (ReportID, "reportId"), (Name, "name"),
                   (Description, "description"), (Start, "start"), (End, "end"), (Data, "data"))

struct ReportResponse {
  int64_t ReportID = 0;
  std::string Name;
  std::string Description;
  bool Unavailable = false;
};
KORVEL_JSON_RECORD(ReportResponse, (ReportID, "reportId"), (Name, "name"),
                   (Description, "description"), (Unavailable, "unavailable"))

struct ListReportsResponse {
  std::vector<ReportResponse> Reports;
};
KORVEL_JSON_RECORD(ListReportsResponse, (Reports, "reports"))

}  // namespace quorvans
