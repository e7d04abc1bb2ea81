#pragma once
// What the desktop helpers' common tests need to know of the platform bodies linked into
// their test program: the names of the programs they start.
#include <string>
#include <vector>

namespace selvara_test {

struct DesktopBodies {
    std::string opener;                 // gets the URL as its one argument
    std::vector<std::string> pickers;   // a folder or file pick asks these, first to last
    std::vector<std::string> clipboards;  // a copy tries these, first to last
};

// Defined by each test program, for the bodies it links.
const DesktopBodies& Bodies();

}  // namespace selvara_test
