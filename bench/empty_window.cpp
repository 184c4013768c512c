#include <QApplication>
#include <QWidget>

#include <cstdlib>

// The baseline: an empty window of the given size. A press repaints it, the least any program
// does to show that a click landed.
class EmptyWindow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *) override { update(); }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    EmptyWindow window;
    window.setObjectName(QStringLiteral("empty"));
    if (argc == 3)
        window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    window.show();
    return QApplication::exec();
}
