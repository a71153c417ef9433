// Draws the application icon (an invented mark: an open book under three sound arcs on a
// rounded square) and saves it as a 512 by 512 PNG. Not part of the build; run by hand when the
// icon changes:
//   g++ -std=c++20 -fPIC draw_launcher_icon.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_icon
//   QT_QPA_PLATFORM=offscreen ./draw_icon ../../src/assets/img/launcher.png
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int n = 512;
    QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The tile: a rounded square, deep green to sea blue.
    QLinearGradient bg(0, 0, n, n);
    bg.setColorAt(0, QColor(0x2E, 0x7D, 0x5B));
    bg.setColorAt(1, QColor(0x1B, 0x4F, 0x72));
    QPainterPath tile;
    tile.addRoundedRect(QRectF(16, 16, n - 32, n - 32), 110, 110);
    p.fillPath(tile, bg);

    // The open book: two pages meeting at the spine, their top edges curved.
    const QColor page(0xFA, 0xF7, 0xEE);
    const QColor fold(0xD9, 0xE4, 0xDA);
    const qreal spineX = n / 2.0, top = 300, bottom = 410;
    for (int side : {-1, 1}) {
        QPainterPath leaf;
        leaf.moveTo(spineX, top + 14);
        leaf.cubicTo(spineX + side * 50, top - 16, spineX + side * 120, top - 14, spineX + side * 160, top + 4);
        leaf.lineTo(spineX + side * 160, bottom - 12);
        leaf.cubicTo(spineX + side * 120, bottom - 30, spineX + side * 50, bottom - 28, spineX, bottom);
        leaf.closeSubpath();
        p.fillPath(leaf, page);
        // Two lines of text on each page.
        p.setPen(QPen(fold, 9, Qt::SolidLine, Qt::RoundCap));
        for (int k = 0; k < 3; ++k) {
            const qreal y = top + 30 + k * 24;
            p.drawLine(QPointF(spineX + side * 26, y + 2), QPointF(spineX + side * (k == 2 ? 96 : 134), y - 4));
        }
    }
    p.setPen(QPen(QColor(0x1B, 0x4F, 0x72, 120), 4));
    p.drawLine(QPointF(spineX, top + 16), QPointF(spineX, bottom - 2));

    // Three sound arcs rising from the book.
    p.setBrush(Qt::NoBrush);
    const QColor arc(0xFF, 0xD5, 0x80);
    for (int k = 0; k < 3; ++k) {
        const qreal r = 56 + k * 46;
        QPen pen(arc, 22, Qt::SolidLine, Qt::RoundCap);
        pen.setColor(QColor(arc.red(), arc.green(), arc.blue(), 255 - k * 55));
        p.setPen(pen);
        p.drawArc(QRectF(spineX - r, 262 - r, 2 * r, 2 * r), 40 * 16, 100 * 16);
    }
    p.end();
    return img.save(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("launcher.png")) ? 0 : 1;
}
