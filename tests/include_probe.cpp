// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled, never built, by the layering tests: one header, named by HEADER, with one library's
// include path.
#include HEADER
