#pragma once
// Binding a program to its part values and its set of windows. The part values are looked up once, by
// the caller (partValues()), and handed down.
#include "PartValues.h"
#include "forms/FormRegistry.h"

namespace lexindex {

// The handlers of every window of a part: the index window's, or the worksheet window's with the
// options its definition gives.
forms::ControllerFactory controllerFactory(const PartValues &values, const forms::FormRegistry &registry);

// Registers the set of a part (its worksheet windows and its index window) with their handlers.
QStringList registerPart(const PartValues &values, forms::FormRegistry &registry);

// The start of a part's program: its name, version, organisation and icon given to Qt, its set
// registered, its index window shown. `problems` receives the definition files that name no window.
forms::FormWindow *startProgram(const PartValues &values, forms::FormRegistry &registry, QStringList *problems);

// Creates, loads and shows the start-up index window of a part.
forms::FormWindow *startIndexWindow(const PartValues &values, forms::FormRegistry &registry);

}  // namespace lexindex
