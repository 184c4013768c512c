#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

// A working folder laid out like the game's, made the current folder for the fixture's life.
// Its pictures are flat colours, one per picture, so a test can tell which one is shown.
class GameFolder
{
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder &) = delete;
    GameFolder &operator=(const GameFolder &) = delete;

    void write(const QString &relativePath, const QByteArray &bytes);
    void remove(const QString &relativePath);
    QString path() const { return m_dir.path(); }

    // The band whose picture this is, 0 for the intact target, -1 for none of them.
    static int bandShown(const QImage &picture);

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
