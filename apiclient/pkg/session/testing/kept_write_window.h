// The default client's window for writes on kept-alive connections, set for one test and put
// back however the test ends.
#pragma once

#include <chrono>

#include "apiclient/pkg/session/http_client.h"

namespace session::testing {

class KeptWriteWindow {
 public:
  explicit KeptWriteWindow(std::chrono::milliseconds window)
      : previous_(DefaultClient().SetTestKeptWriteWindow(window)) {}
  ~KeptWriteWindow() { DefaultClient().SetTestKeptWriteWindow(previous_); }
  KeptWriteWindow(const KeptWriteWindow&) = delete;
  KeptWriteWindow& operator=(const KeptWriteWindow&) = delete;

 private:
  std::chrono::milliseconds previous_;
};

}  // namespace session::testing
