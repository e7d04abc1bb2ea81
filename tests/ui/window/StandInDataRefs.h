// Every dataref the engine publishes, with its start-up value, published by the test
// instead, and writable whatever the engine would allow: so a test can put into a status
// value or a setting anything an outside plug-in could, and see what the window makes of it.
#pragma once

#include "dataref/PublishedDataRef.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

class StandInDataRefs {
public:
    StandInDataRefs();

private:
    template <typename T>
    using Published = std::vector<std::unique_ptr<PublishedDataRef<T>>>;
    std::tuple<Published<int>, Published<float>, Published<std::vector<int>>, Published<std::vector<float>>,
               Published<std::string>>
        published_;
};
