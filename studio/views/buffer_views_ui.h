#pragma once

#include "studio/views/buffer_views.h"

// The buffer views in the studio's overlay, drawn between the platform's
// overlay frame calls like the rest of it.

// The inspector's section on the views (drawn inside its window): the list
// to choose from, the view's name and size, the value under the pointer,
// the depth legend, and what the stored image is and how many pixels differ
// from it. Returns the view chosen in the list, or -1.
int drawViewInspectorSection(const ViewFacts& panel);

// Without the inspector: the same facts in a small window at the top left,
// whenever the window shows anything but the picture as it is.
void drawViewPanel(const ViewFacts& panel);
