// The image and video policy resources are one frame over two kinds: each kind names its
// documents, its function names and its sort of the lists whose order does not count.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "apiclient/pkg/imaging/policies.h"
#include "sdk/schema/schema.h"

namespace providers::imaging {

struct ImagePolicyKind {
  using Input = ::imaging::PolicyInputImage;
  using Output = ::imaging::PolicyOutputImage;
  static constexpr std::string_view Create = "resourcePolicyImageCreate";
  static constexpr std::string_view Read = "resourcePolicyImageRead";
  static constexpr std::string_view Update = "resourcePolicyImageUpdate";
  static constexpr std::string_view Delete = "resourcePolicyImageDelete";
  static constexpr std::string_view Import = "resourcePolicyImageImport";
  static constexpr std::string_view Equal = "equalPolicyImage";
  static constexpr std::string_view NotOfKind = "policy is not of type image";
  static const Output* Of(const ::imaging::PolicyOutput& p) { return p.Image(); }
  // sortPolicyImageFields of one record.
  static void SortFields(Input& p);
};

struct VideoPolicyKind {
  using Input = ::imaging::PolicyInputVideo;
  using Output = ::imaging::PolicyOutputVideo;
  static constexpr std::string_view Create = "resourcePolicyVideoCreate";
  static constexpr std::string_view Read = "resourcePolicyVideoRead";
  static constexpr std::string_view Update = "resourcePolicyVideoUpdate";
  static constexpr std::string_view Delete = "resourcePolicyVideoDelete";
  static constexpr std::string_view Import = "resourcePolicyVideoImport";
  static constexpr std::string_view Equal = "equalPolicyVideo";
  static constexpr std::string_view NotOfKind = "policy is not of type video";
  static const Output* Of(const ::imaging::PolicyOutput& p) { return p.Video(); }
  // sortPolicyVideoFields of one record.
  static void SortFields(Input& p);
};

// Variables by name, byte-wise; stable, so that variables sharing a name keep their order and
// two equal policies always sort alike.
void sortPolicyVariables(std::vector<::imaging::Variable>& variables);

// Two policy texts hold the same policy of the kind: identical, or equal once decoded and
// sorted (layout, key order, the order of the sorted lists and unknown keys do not count).
template <class Kind>
bool equalPolicy(const std::string& oldText, const std::string& newText);

// The resource declaration of the kind, with its description of the production flag.
template <class Kind>
std::shared_ptr<sdk::schema::Resource> policyResource();

extern template bool equalPolicy<ImagePolicyKind>(const std::string&, const std::string&);
extern template bool equalPolicy<VideoPolicyKind>(const std::string&, const std::string&);
extern template std::shared_ptr<sdk::schema::Resource> policyResource<ImagePolicyKind>();
extern template std::shared_ptr<sdk::schema::Resource> policyResource<VideoPolicyKind>();

}  // namespace providers::imaging
