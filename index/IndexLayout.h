#pragma once
#include "forms/FormWindow.h"

namespace lexindex {

// A window's outer rectangle on the screen, in twips.
struct WindowRect {
    float left = 0, top = 0, width = 0, height = 0;
};
WindowRect outerRect(const forms::FormWindow &w);

// Fits the index window's contents to its size: credits picture to the bottom right, book picture to
// the right edge, the list filling the space left of the book and above the buttons, the button frame
// as wide as the list and just below it. Steps 4 and 5 take the size of the start-up index window.
// Sizes that would go negative are held at zero.
void runIndexLayout(forms::FormWindow &w, WindowRect self, WindowRect startup);

}  // namespace lexindex
