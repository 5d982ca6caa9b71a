// Draws the program's own wordmark "ZELVOR": the window icon in the window's
// theme colours, and zelvor.png (the label logo, 512 x 512) in black on a
// clear ground, because labels go to monochrome warehouse printers, where a
// coloured logo prints as a grey raster and turns every page into a
// full-colour image three times the size. The window icon is drawn afresh at
// each size of the desktop's icon theme, icons/hicolor/SIZE/apps/pl.zelvor.gs1.png;
// make_icons.sh packs the sizes Windows shows (16 to 256) into zelvor.ico.
// Run through make_icons.sh; the generated files are kept in the repository.

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

struct WordmarkColours {
    QColor background;
    QColor ring;
    QColor letters;
};

// bg_main, gold and gold_soft of the window's theme.
const WordmarkColours THEME{QColor("#041d16"), QColor("#d3a843"), QColor("#e8c66c")};
const WordmarkColours PRINT{QColor(Qt::transparent), QColor(Qt::black), QColor(Qt::black)};

QImage wordmark(int size, const WordmarkColours& colours)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal margin = size * 0.04;
    const QRectF square(margin, margin, size - 2 * margin, size - 2 * margin);
    painter.setPen(QPen(colours.ring, size * 0.035));
    painter.setBrush(colours.background);
    painter.drawRoundedRect(square, size * 0.12, size * 0.12);

    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(100);
    // The word as a path, scaled to 80 % of the inner width and centred.
    QPainterPath word;
    word.addText(0, 0, font, "ZELVOR");
    const QRectF bounds = word.boundingRect();
    const qreal scale = square.width() * 0.8 / bounds.width();
    painter.translate(square.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.letters);
    painter.drawPath(word);
    painter.end();
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
    if (!wordmark(512, PRINT).save(folder + "/zelvor.png", "PNG")) {
        std::fprintf(stderr, "cannot write zelvor.png\n");
        return 1;
    }
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString apps = QString("%1/icons/hicolor/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(apps) || !wordmark(size, THEME).save(apps + "/pl.zelvor.gs1.png", "PNG")) {
            std::fprintf(stderr, "cannot write the %d x %d menu icon\n", size, size);
            return 1;
        }
    }
    return 0;
}
