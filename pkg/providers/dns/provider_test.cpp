#include "pkg/providers/dns/provider.h"
#include <gtest/gtest.h>
TEST(DNSProvider, Builds) {}
