// The instruction pages: the five full-screen pictures of "gfx/howto.dat",
// each shown until the player presses Enter.
#pragma once

// Shows the pages in order and returns once the last one has been confirmed
// and Enter released. Each page waits for Enter to be up first, so a press
// still held from the menu never skips page 0 and holding Enter shows one
// page only. Escape does nothing here. The page of the play keys shows the
// keys a player bound and lights each fret and the strum while it is held.
void how_to();
