/*
 * Builds the window once, in the constructor, and afterwards only shows and hides it. A
 * margin-free layout stretches one Surface over the whole window; the lines and the oval are
 * painted on that surface, while the labels, the button and the picture are its children, placed
 * from the twips figures below. Each show puts the focus on the button, and both the button and a
 * window manager's close end in hide(), so the contents are still there for the next show.
 */
#include "about_window.h"

#include "appearance.h"
#include "controls.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr char kCaption[] = "Welcome to Pugnaro 2";
constexpr char kContactAddress[] = "pugnaro@example.org";
constexpr char kBuiltInPortrait[] = ":/pictures/farewell.jpg";

// The window's layout, in twips from the top-left corner of the client area.
namespace layout {
constexpr int kClientWidth = 4680;
constexpr int kClientHeight = 4500;

constexpr twips::Box kPicture1{360, 2280, 1575, 1935};
constexpr twips::Box kCommand1{2880, 3360, 1095, 495};
constexpr twips::Box kShape1{2160, 2280, 1215, 495};
constexpr twips::Segment kLine1{120, 480, 4440, 480};
constexpr twips::Segment kLine2{2520, 2760, 2040, 2880};
const QColor kLine1Colour{0, 0, 255};
// Kept apart from kLabels because the constructor needs its label again: the contact address is
// appended there, and the trailing spaces here separate the two.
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

Form2::Form2(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFont(appearance::uiFont());

    auto *surface = new Surface(this);
    // The layout takes this minimum as the window's smallest size, which adjustSize() at the end
    // relies on.
    surface->setMinimumSize(twips::toPixels(layout::kClientWidth),
                            twips::toPixels(layout::kClientHeight));
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(surface);

    surface->addLine(layout::kLine1.pixels(), layout::kLine1Colour);
    surface->addLine(layout::kLine2.pixels(), palette().color(QPalette::WindowText));
    surface->addOval(layout::kShape1.pixels());

    // Labels first, so that the windowed controls lie above them.
    for (const twips::Caption &caption : layout::kLabels)
        newLabel(caption, surface);
    QLabel *contact = newLabel(layout::kLabel4, surface);
    contact->setText(contact->text() + QString::fromLatin1(kContactAddress));

    Command1 = place(new QPushButton(tr("Back"), surface), "Command1", layout::kCommand1);
    // Nothing connects to its clicked signal, so PictureBox reports itself as a plain graphic, not
    // a button.
    Picture1 = place(new PictureBox(surface), "Picture1", layout::kPicture1);
    Picture1->setBuiltInPicture(QString::fromLatin1(kBuiltInPortrait));
    Picture1->setAccessibleName(tr("The singer, waving goodbye"));
    Command1->setAccessibleDescription(tr("Puts this window away; the game goes on."));

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    adjustSize();
}

void Form2::Command1_Click()
{
    hide();
}

void Form2::showEvent(QShowEvent *event)
{
    // The Back button is the only control that takes the focus.
    Command1->setFocus();
    QWidget::showEvent(event);
}

void Form2::closeEvent(QCloseEvent *event)
{
    // Refuses the close itself and takes the button's way out, so the window is hidden by one path
    // only.
    event->ignore();
    Command1_Click();
}
