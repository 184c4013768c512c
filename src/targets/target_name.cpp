// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_name.h"

#include <QCoreApplication>

#include <algorithm>

namespace targets {
namespace {

// The marks that embed, override or isolate a direction of text, and the direction marks: in a
// name they could show "evil" as "live".
bool turnsDirection(char32_t c)
{
    // The isolates U+2066 to U+2069 are a block apart from the embeddings and overrides at U+202A
    // to U+202E, so both ranges are needed.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

// The line and paragraph separators have categories of their own, so a check for control
// characters alone would let them through.
bool breaksLine(char32_t c)
{
    return c == 0x2028 || c == 0x2029;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("targets", text);
}

} // namespace

QString nameProblem(const QString &name)
{
    // Only emptiness and length go by the trimmed text: "ab" with a line feed after it passes
    // both, then fails the control check on the whole name.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return tr("the name is empty");
    // Counted in code points, so 200 emoji pass although they fill 400 QChars.
    const QList<uint> characters = trimmed.toUcs4();
    if (characters.size() > kLongestName)
        return tr("the name is longer than %1 characters").arg(kLongestName);
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('/') ||
            c == QLatin1Char('\\'))
            return tr("the name may not hold slashes or control characters");
    if (std::any_of(characters.begin(), characters.end(),
                    [](uint c) { return turnsDirection(c) || breaksLine(c); }))
        return tr("the name may not hold line breaks or marks that turn the direction of text");
    if (name.contains(QLatin1String("..")))
        return tr("the name may not hold \"..\"");
    return {};
}

QString shownName(const QString &name)
{
    QString shown;
    for (const uint c : name.toUcs4()) {
        if (turnsDirection(c))
            continue;
        // Becomes a space rather than nothing, so that words stay apart; simplified() then trims
        // the ends and merges runs.
        if (breaksLine(c) || QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control)
            shown += u' ';
        else
            shown += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
    return shown.simplified();
}

QString withoutShortcut(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace targets
