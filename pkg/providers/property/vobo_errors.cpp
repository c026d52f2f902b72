/*
 * Defines the package's shared error objects, which callers wrap and recognise by identity, not by
 * text. Including the header is required: a const object at namespace scope is local to its file
 * unless an extern declaration comes first, and other files would fail to link. Since each object
 * is set by a function call, static initialisers in other files cannot rely on it being ready.
 */
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {

// Shared by the definitions file and the values file, so only the wrapped detail tells which one
// failed.
const base::error ErrReadingFile = base::New("reading file");
const base::error ErrUnmarshalingValue = base::New("unmarshaling value");
const base::error ErrFormattingValue = base::New("formatting value");
// convertToTypedMap appends the rejected type: "int" gives "unknown 'type' value: int".
const base::error ErrUnknownVarType = base::New("unknown 'type' value");
const base::error ErrGroupLookup = base::New("looking up group with name");
const base::error ErrNoGroupsFound = base::New("no groups found");
const base::error ErrGroupNotInContract = base::New("group does not belong to contract");
const base::error ErrFetchingGroups = base::New("fetching groups");
const base::error ErrGroupNotFound = base::New("group not found");
const base::error ErrContractLookup = base::New("looking up contract for provided group");
const base::error ErrContractIDRequired =
    base::New("'contractId' is required for non-default name");
const base::error ErrNoContractsFound = base::New("no contracts were found");
const base::error ErrContractNotFound = base::New("contract not found");
const base::error ErrFetchingContracts = base::New("fetching contracts");
const base::error ErrFetchingProduct = base::New("fetching product");
const base::error ErrProductNotFound = base::New("product not found");
const base::error ErrCPCodeLookup = base::New("looking up CP Code by name");
const base::error ErrCPCodeNotFound = base::New("cp code not found");
const base::error ErrCPCodeUpdateTimeout = base::New("cp code update timeout");
const base::error ErrPropertyNotFound = base::New("property not found");
const base::error ErrRulesNotFound = base::New("property rules not found");
const base::error ErrVersionNotFound = base::New("property version not found");
const base::error ErrNoRuleFormats = base::New("no rule formats found");
const base::error ErrEdgeHostnameNotFound = base::New("unable to find edge hostname");
const base::error ErrNoLatestIncludeActivation =
    base::New("no latest activation for given include");
const base::error ErrPropertyInclude = base::New("property include");
const base::error ErrActivationNotFound = base::New("activation not found");

}  // namespace providers::property
