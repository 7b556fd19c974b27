// The menus: main menu, options and song list, with the bonus and picture
// screens. Returns when the player quits.
#pragma once

void menu();
