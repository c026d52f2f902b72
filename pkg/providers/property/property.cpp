// The package's start-up: the sub-provider joins the frame's list when the program starts.
// The binary links this library whole, since nothing else refers to this object.
#include "pkg/providers/property/provider.h"
#include "pkg/providers/registry/registry.h"

namespace providers::property {
namespace {

const registry::Registrar registrar(Subprovider());

}  // namespace
}  // namespace providers::property
