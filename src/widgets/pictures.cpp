/*
 * Draws the program's pictures with QPainter at whatever size is asked for, and animates a small
 * copy or delete picture. medalPicture scales every shape from the side length, and programIcon
 * draws it anew for each entry of programIconSizes. MovingPicture keeps a frame counter that
 * start, step and stop advance or reset, and paintEvent turns that frame into the position of a
 * flying sheet.
 */
#include "widgets/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace orvanta {

QPixmap medalPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // Ribbon
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x4e, 0x9c));
    QPolygonF left({{s * 0.28, 0}, {s * 0.46, 0}, {s * 0.58, s * 0.45}, {s * 0.42, s * 0.50}});
    QPolygonF right({{s * 0.54, 0}, {s * 0.72, 0}, {s * 0.58, s * 0.50}, {s * 0.42, s * 0.45}});
    p.drawPolygon(left);
    p.setBrush(QColor(0xc0, 0x1f, 0x2f));
    p.drawPolygon(right);
    // Medal
    const QPointF c(s * 0.5, s * 0.64);
    const qreal r = s * 0.33;
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.4);
    g.setColorAt(0, QColor(0xff, 0xf1, 0x9a));
    g.setColorAt(0.6, QColor(0xe0, 0xb0, 0x2a));
    g.setColorAt(1, QColor(0x9a, 0x6b, 0x0c));
    p.setBrush(g);
    // The rim's width grows with the size but never drops below one pixel: 16 pixels gives 1, and
    // 128 gives about 2.1.
    p.setPen(QPen(QColor(0x7a, 0x52, 0x08), qMax(1.0, s / 60)));
    p.drawEllipse(c, r, r);
    // Star
    QPainterPath star;
    // Ten points 36 degrees apart, starting at the top, alternate between radius 0.62r and 0.26r
    // to form a five-pointed star. At size 64, r is 21.12, so the tips lie about 13.1 pixels from
    // the centre.
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rr = (i % 2 == 0) ? r * 0.62 : r * 0.26;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setBrush(QColor(0xff, 0xfb, 0xe6));
    p.setPen(QPen(QColor(0x9a, 0x6b, 0x0c), qMax(1.0, s / 90)));
    p.drawPath(star);
    return pm;
}

const QList<int>& programIconSizes()
{
    static const QList<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QIcon programIcon()
{
    QIcon icon;
    for (const int size : programIconSizes())
        icon.addPixmap(medalPicture(size));
    return icon;
}

QPixmap bannerPicture(int width, int height)
{
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Eight equal tiles with 2 pixels of margin on each side, labelled 5 to 40, each 6 percent
    // lighter than the one before. A width of 272 gives 34-pixel steps and 30-pixel tiles.
    const int n = 8;
    const qreal step = qreal(width) / n;
    for (int i = 0; i < n; ++i) {
        const QRectF box(i * step + 2, height * 0.15, step - 4, height * 0.7);
        p.setPen(QPen(QColor(0x7a, 0x52, 0x08), 1));
        p.setBrush(QColor(0xe0, 0xb0, 0x2a).lighter(100 + i * 6));
        p.drawRoundedRect(box, 4, 4);
        p.setPen(QColor(0x30, 0x20, 0x00));
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(int(height * 0.28));
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, QString::number((i + 1) * 5));
    }
    return pm;
}

MovingPicture::MovingPicture(Kind kind, int stopFrame, QWidget* parent)
    : QWidget(parent), kind_(kind), stopFrame_(stopFrame)
{
    // A 50 ms interval gives about 20 frames a second.
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &MovingPicture::step);
}

QSize MovingPicture::sizeHint() const
{
    return kind_ == Kind::FileCopy ? QSize(272, 60) : QSize(272, 60);
}

void MovingPicture::start()
{
    active_ = true;
    frame_ = 0;
    timer_.start();
    update();
}

void MovingPicture::stop()
{
    active_ = false;
    timer_.stop();
    frame_ = 0;
    update();
}

void MovingPicture::step()
{
    if (!active_)
        return;
    // Frames run from 0 to stopFrame and then wrap to 0, so stopFrame 10 gives eleven frames.
    frame_ = (frame_ + 1) % (stopFrame_ + 1);
    update();
}

void MovingPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    auto folder = [&](qreal x) {
        p.setPen(QPen(QColor(0x8a, 0x6d, 0x1c), 1));
        p.setBrush(QColor(0xf4, 0xd0, 0x6a));
        p.drawRect(QRectF(x, h * 0.35, w * 0.16, h * 0.5));
        p.drawRect(QRectF(x, h * 0.28, w * 0.07, h * 0.1));
    };
    folder(w * 0.04);
    if (kind_ == Kind::FileCopy) {
        folder(w * 0.80);
    } else {
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(QColor(0xd8, 0xd8, 0xd8));
        p.drawRect(QRectF(w * 0.82, h * 0.35, w * 0.12, h * 0.55));
        p.drawRect(QRectF(w * 0.80, h * 0.28, w * 0.16, h * 0.08));
    }
    if (!active_)
        return;
    // A sheet on a low arc from the left folder to the right one.
    const qreal t = stopFrame_ > 0 ? qreal(frame_) / stopFrame_ : 0;
    // t runs from 0 to 1 over the frames, and is 0 when stopFrame is 0 so nothing is divided by
    // zero. So x goes from 0.12w to 0.84w (about 32.6 to 228.5 at width 272), and y rises by up to
    // 0.35h at t = 0.5.
    const qreal x = w * 0.12 + t * w * 0.72;
    const qreal y = h * 0.45 - std::sin(t * M_PI) * h * 0.35;
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x, y, w * 0.05, h * 0.3));
    p.drawLine(QPointF(x + 2, y + h * 0.08), QPointF(x + w * 0.05 - 2, y + h * 0.08));
    p.drawLine(QPointF(x + 2, y + h * 0.15), QPointF(x + w * 0.05 - 2, y + h * 0.15));
}

}  // namespace orvanta
