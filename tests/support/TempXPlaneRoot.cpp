/*
 * Lets TempFolder make the root first, then adds the plugins and preferences folders, parents
 * included.
 */
#include "TempXPlaneRoot.h"

namespace selvara_test {

TempXPlaneRoot::TempXPlaneRoot(std::string_view tag) : folder_(tag)
{
    std::filesystem::create_directories(pluginsFolder());
    std::filesystem::create_directories(preferencesFolder());
}

}  // namespace selvara_test
