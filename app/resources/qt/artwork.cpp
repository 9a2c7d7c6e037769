/*
 * Draws the program's icons and splash picture with QPainter. Each icon function draws in a
 * 32-unit square; render scales the painter so one drawing fills pixmaps of 16, 24, 32 and 48
 * pixels, which iconOf combines into a QIcon. drawingFor maps control IDs to drawings, and both
 * ProgramIcon and SplashBitmap reuse drawAperture. render sets the default ink pen before each
 * drawing, so a drawing's own pen changes last only for that drawing.
 */
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace resources {
namespace {

// Size of the coordinate square every drawing uses.
constexpr int kIconSize = 32;
const QColor kInk(40, 52, 72);
const QColor kAccent(30, 120, 200);
const QColor kPaper(250, 250, 246);

using Drawing = void (*)(QPainter&);

void drawFolder(QPainter& p)
{
    p.setBrush(QColor(236, 190, 80));
    // The back panel and tab come first, so the lighter front panel covers their lower part.
    p.drawRoundedRect(QRectF(3, 9, 26, 18), 2, 2);
    p.drawRect(QRectF(3, 6, 11, 5));
    p.setBrush(QColor(250, 214, 110));
    p.drawRoundedRect(QRectF(3, 13, 26, 14), 2, 2);
}

void drawPicture(QPainter& p)
{
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 6, 24, 20));
    p.setBrush(QColor(90, 160, 90));
    QPainterPath hill;
    hill.moveTo(6, 24);
    hill.lineTo(14, 14);
    hill.lineTo(19, 20);
    hill.lineTo(22, 17);
    hill.lineTo(26, 24);
    hill.closeSubpath();
    p.drawPath(hill);
    p.setBrush(QColor(240, 180, 40));
    p.drawEllipse(QPointF(22, 11), 2.5, 2.5);
}

void drawResize(QPainter& p)
{
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 12, 14, 14));
    // NoBrush keeps the arrow strokes from being filled.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kAccent, 2.5));
    p.drawLine(QPointF(14, 18), QPointF(27, 5));
    p.drawLine(QPointF(20, 5), QPointF(27, 5));
    p.drawLine(QPointF(27, 5), QPointF(27, 12));
}

void drawSave(QPainter& p)
{
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(210, 220, 235));
    p.drawRect(QRectF(8, 17, 16, 11));
}

void drawInformation(QPainter& p)
{
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(4, 4, 24, 24));
    // NoPen so the white dot and bar have no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 10), 2, 2);
    p.drawRoundedRect(QRectF(14, 14, 4, 10), 1, 1);
}

void drawPreferences(QPainter& p)
{
    p.setBrush(QColor(150, 160, 175));
    // Eight teeth, 45 degrees apart around (16, 16); save and restore undo each translate and
    // rotate, so the rotations do not add up.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(16, 16);
        p.rotate(i * 45);
        p.drawRect(QRectF(-2.5, -13, 5, 6));
        p.restore();
    }
    // The body is drawn after the teeth and covers their inner ends.
    p.drawEllipse(QPointF(16, 16), 9, 9);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
}

void drawHelp(QPainter& p)
{
    p.setBrush(QColor(60, 150, 90));
    p.drawEllipse(QRectF(4, 4, 24, 24));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(17);
    p.setFont(font);
    p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
}

void drawAperture(QPainter& p)
{
    p.setBrush(kInk);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(8, 8, 16, 16));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(13, 11, 5, 5));
}

Drawing drawingFor(int controlId)
{
    // Any ID not listed gives nullptr, which ButtonIcon turns into a null icon.
    switch (controlId) {
    case 2295: return drawFolder;
    case 2294: return drawPicture;
    case 2264: return drawResize;
    case 2415: return drawSave;
    case 2266: return drawInformation;
    case 2245: return drawPreferences;
    case 2138: return drawHelp;
    case 16: return drawAperture;
    default: return nullptr;
    }
}

QPixmap render(Drawing drawing, int size)
{
    QPixmap pixmap(size, size);
    // Transparent fill so everything outside the shapes shows the background.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 32-unit square onto the pixmap: for 16 pixels the scale is 0.5.
    p.scale(size / double(kIconSize), size / double(kIconSize));
    p.setPen(QPen(kInk, 1.2));
    drawing(p);
    return pixmap;
}

QIcon iconOf(Drawing drawing)
{
    QIcon icon;
    // Several sizes let QIcon pick the closest pixmap instead of scaling one.
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(render(drawing, size));
    return icon;
}

} // namespace

QIcon ButtonIcon(int controlId)
{
    const Drawing drawing = drawingFor(controlId);
    return drawing ? iconOf(drawing) : QIcon();
}

QIcon ProgramIcon()
{
    return iconOf(drawAperture);
}

QPixmap SplashBitmap(const QString& versionText)
{
    QPixmap pixmap(400, 240);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(24, 40, 70));
    sky.setColorAt(1, QColor(40, 110, 170));
    // The gradient covers the whole pixmap, which is never filled first.
    p.fillRect(pixmap.rect(), sky);

    p.save();
    // At scale 3 the aperture, spanning units 3 to 29, covers pixels 45 to 123 across and 65 to
    // 143 down, left of the text at x 150.
    p.translate(36, 56);
    p.scale(3, 3);
    p.setPen(QPen(kPaper, 1));
    drawAperture(p);
    p.restore();

    p.setPen(kPaper);
    QFont font = p.font();
    font.setPixelSize(24);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(150, 60, 240, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lumeta"));
    font.setPixelSize(16);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRectF(150, 94, 240, 44), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Image Viewer Utility"));
    font.setPixelSize(12);
    p.setFont(font);
    // Trimmed so surrounding spaces in the version text do not shift it.
    p.drawText(QRectF(150, 140, 240, 20), Qt::AlignLeft, versionText.trimmed());
    p.drawText(QRectF(20, 206, 360, 20), Qt::AlignLeft, QStringLiteral("Velmora  \u00b7  orvane"));
    return pixmap;
}

} // namespace resources
