/*
 * Derives a logger carrying the given fields from the process-wide host logger.
 */
#include "pkg/korvel/log.h"

namespace korvel {

Logger Log(const base::log::Fields& fields) {
  return base::log::Host().WithFields(fields);
}

}  // namespace korvel
