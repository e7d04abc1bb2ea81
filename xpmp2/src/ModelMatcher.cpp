/*
 * Runs the same scored search up to three times, each with another filter on the type, and stops
 * at the first that finds a model. Type therefore outweighs airline and livery: an exact-type
 * model scoring 0 is taken before a related one scoring 4.
 */
#include "ModelMatcher.h"

#include <functional>

namespace XPMP2 {

namespace {

int LiveryScore(const CslModel& model, const ModelRequest& request)
{
    if (!request.airline.empty() && model.airline == request.airline)
        return !request.livery.empty() && model.livery == request.livery ? 4 : 3;
    return model.airline.empty() ? 1 : 0;
}

std::optional<std::size_t> Best(const std::vector<CslModel>& models, const ModelRequest& request,
                                const std::function<bool(const CslModel&)>& eligible)
{
    std::optional<std::size_t> best;
    int bestScore = -1;
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (!eligible(models[i]))
            continue;
        // Only a higher score replaces the best, so scores 1, 3, 3 choose index 1. Starting from
        // -1 lets a model of another airline, scoring 0, still be chosen.
        if (const int score = LiveryScore(models[i], request); score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

std::optional<std::size_t> ChooseModel(const std::vector<CslModel>& models, const ModelRequest& request,
                                       const std::string& defaultIcao, const RelatedTypes& related)
{
    if (auto exact = Best(models, request, [&](const CslModel& m) { return m.icao == request.icao; }))
        return exact;
    // Without this test, two types that belong to no group would compare equal as nullopt.
    if (const auto group = related.groupOf(request.icao)) {
        const auto inGroup = [&](const CslModel& m) { return related.groupOf(m.icao) == group; };
        if (auto relative = Best(models, request, inGroup))
            return relative;
    }
    return Best(models, request, [&](const CslModel& m) { return m.icao == defaultIcao; });
}

}  // namespace XPMP2
