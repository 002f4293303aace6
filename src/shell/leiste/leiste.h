#pragma once
// Puts the bar view into a Quick window.

#include <QQuickView>

#include "shell/leiste/modell.h"

namespace pelkon::leiste {

// Loads the bar into `fenster` bound to `modell`; the window then takes the view's size. False (with
// the reasons on standard error) when the view cannot be built.
bool lade(QQuickView& fenster, LeisteModell& modell);

}  // namespace pelkon::leiste
