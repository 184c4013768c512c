// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tool as started from a desktop: a file dialog for the photo, a dialog for the name and a
// preview of the six pictures before anything is written. Returns the exit status.
int runDialogs();
