// tessera's entry: start-up, the main menu with its colour cycle, the preparations for the
// tools, the drive change and the exit.
#pragma once

#include <cstdint>
#include <vector>

struct MenuState {
  int16_t MenuItem = 1;
  std::vector<uint8_t> HighlightButton; // 21x21 block, 16-bit words 0..226
  std::vector<uint8_t> PlainButton;
};
extern MenuState Menu;

void tessera_main(); // the whole program run
void read_key_cycling();
// Menu choice 1: DescriptionPath's lines into ColourDescriptions (missing lines become empty),
// and UserShift from HomeDir\rgb.usr (2, 1, -1 when it is missing or 8 bytes or shorter).
void read_descriptions();
void read_user_shift();
