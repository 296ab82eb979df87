// Two small controls the option windows of trees, fans, diagrams and skins
// share: a paint box that draws through a function the window gives, and a
// clickable colour swatch.
#pragma once

#include <QColor>
#include <QFrame>
#include <QWidget>

#include <functional>

class QPainter;

// A paint box: the window's function paints the whole box on every repaint.
class TPolePodgladu : public QWidget {
public:
    explicit TPolePodgladu(QWidget* rodzic = nullptr);
    std::function<void(QPainter& p, const QRect& prostokat)> Rysuj;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A lowered panel that shows one colour and tells the window when it is
// clicked; it keeps its index as the tag.
class TProbkaBarwy : public QFrame {
public:
    TProbkaBarwy(int tag, QWidget* rodzic = nullptr);
    int Tag;
    std::function<void(TProbkaBarwy* probka)> Klik;
    void UstawBarwe(const QColor& barwa);
    QColor Barwa() const { return barwa_; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QColor barwa_ = Qt::white;
};
