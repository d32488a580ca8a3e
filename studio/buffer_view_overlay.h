#pragma once

#include "studio/buffer_views.h"

// The buffer views in the studio's overlay, drawn between the platform's
// overlay frame calls like the rest of it.

// The list of views, added to the inspector window (call after
// drawInspector). Returns the view chosen there, or -1.
int drawViewChooser(const ViewPanel& panel);

// A panel at the top of the window: the view's name and size, the value
// under the pointer, the depth legend, and what the stored image is and how
// many pixels differ from it. Shown with the inspector, and without it
// whenever the window shows anything but the picture as it is.
void drawViewPanel(const ViewPanel& panel, bool inspectorOn);
