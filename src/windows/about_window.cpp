// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_window.h"

#include "appearance.h"
#include "focus_marked.h"
#include "game_files.h"
#include "picture_box.h"
#include "placement.h"
#include "surface.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr char kWelcome[] = "Welcome to Pugnaro 2";

// The window's layout, in twips from the top-left corner of the client area.
namespace layout {
// In pixels the client area is 4680 / 15 = 312 wide and 4500 / 15 = 300 high.
constexpr int kClientWidth = 4680;
constexpr int kClientHeight = 4500;

constexpr twips::Box kPortrait{360, 2280, 1575, 1935};
constexpr twips::Box kBackButton{2880, 3360, 1095, 495};
constexpr twips::Box kShape1{2160, 2280, 1215, 495};
constexpr twips::Segment kLine1{120, 480, 4440, 480};
// Runs in pixels from (168, 184), on the lower edge of the oval, to (136, 192), just right of the
// portrait. With "See ya!" inside the oval it makes a speech bubble.
constexpr twips::Segment kLine2{2520, 2760, 2040, 2880};
const QColor kLine1Colour{0, 0, 255};
// Kept out of kLabels because the constructor appends the contact to its text; the trailing spaces
// separate the two.
constexpr twips::Caption kLabel4{"Label4", "Send your comments to:   ", {240, 1680, 4215, 495}};

constexpr std::array<twips::Caption, 4> kLabels{{
    {"Label5", "See ya!", {2280, 2400, 975, 255}},
    {"Label3", "Feel free to punch his face! ", {240, 1320, 4215, 255}},
    {"Label2",
     "This program has been written mainly to express all my affection to Zalto Hadrox,  my "
     "favourite singer.  ;-)",
     {240, 600, 4095, 615}},
    {"Label1", "Hi Guys, and welcome to Pugnaro V.2.0!", {360, 120, 4095, 255}},
}};
} // namespace layout

} // namespace

AboutWindow::AboutWindow(QWidget *parent)
    : QWidget(parent, appearance::kWindowFrame)
{
    setObjectName(QString::fromLatin1(aboutNames::kWindow));
    setWindowTitle(QString::fromLatin1(kWelcome));
    setFont(appearance::uiFont());

    auto *surface = new Surface(this);
    surface->setMinimumSize(twips::toPixels(layout::kClientWidth),
                            twips::toPixels(layout::kClientHeight));
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSizeConstraint(QLayout::SetFixedSize); // the layout is fixed, so is the window
    frame->addWidget(surface);

    surface->addLine(layout::kLine1.pixels(), layout::kLine1Colour);
    surface->addLine(layout::kLine2.pixels(), palette().color(QPalette::WindowText));
    surface->addOval(layout::kShape1.pixels());

    // Labels first, so that the windowed controls lie above them.
    for (const twips::Caption &caption : layout::kLabels)
        newLabel(caption, surface);
    QLabel *contact = newLabel(layout::kLabel4, surface);
    contact->setText(contact->text() + QStringLiteral(PUGNARO_CONTACT));

    m_backButton = place(new FocusMarked<QPushButton>(tr("Back"), surface), aboutNames::kBackButton,
                         layout::kBackButton);
    m_portrait = place(new PictureBox(surface), aboutNames::kPortrait, layout::kPortrait);
    m_portrait->setBuiltInPicture(QString::fromLatin1(files::kBuiltInFarewell));
    m_portrait->setAccessibleName(tr("The singer, waving goodbye"));
    m_backButton->setAccessibleDescription(tr("Puts this window away; the game goes on."));

    connect(m_backButton, &QPushButton::clicked, this, &AboutWindow::onBackClicked);
    adjustSize();
}

void AboutWindow::onBackClicked()
{
    hide();
}

// Runs at every show, so the focus is back on the button each time the window returns.
void AboutWindow::showEvent(QShowEvent *event)
{
    // The Back button is the only control that takes the focus.
    m_backButton->setFocus();
    appearance::stateFrame(this);
    QWidget::showEvent(event);
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    onBackClicked();
}

#include "moc_about_window.cpp"
