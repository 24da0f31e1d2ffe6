// The Qt trend's pixels: each series' colour, the shaded gap and the mark for a value that
// is not finite lie where the model's picture puts them, at several resolutions; the
// window opens from the main window and saves while the samples keep coming.
#include "trend_window.h"
#include "trend_canvas.h"
#include "main_window.h"

#include "csv_text.h"
#include "trend_readings.h"

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Shares the readings header's start time, so the poll that cursorAndSaves adds by hand is timed
// on the same clock as the readings AddTenMinutes adds.
constexpr int64_t Start = TrendTestStart;

// The model describes colours as TextColour; turning one into a QColor lets a grabbed pixel be
// compared with what the picture says. The alpha stays at QColor's opaque default, as grabbed
// pixels are.
QColor Colour(TextColour colour)
{
    return {colour.red, colour.green, colour.blue};
}

}  // namespace

class TrendWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each row builds the window at another scale, so the model's coordinates are checked against
    // the real pixels at 1.0, 1.5 and 2.0.
    void drawsWhereTheModelSays_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("96 dpi") << 1.0;
        QTest::newRow("144 dpi") << 1.5;
        QTest::newRow("192 dpi") << 2.0;
    }

    void drawsWhereTheModelSays()
    {
        QFETCH(double, scale);
        TrendSamples samples;
        AddTenMinutes(samples);
        TrendWindow trend(nullptr, scale, samples);
        trend.show();
        QVERIFY(QTest::qWaitForWindowExposed(&trend));
        TrendCanvas& canvas = trend.Canvas();
        const QImage image = canvas.grab().toImage();
        const TrendPicture& picture = canvas.Picture();
        // The grab must be as large as the canvas in its own units, or the picture's coordinates
        // could not index the image directly.
        QCOMPARE(image.size(), QSize(canvas.width(), canvas.height()));

        // For each series, every point of every line in that series' colour is looked up in the
        // image, and the hits are counted.
        for (int series = 0; series < TrendSeriesCount; ++series) {
            const QColor colour = Colour(TrendSeriesColours[series]);
            int points = 0, coloured = 0;
            for (const TrendLine& line : picture.lines) {
                if (!(line.colour == TrendSeriesColours[series]))
                    continue;
                for (const TrendPoint& p : line.points) {
                    ++points;
                    coloured += image.pixelColor(p.x, p.y) == colour;
                }
            }
            // More than a hundred points are needed, so a line that is empty or nearly empty
            // cannot pass the share check below by chance.
            QVERIFY2(points > 100, qPrintable(QString::number(points)));
            // Only the cursor's or a text's pixels may lie over a point.
            QVERIFY2(
                coloured * 100 >= points * 98,
                qPrintable(QString("%1 of %2 in series %3").arg(coloured).arg(points).arg(series)));
            // And in no other plot.
            for (int other = 0; other < TrendSeriesCount; ++other) {
                const LayoutRect plot = trend.Model().Plots()[other].plot;
                // Putting other != series in the loop's condition skips the series' own plot
                // without a separate branch.
                for (int y = plot.top; y < plot.top + plot.height && other != series; ++y)
                    for (int x = plot.left; x < plot.left + plot.width; ++x)
                        QVERIFY(image.pixelColor(x, y) != colour);
            }
        }
        // This assumes the gap fills come in plot order, so the n-th band found must carry no
        // pixel of the n-th series' colour.
        int bands = 0;
        for (const TrendFill& fill : picture.fills)
            if (fill.colour == TrendGapColour) {
                ++bands;
                // Grid lines cross it; the series' lines do not.
                int shaded = 0;
                const LayoutRect& r = fill.rect;
                // The one-pixel inset keeps the band's edge pixels out of the count. At least 80%
                // of the inner area must be shaded: a 12 by 102 band has 10 by 100 inner pixels
                // and needs 800 of them.
                for (int y = r.top + 1; y < r.top + r.height - 1; ++y)
                    for (int x = r.left + 1; x < r.left + r.width - 1; ++x) {
                        const QColor pixel = image.pixelColor(x, y);
                        shaded += pixel == Colour(TrendGapColour);
                        QVERIFY(pixel != Colour(TrendSeriesColours[bands - 1]));
                    }
                QVERIFY(shaded * 10 >= (r.width - 2) * (r.height - 2) * 8);
            }
        // One gap in the readings, shaded once in each of the three plots.
        QCOMPARE(bands, 3);
        // The readings hold one value that is not finite. Its mark's centre pixel must be filled
        // in series 1's colour.
        QCOMPARE(picture.overlays.size(), std::size_t(1));
        const LayoutRect& nan = picture.overlays[0].rect;
        QCOMPARE(image.pixelColor(nan.left + nan.width / 2, nan.top + nan.height / 2),
                 Colour(TrendSeriesColours[1]));
    }

    // The keys move the cursor, the status line follows, and the saves work while polls go on.
    void cursorAndSaves()
    {
        // Set before the window is made, so the cursor's time reads on the UTC clock on any
        // machine.
        qputenv("TZ", "UTC0");
        TrendSamples samples;
        AddTenMinutes(samples);
        TrendWindow trend(nullptr, 1.0, samples);
        trend.show();
        QVERIFY(QTest::qWaitForWindowExposed(&trend));
        // The keys go to the canvas, which has to take focus for them. QTRY_VERIFY waits because
        // the status text only changes once the canvas has repainted.
        QTest::keyClick(&trend.Canvas(), Qt::Key_Left);
        QTest::keyClick(&trend.Canvas(), Qt::Key_Left);
        QTRY_VERIFY(!trend.Canvas().Picture().texts.empty() &&
                    trend.Canvas().Picture().texts[0].text.starts_with("Cursor 08:09:58"));

        QTemporaryDir directory;
        // Added after the window is open, as a live poll would be. The saves below must include
        // it: 602 rows is the header plus every sample, and value 1 of this reading is written as
        // "1.000".
        samples.Add(ProfileOneReading(Start + 600'000, 1, 2, 3));
        const QString picturePath = directory.filePath("trend.png");
        QVERIFY(trend.SavePictureTo(picturePath));
        QImage saved;
        QVERIFY(saved.load(picturePath, "PNG"));
        QCOMPARE(saved.size(), trend.Canvas().size());
        const QString dataPath = directory.filePath("trend.csv");
        QVERIFY(trend.SaveDataTo(dataPath));
        QFile file(dataPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        std::vector<CsvRow> rows;
        QVERIFY(ParseCsv(file.readAll().toStdString(), rows));
        QCOMPARE(rows.size(), std::size_t(602));
        QCOMPARE(rows.back()[4], std::string("1.000"));
        // A folder that does not exist under the temporary one, so both saves must report failure.
        QVERIFY(!trend.SavePictureTo(directory.filePath("missing/trend.png")));
        QVERIFY(!trend.SaveDataTo(directory.filePath("missing/trend.csv")));
    }

    // One trend at a time, from the main window's button, beside the monitor's.
    void opensFromTheMainWindow()
    {
        MainWindow window;
        window.show();
        auto* button = window.findChild<QPushButton*>("trendButton");
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), QString("&Trend..."));
        // The second click must not make a second trend: only one TrendWindow child may exist
        // afterwards.
        button->click();
        button->click();
        QCOMPARE(window.findChildren<TrendWindow*>().size(), qsizetype(1));
        TrendWindow* trend = window.findChild<TrendWindow*>();
        QVERIFY(trend->isVisible());
        // Not modal, so the main window keeps taking input while the trend is open.
        QVERIFY(!trend->isModal());
        // After a resize, the canvas must still produce its texts.
        trend->resize(trend->width() + 100, trend->height() + 50);
        QTRY_COMPARE(trend->Canvas().Picture().texts.empty(), false);
    }
};

QTEST_MAIN(TrendWindowTest)
#include "trend_window_test.moc"
