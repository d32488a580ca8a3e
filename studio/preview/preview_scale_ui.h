#pragma once

#include <string>

// The preview's line in the overlay, at the top of the window between the
// inspector and the messages: which scale the picture plays at.
void drawPreviewLabel(const std::string& text);
