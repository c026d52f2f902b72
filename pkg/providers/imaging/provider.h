// The image and video policy sub-provider: no settings, nothing in the configure step, and an
// imaging client for every operation of its types.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "apiclient/pkg/imaging/imaging.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/schema.h"

namespace providers::imaging {

namespace api = ::imaging;

inline constexpr std::string_view SubproviderName = "imaging";
inline constexpr std::string_view SubproviderVersion = "v0.0.1";
inline constexpr std::string_view LogTag = "Imaging";
// The policy every set holds by itself; it goes only with the set.
inline constexpr std::string_view kAutoPolicyID = ".auto";

class provider;

// Receives the record while it is built: injects the client (tests, other programs).
using Option = std::function<void(provider&)>;
Option WithClient(std::shared_ptr<api::Imaging> client);

class provider final : public korvel::TableSubprovider {
 public:
  provider();
  // The injected client, else a new one over the meta's session on every call.
  std::shared_ptr<api::Imaging> Client(const korvel::OperationMeta& meta) const;
};

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

// The operation frame of the package: the "Imaging" tag, the logger in the request options.
using Operation = korvel::Operation<api::Imaging>;
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function);

// The resources.
std::shared_ptr<sdk::schema::Resource> resourceImagingPolicySet();
std::shared_ptr<sdk::schema::Resource> resourceImagingPolicyImage();
std::shared_ptr<sdk::schema::Resource> resourceImagingPolicyVideo();

}  // namespace providers::imaging
