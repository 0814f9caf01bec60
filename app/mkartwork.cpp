// Draws the program's pictures beside it: the splash picture, the main window's background, the
// about box's picture and the transmitter-programming picture. Simple artwork of our own: a
// programmer's radio waves over calm gradients.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

// The shared palette: blu and turchese for the dark gradients and shapes, chiaro for the light
// backgrounds.
const QColor blu(18, 52, 96);
const QColor turchese(0, 128, 140);
const QColor chiaro(236, 242, 247);

// Concentric arcs spreading to the upper right from a point: a transmitter's waves.
void onde(QPainter& p, QPointF centro, double primo, double passo, int quante, QColor colore, double spessore)
{
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < quante; ++i) {
        QColor c = colore;
        // Each ring keeps 18% less of the colour's alpha than the one before. For example, with
        // quante 5 the outermost ring (i 4) keeps 0.28 of it.
        c.setAlphaF(colore.alphaF() * (1.0 - 0.18 * i));
        p.setPen(QPen(c, spessore, Qt::SolidLine, Qt::RoundCap));
        // The radii grow by `passo`: the splash's waves are 50, 84, 118, 152 and 186 px.
        const double r = primo + passo * i;
        // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock, so each
        // arc runs from 10° to 80°, the upper-right quarter.
        p.drawArc(QRectF(centro.x() - r, centro.y() - r, 2 * r, 2 * r), 10 * 16, 70 * 16);
    }
}

// A handheld programmer: a rounded body with a small display and a socket.
void programmatore(QPainter& p, QRectF corpo)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    // Corner radius of 18% of the width on both axes, so the body's rounding scales with its size.
    p.drawRoundedRect(corpo, corpo.width() * 0.18, corpo.width() * 0.18);
    p.setBrush(turchese);
    const QRectF display(corpo.left() + corpo.width() * 0.15, corpo.top() + corpo.height() * 0.12,
                         corpo.width() * 0.7, corpo.height() * 0.3);
    p.drawRoundedRect(display, 4, 4);
    p.setBrush(blu);
    // The six keys, in two rows of three, sit at 16%, 42% and 68% of the width and at 55% and 73%
    // of the height, each 16% of the width across.
    const double lato = corpo.width() * 0.16;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawEllipse(QRectF(corpo.left() + corpo.width() * (0.16 + 0.26 * c),
                                 corpo.top() + corpo.height() * (0.55 + 0.18 * r), lato, lato));
}

QImage splash()
{
    // RGB32 has no alpha, so the gradient fill must cover every pixel.
    QImage img(480, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fondo(0, 0, 480, 480);
    fondo.setColorAt(0, blu);
    fondo.setColorAt(1, turchese);
    p.fillRect(img.rect(), fondo);
    programmatore(p, QRectF(70, 150, 110, 170));
    onde(p, QPointF(160, 170), 50, 34, 5, QColor(255, 255, 255, 220), 6);
    p.setPen(Qt::white);
    QFont titolo(QStringLiteral("Liberation Sans"), 54, QFont::Bold);
    p.setFont(titolo);
    // The text box spans the full width so that AlignHCenter centres the title on the picture.
    p.drawText(QRectF(0, 330, 480, 80), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Quorix"));
    QFont sotto(QStringLiteral("Liberation Sans"), 16);
    p.setFont(sotto);
    p.drawText(QRectF(0, 400, 480, 40), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Desktop"));
    return img;
}

// The calm light gradient behind the pictures, from the top left towards `fine`.
void fondoChiaro(QPainter& p, const QRect& area, QPointF fine)
{
    QLinearGradient fondo(QPointF(0, 0), fine);
    fondo.setColorAt(0, chiaro);
    fondo.setColorAt(1, QColor(205, 220, 232));
    p.fillRect(area, fondo);
}

QImage sfondo()
{
    QImage img(1920, 1080, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // An end point of (0, 1080) makes the gradient vertical only.
    fondoChiaro(p, img.rect(), QPointF(0, 1080));
    onde(p, QPointF(1500, 900), 160, 110, 6, QColor(18, 52, 96, 40), 18);
    p.setPen(QColor(18, 52, 96, 60));
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 64, QFont::Bold));
    // Right-aligned to end at x 1380, left of the faint waves centred at x 1500.
    p.drawText(QRectF(0, 880, 1380, 140), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Quorix"));
    return img;
}

QImage info()
{
    // ARGB32 filled transparent, so the corners outside the rounded square stay see-through; this
    // is why it is saved as PNG.
    QImage img(200, 200, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient fondo(100, 100, 100);
    fondo.setColorAt(0, turchese);
    fondo.setColorAt(1, blu);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawRoundedRect(QRectF(4, 4, 192, 192), 36, 36);
    programmatore(p, QRectF(34, 66, 54, 84));
    onde(p, QPointF(80, 76), 26, 18, 4, QColor(255, 255, 255, 230), 5);
    return img;
}

// The transmitter-programming picture: a transmitter with its four keys beside the programmer,
// the waves passing from one to the other.
QImage tx()
{
    QImage img(540, 400, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    fondoChiaro(p, img.rect(), QPointF(540, 400));
    programmatore(p, QRectF(330, 90, 140, 220));
    const QRectF telecomando(70, 120, 110, 180);
    p.setPen(Qt::NoPen);
    p.setBrush(blu);
    p.drawRoundedRect(telecomando, 40, 40);
    p.setBrush(QColor(250, 250, 250));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            p.drawEllipse(QRectF(telecomando.left() + 20 + 42 * c, telecomando.top() + 70 + 45 * r, 28, 28));
    p.setBrush(turchese);
    // A 12 px turquoise light centred on the transmitter, 22 px below its top.
    p.drawEllipse(QRectF(telecomando.center().x() - 6, telecomando.top() + 22, 12, 12));
    // The waves start 10 px inside the transmitter's right edge, at x 180, and spread towards the
    // programmer on the right.
    onde(p, QPointF(170, 150), 40, 30, 4, QColor(0, 128, 140, 200), 6);
    return img;
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before the QGuiApplication is built, because the platform plugin is chosen when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");  // drawing only: no display needed
    QGuiApplication app(argc, argv);
    // Exit code 2 means a wrong call and 1 a failed write.
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorix-mkartwork <folder>\n");
        return 2;
    }
    const QDir cartella(QString::fromLocal8Bit(argv[1]));
    // A folder that could not be made shows up as a failed save below.
    QDir().mkpath(cartella.path());
    // The && chain stops at the first save that fails, so later pictures are not attempted. The
    // JPEGs are written at quality 90.
    const bool ok = splash().save(cartella.filePath(QStringLiteral("Splash.png"))) &&
                    sfondo().save(cartella.filePath(QStringLiteral("Sfondo.jpg")), "JPG", 90) &&
                    info().save(cartella.filePath(QStringLiteral("Info.png"))) &&
                    tx().save(cartella.filePath(QStringLiteral("Tx.jpg")), "JPG", 90);
    if (!ok) {
        std::fprintf(stderr, "quorix-mkartwork: cannot write the pictures in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
