// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The key file of a target made from a photo, which keeps the name the player gave it.
namespace targets {

// The name kept in folder's key file, a control character in it a space; empty when there is
// none, or when the file holds rubbish, is not a plain file or is too large to be one the tool
// wrote.
QString readTargetName(const QString &folder);

// Keeps name, whole, in folder's key file; false when it cannot be written, and why, when
// given, then says what the system answered.
bool writeTargetName(const QString &folder, const QString &name, QString *why = nullptr);

} // namespace targets
