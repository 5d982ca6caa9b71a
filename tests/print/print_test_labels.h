#pragma once
// Label rasters for the page and PDF tests that don't need a real layout:
// white with a frame, bars, grey text edges, a colour gradient and a noisy
// patch, so that every kind of byte run a real label holds is on it; and
// batches that differ only in their pallet numbers.

#include "core/gs1_core.h"

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zelvor::test {

// Fonts need an application object, made on the main thread before the first
// test (worker threads draw labels too); none is made when the program has one.
inline void ensure_gui_application()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "test_print";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

class GuiApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override { ensure_gui_application(); }
};

inline const bool gui_application_environment_added =
    (testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment), true);

inline QImage synthetic_label(int width, int height, int seed)
{
    QImage label(width, height, QImage::Format_RGB888);
    label.fill(Qt::white);
    QPainter painter(&label);
    painter.setPen(QPen(QColor("#111111"), 3));
    painter.drawRect(1, 1, width - 3, height - 3);
    // Bars whose widths depend on the seed: pages of different labels differ.
    QRandomGenerator random(static_cast<quint32>(seed) * 7919u + 1u);
    int x = width / 10;
    while (x < width * 9 / 10) {
        const int bar = 2 + random.bounded(9);
        painter.fillRect(x, height / 2, bar, height / 6, Qt::black);
        x += bar + 2 + random.bounded(9);
    }
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font;
    font.setPixelSize(std::max(8, height / 30));
    painter.setFont(font);
    painter.setPen(QColor("#707070"));
    painter.drawText(QRect(10, 10, width - 20, height / 4), Qt::AlignLeft | Qt::TextWordWrap,
                     QString("Etykieta %1 / Palette %1 / ÄÖÜ ąęł").arg(seed));
    painter.end();
    // A colour gradient and noise below the text: literal runs for the encoder.
    for (int y = height / 4; y < height / 4 + height / 10 && y < height; ++y) {
        std::uint8_t* row = label.scanLine(y);
        for (int column = 0; column < width / 3; ++column) {
            row[3 * column] = static_cast<std::uint8_t>(column * 3 + seed);
            row[3 * column + 1] = static_cast<std::uint8_t>(y * 5);
            row[3 * column + 2] = static_cast<std::uint8_t>(255 - column);
        }
        for (int column = width / 2; column < width / 2 + width / 8; ++column)
            for (int c = 0; c < 3; ++c)
                row[3 * column + c] = static_cast<std::uint8_t>(random.bounded(256));
    }
    return label;
}

// Labels that differ only in their pallet numbers, 1 to `count`.
inline std::vector<GeneratedLabel> numbered_labels(int count)
{
    std::vector<GeneratedLabel> labels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        labels[static_cast<std::size_t>(i)].pallet_no = i + 1;
    return labels;
}

// Whether two images show the same pixels, whatever their formats.
inline bool same_pixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    for (int row = 0; row < x.height(); ++row)
        if (std::memcmp(x.constScanLine(row), y.constScanLine(row), static_cast<std::size_t>(x.width()) * 3) != 0)
            return false;
    return true;
}

}  // namespace zelvor::test
