// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <ctime>
#include <optional>

// A target's folder made whole beside the old one and swapped in by renames, so that a failure at
// any step leaves the old target as it was, and a kill at any step leaves the old target or the
// new one, never a mix of both.
namespace maker {

// A staging folder untouched this long belongs to a run that was killed: a run writes its few
// files into one in well under a second.
inline constexpr int kStaleSeconds = 60;

// One target's folder, made anew in a staging folder beside it, ".pugnaro-new.NAME.XXXXXX". The
// folder's files that the tool makes are made's paths; everything else in it is the player's.
class FolderSwap
{
public:
    // The staging folder beside folder, which need not exist; none with a reason when it cannot
    // be made.
    static std::optional<FolderSwap> begin(const QString &folder, const QStringList &made,
                                           QString *error);
    FolderSwap(FolderSwap &&other) noexcept;
    FolderSwap &operator=(FolderSwap &&) = delete;
    // Removes what is left beside the folder: the new files when they were never swapped in or
    // the swap was undone, else the old target's own files. The player's files stay.
    ~FolderSwap();

    // Where the new target's files go.
    QString staging() const { return m_staging; }

    // Every file of the player's in the old folder, linked into the staging folder at its own
    // place (copied where the file system links none), so that the old folder stays untouched.
    bool keepPlayerFiles(QString *error) const;
    // The staging folder in the folder's place; an old folder goes in the staging's place.
    bool swap(QString *error);
    // The old folder back in its place, or no folder where there was none.
    bool undo(QString *error);

private:
    FolderSwap(const QString &folder, const QString &staging, const QStringList &made,
               bool replacing);
    QString m_folder;
    QString m_staging;
    QStringList m_made;
    bool m_replacing = false;
    // An old folder just swapped out looks fresh to another run's sweep, which would take it
    // for one a killed run left and clear it while this run may still put it back.
    static void freshen(const QString &swappedOut);
    QString m_swappedOut; // where the old folder went when the file system exchanges none
    std::array<timespec, 2> m_oldTimes{}; // its access and modification times
    QString m_leftover;                   // the folder the destructor clears; empty for none
};

// Clears the staging folders under targets that runs killed over kStaleSeconds ago left: an old
// target swapped out whose place is empty goes back there; otherwise the tool's own files go and
// the player's move into the target's folder, or stay where they are when they cannot.
void sweepStaleStaging(const QString &targets, const QStringList &made);

} // namespace maker
