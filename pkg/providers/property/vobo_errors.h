// The fixed errors of the property package. Callers wrap them ("%w: %s" with a detail) and
// test for them through the wrapping.
#pragma once

#include "base/errors/errors.h"

namespace providers::property {

extern const base::error ErrReadingFile;                // "reading file"
extern const base::error ErrUnmarshalingValue;          // "unmarshaling value"
extern const base::error ErrFormattingValue;            // "formatting value"
extern const base::error ErrUnknownVarType;             // "unknown 'type' value"
extern const base::error ErrGroupLookup;                // "looking up group with name"
extern const base::error ErrNoGroupsFound;              // "no groups found"
extern const base::error ErrGroupNotInContract;         // "group does not belong to contract"
extern const base::error ErrFetchingGroups;             // "fetching groups"
extern const base::error ErrGroupNotFound;              // "group not found"
extern const base::error ErrContractLookup;             // "looking up contract for provided group"
extern const base::error ErrContractIDRequired;         // "'contractId' is required for ..."
extern const base::error ErrNoContractsFound;           // "no contracts were found"
extern const base::error ErrContractNotFound;           // "contract not found"
extern const base::error ErrFetchingContracts;          // "fetching contracts"
extern const base::error ErrFetchingProduct;            // "fetching product"
extern const base::error ErrProductNotFound;            // "product not found"
extern const base::error ErrCPCodeLookup;               // "looking up CP Code by name"
extern const base::error ErrCPCodeNotFound;             // "cp code not found"
extern const base::error ErrCPCodeUpdateTimeout;        // "cp code update timeout"
extern const base::error ErrPropertyNotFound;           // "property not found"
extern const base::error ErrRulesNotFound;              // "property rules not found"
extern const base::error ErrVersionNotFound;            // "property version not found"
extern const base::error ErrNoRuleFormats;              // "no rule formats found"
extern const base::error ErrEdgeHostnameNotFound;       // "unable to find edge hostname"
extern const base::error ErrNoLatestIncludeActivation;  // "no latest activation for given include"
extern const base::error ErrPropertyInclude;            // "property include"
extern const base::error ErrActivationNotFound;         // "activation not found"

}  // namespace providers::property
