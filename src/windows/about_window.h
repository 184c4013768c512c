// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class PictureBox;
class QPushButton;

// The About window's parts carry these names, the ones the game has always given them, as their
// objectNames.
namespace aboutNames {
inline constexpr char kWindow[] = "Form2";        // AboutWindow
inline constexpr char kBackButton[] = "Command1"; // m_backButton
inline constexpr char kPortrait[] = "Picture1";   // m_portrait
} // namespace aboutNames

// The About window: a greeting from the author, put away with Back and shown again as it was.
class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

public slots:
    void onBackClicked();

protected:
    void showEvent(QShowEvent *event) override;
    // A window manager may close the window although it offers no close button: it hides.
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *m_backButton = nullptr;
    PictureBox *m_portrait = nullptr;
};
