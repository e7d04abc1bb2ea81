#include "SystemDesktop.h"

#include <stdexcept>

namespace xpsim {

SystemDesktop::SystemDesktop(Simulator& sim) : sim_(sim) {}
SystemDesktop::~SystemDesktop() = default;

void SystemDesktop::beforeFrame() {}
void SystemDesktop::afterCallbacks() {}

void SystemDesktop::setClipboard(const std::string&) {
    throw std::invalid_argument("clipboard: this xpsim has no system clipboard (the Windows one has, with a display)");
}

}  // namespace xpsim
