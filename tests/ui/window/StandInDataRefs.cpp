/*
 * Construction publishes each row of PublishedRows(), letting the type of its initial value choose
 * the vector that keeps the dataref alive for the object's lifetime.
 */
#include "StandInDataRefs.h"

#include "DataRefTable.h"

#include <type_traits>
#include <variant>

StandInDataRefs::StandInDataRefs()
{
    for (const PublishedRow& row : PublishedRows()) {
        std::visit(
            [&](const auto& initial) {
                using T = std::decay_t<decltype(initial)>;
                std::get<Published<T>>(published_).push_back(std::make_unique<PublishedDataRef<T>>(row.name, initial));
            },
            row.initial);
    }
}
