// ui/welcome_page.h
#pragma once
#include "ui/canvas.h"

namespace tinta::ui {

// The drawing half of the welcome page: resetScale, the nine red squares,
// the title and the nine lines of introduction.  Leaves the canvas in twips,
// fore colour blue, "Arial" 12 pt bold.
void drawWelcomePage(Canvas& canvas);

}  // namespace tinta::ui
