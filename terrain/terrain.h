// Terrain conversions: hole pictures to hole terrain files (menu item 5) and the land plot
// picture to the land plot file (menu item 4).
#pragma once

#include <string>

void convert_holes();
void convert_land_plot();
