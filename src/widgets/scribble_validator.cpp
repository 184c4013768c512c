// SPDX-License-Identifier: GPL-3.0-or-later
// The validator is all in its header; its meta-object code compiles here, with the library's
// other sources.
#include "scribble_validator.h"

#include "moc_scribble_validator.cpp"
