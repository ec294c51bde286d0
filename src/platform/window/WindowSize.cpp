// The window's size as the command line gives it, the same for every backend.
#include <string>

#include "platform/window/Window.h"

bool Window::ParseSize(const std::string& text, int& width, int& height) {
    // By hand: sscanf's %d overflows silently (4294967836 became 540).
    const auto side = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return out >= kMinSide && out <= kMaxSide;
    };
    const size_t x = text.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string::npos || !side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}
