// SPDX-License-Identifier: GPL-3.0-or-later
// What a box over the picture would hide: the curves and the texts of the diagrams as they are
// drawn, as a cost map for placing read-out boxes and legends off them.
#pragma once

#include <vector>

#include "app/picture/box_placement.h"
#include "app/picture/shown_picture.h"

// Cost per pixel of a curve (with the support points' circles) and of a title or label.
inline constexpr int curve_cost = 2;
inline constexpr int text_cost = 1;

// The cells of the texts the diagrams write (titles, labels, axis letters) for the picture
// shown, each grown by a pixel so that it holds all of the text's ink.
std::vector<PlainRect> Diagram_text_cells(const ShownPicture& shown);

// The curves and texts of the picture shown, over area (client pixels).
CoverMap Diagram_cover(const ShownPicture& shown, const PlainRect& area);
