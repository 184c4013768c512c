// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

// The baseline: an empty window of the given size. A press repaints it, the least any program
// does to show that a click landed. With "ticking" it also moves a small patch down one side
// ten times a second, repainting only where the patch was and is: the floor of what an
// animated control costs.
class EmptyWindow : public QWidget
{
public:
    using QWidget::QWidget;

    void startTicking()
    {
        auto *timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this] {
            const QRect was = patch();
            m_step = (m_step + 1) % kSteps;
            update(QRegion(was) + patch());
        });
        timer->start(kTickMs);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { update(); }
    void paintEvent(QPaintEvent *) override
    {
        if (m_step >= 0)
            QPainter(this).fillRect(patch(), palette().color(QPalette::Dark));
    }

private:
    static constexpr int kTickMs = 100;
    static constexpr int kSteps = 11;
    static constexpr QSize kPatch{17, 23};

    QRect patch() const
    {
        return {QPoint(width() - kPatch.width(), m_step * kPatch.height()), kPatch};
    }

    int m_step = -1; // no patch unless ticking
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    EmptyWindow window;
    window.setObjectName(QStringLiteral("empty"));
    if (argc >= 3)
        window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    if (argc >= 4 && std::strcmp(argv[3], "ticking") == 0)
        window.startTicking();
    window.show();
    return QApplication::exec();
}
