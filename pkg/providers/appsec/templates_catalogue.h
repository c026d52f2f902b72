// The entries of the security output-template catalogue, as constant data.
#pragma once

#include <span>
#include <string_view>

namespace providers::appsec {

struct CatalogueEntry {
  std::string_view key;
  std::string_view name;  // the template's name where it is not the key
  std::string_view type;
  std::string_view titles;  // column titles, separated by "|"
  std::string_view text;
};

// The tables, then the Terraform templates.
std::span<const CatalogueEntry> Catalogue();

}  // namespace providers::appsec
