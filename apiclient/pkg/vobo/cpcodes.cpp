/*
 * Checks the CP code requests and the records nested in them before use. Every Validate builds its
 * complete list of field checks first and then passes it through Filter, so one bad field does not
 * keep the later ones from being checked. The request types lean on the nested records:
 * CreateCPCodeRequest hands its body to CreateCPCode, and UpdateCPCodeRequest hands over its time
 * zone.
 */
#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

base::error GetCPCodesRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

base::error GetCPCodeRequest::Validate() const {
  return validation::Errors{
      {"CPCodeID", validation::Validate(CPCodeID, validation::Required)},
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

base::error CreateCPCode::Validate() const {
  return validation::Errors{
      {"ProductID", validation::Validate(ProductID, validation::Required)},
      {"CPCodeName", validation::Validate(CPCodeName, validation::Required)},
  }
      .Filter();
}

base::error CreateCPCodeRequest::Validate() const {
  // CPCode carries no rule of its own here; what it must hold is stated once, in
  // CreateCPCode::Validate.
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"CPCode", validation::Validate(CPCode)},
  }
      .Filter();
}

base::error CPCodeTimeZone::Validate() const {
  // TimeZoneValue is left unchecked, so the ID alone decides.
  return validation::Errors{
      {"TimeZoneID", validation::Validate(TimeZoneID, validation::Required)},
  }
      .Filter();
}

base::error CPCodeContract::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
  }
      .Filter();
}

base::error CPCodeProduct::Validate() const {
  return validation::Errors{
      {"ProductID", validation::Validate(ProductID, validation::Required)},
  }
      .Filter();
}

base::error UpdateCPCodeRequest::Validate() const {
  // OverrideTimeZone is not Required and may stay unset. Purgeable is not checked at all, so
  // unset, true and false are equally accepted.
  return validation::Errors{
      {"ID", validation::Validate(ID, validation::Required)},
      {"Name", validation::Validate(Name, validation::Required)},
      {"Contracts", validation::Validate(Contracts, validation::Required)},
      {"Products", validation::Validate(Products, validation::Required)},
      {"OverrideTimeZone", validation::Validate(OverrideTimeZone)},
  }
      .Filter();
}

}  // namespace vobo
