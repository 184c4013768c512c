#pragma once

#include <QWidget>

class PictureBox;
class QPushButton;

// The About window: a greeting from the author, put away with Back and shown again as it was.
class Form2 : public QWidget
{
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);

public slots:
    void Command1_Click();

protected:
    void showEvent(QShowEvent *event) override;
    // A window manager may close the window although it offers no close button: it hides.
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *Command1 = nullptr;
    PictureBox *Picture1 = nullptr;
};
