#pragma once
// Choosing the CSL model for a new aircraft from its type, airline and livery.
#include <optional>
#include <string>
#include <vector>

#include "CslCatalogue.h"
#include "TypeTable.h"

namespace XPMP2 {

struct ModelRequest {
    std::string icao;
    std::string airline;
    std::string livery;
};

// In this order: a model of the requested type, else of a type related to it, else of the
// default type. Within each step the best model wins: the requested airline (and livery
// before other liveries of it), then a model without airline, then the first one installed.
// None when no step finds a model.
std::optional<std::size_t> ChooseModel(const std::vector<CslModel>& models, const ModelRequest& request,
                                       const std::string& defaultIcao, const RelatedTypes& related);

}  // namespace XPMP2
