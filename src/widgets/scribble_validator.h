// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValidator>

// Lets a player type anything into a field, yet never takes it as finished input: a typed text
// then never ends an edit, so a combo box never picks a list entry that merely matches it.
class ScribbleValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &, int &) const override { return Intermediate; }
};
