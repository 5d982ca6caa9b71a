// Test helper for the window's smoke test on an X server:
//   x11_screenshot WINDOW_ID OUT.png       saves the window's pixels
//   x11_screenshot --differ A.png B.png    exit 0 when the right two thirds differ
//   x11_screenshot --pixel A.png X Y       prints the colour at (X, Y) as #rrggbb

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() == 4 && args[1] == "--differ") {
        const QImage a(args[2]);
        const QImage b(args[3]);
        if (a.isNull() || b.isNull() || a.size() != b.size())
            return 2;
        for (int y = 0; y < a.height(); ++y)
            for (int x = a.width() / 3; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return 0;
        return 1;
    }
    if (args.size() == 5 && args[1] == "--pixel") {
        const QImage image(args[2]);
        if (image.isNull())
            return 2;
        std::printf("%s\n", QColor(image.pixel(args[3].toInt(), args[4].toInt())).name().toUtf8().constData());
        return 0;
    }
    if (args.size() != 3)
        return 2;
    bool ok = false;
    const WId window = static_cast<WId>(args[1].toULongLong(&ok, 0));
    if (!ok || QGuiApplication::primaryScreen() == nullptr)
        return 2;
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    return !shot.isNull() && shot.save(args[2], "PNG") ? 0 : 1;
}
