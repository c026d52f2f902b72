// Log fields of the vobo calls the property helpers make: the identifiers of the property,
// version, contract and group a request or response concerns, under fixed keys. Bodies (rule
// trees) are never logged.
//
//   logger.WithFields(logFields(req, err)->Fields()).Debug("...");
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/errors/errors.h"
#include "base/log/log.h"

namespace providers::property {

// A value that yields a set of log fields; every call of Fields builds a new map.
class LogFielder {
 public:
  virtual ~LogFielder() = default;
  virtual base::log::Fields Fields() const = 0;
};
using LogFieldSource = std::shared_ptr<const LogFielder>;

// A plain map of fields as a field source.
class fieldsMap final : public LogFielder {
 public:
  explicit fieldsMap(base::log::Fields fields) : fields_(std::move(fields)) {}
  base::log::Fields Fields() const override { return fields_; }

 private:
  base::log::Fields fields_;
};

// Several sources as one: their fields copied in order, a later source winning a shared key.
class mergeLogFields final : public LogFielder {
 public:
  explicit mergeLogFields(std::vector<LogFieldSource> sources) : sources_(std::move(sources)) {}
  base::log::Fields Fields() const override;

 private:
  std::vector<LogFieldSource> sources_;
};

// One field record per vobo record that is logged (a text answer logs as the record answer it
// derives from). A record given by reference is read in place (a rule tree is never copied to
// log it), so it must outlive the source; one handed over as a temporary is moved in and kept.
#define PROPERTY_LOG_FIELD_RECORD(NAME, RECORD)                            \
  class NAME final : public LogFielder {                                   \
   public:                                                                 \
    explicit NAME(const vobo::RECORD& record) : record_(&record) {}        \
    explicit NAME(vobo::RECORD&& record)                                   \
        : owned_(std::make_shared<const vobo::RECORD>(std::move(record))), \
          record_(owned_.get()) {}                                         \
    base::log::Fields Fields() const override;                             \
                                                                           \
   private:                                                                \
    std::shared_ptr<const vobo::RECORD> owned_;                            \
    const vobo::RECORD* record_;                                           \
  };                                                                       \
  inline LogFieldSource toLogFielder(const vobo::RECORD& record) {         \
    return std::make_shared<const NAME>(record);                           \
  }                                                                        \
  inline LogFieldSource toLogFielder(vobo::RECORD&& record) {              \
    return std::make_shared<const NAME>(std::move(record));                \
  }

PROPERTY_LOG_FIELD_RECORD(createPropertyReqFields, CreatePropertyRequest)
PROPERTY_LOG_FIELD_RECORD(createPropertyResFields, CreatePropertyResponse)
PROPERTY_LOG_FIELD_RECORD(getPropertyReqFields, GetPropertyRequest)
PROPERTY_LOG_FIELD_RECORD(getPropertyResFields, GetPropertyResponse)
PROPERTY_LOG_FIELD_RECORD(removePropertyReqFields, RemovePropertyRequest)
PROPERTY_LOG_FIELD_RECORD(createPropertyVersionReqFields, CreatePropertyVersionRequest)
PROPERTY_LOG_FIELD_RECORD(createPropertyVersionResFields, CreatePropertyVersionResponse)
PROPERTY_LOG_FIELD_RECORD(getPropertyVersionReqFields, GetPropertyVersionRequest)
PROPERTY_LOG_FIELD_RECORD(getPropertyVersionsReqFields, GetPropertyVersionsRequest)
PROPERTY_LOG_FIELD_RECORD(getPropertyVersionResFields, GetPropertyVersionsResponse)
PROPERTY_LOG_FIELD_RECORD(getRuleTreeReqFields, GetRuleTreeRequest)
PROPERTY_LOG_FIELD_RECORD(getRuleTreeResFields, GetRuleTreeResponse)
PROPERTY_LOG_FIELD_RECORD(updateRulesReqFields, UpdateRulesRequest)
PROPERTY_LOG_FIELD_RECORD(updateRulesResFields, UpdateRulesResponse)
PROPERTY_LOG_FIELD_RECORD(getPropertyVersionHostnamesReqFields, GetPropertyVersionHostnamesRequest)
PROPERTY_LOG_FIELD_RECORD(getPropertyVersionHostnamesResFields, GetPropertyVersionHostnamesResponse)
PROPERTY_LOG_FIELD_RECORD(updatePropertyVersionHostnamesReqFields,
                          UpdatePropertyVersionHostnamesRequest)
PROPERTY_LOG_FIELD_RECORD(updatePropertyVersionHostnamesResFields,
                          UpdatePropertyVersionHostnamesResponse)

#undef PROPERTY_LOG_FIELD_RECORD

// A field source as it is.
inline LogFieldSource toLogFielder(LogFieldSource source) {
  return source;
}
// A plain map of fields.
inline LogFieldSource toLogFielder(const base::log::Fields& fields) {
  return std::make_shared<const fieldsMap>(fields);
}
// An error: its text under "error".
LogFieldSource toLogFielder(const base::error& err);
// Any other type has no overload: passing one does not compile.

// No value: no fields; one value: its field source; several: their sources merged in order.
template <class... Values>
LogFieldSource logFields(Values&&... values) {
  if constexpr (sizeof...(Values) == 0) {
    return std::make_shared<const fieldsMap>(base::log::Fields{});
  } else if constexpr (sizeof...(Values) == 1) {
    return toLogFielder(std::forward<Values>(values)...);
  } else {
    return std::make_shared<const mergeLogFields>(
        std::vector<LogFieldSource>{toLogFielder(std::forward<Values>(values))...});
  }
}

}  // namespace providers::property
