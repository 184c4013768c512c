// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The threads Qt's image routines share their work out to: all started once, as the tool starts,
// and kept for the whole run.
namespace maker {

// Qt scales and converts a large picture in parts on its global thread pool and waits for every
// part; a pool thread that cannot start, when memory is short, leaves that wait for ever. So the
// pool's threads all start here, before a photo takes any memory, and never end: no part ever
// waits for a thread to be made. False when one could not be started; the pool is then of no use
// and the run must end at once, without the wait for the pool that the program's end makes.
// Qt's own lines of "out of memory" are left out from here on: the tool says it in its own words.
bool startImageThreads();

} // namespace maker
