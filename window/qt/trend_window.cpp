// The Qt trend: a row of controls above the canvas; the model decides, the canvas paints.
#include "trend_window.h"

#include "layout_scale.h"
#include "message_box.h"
#include "trend_canvas.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Qt::Window gives the dialog a frame of its own; samples is only referred to, so the store must
// outlive the window, and the model is built over the same store.
TrendWindow::TrendWindow(QWidget* parent, double scale, const TrendSamples& samples)
    : QDialog(parent, Qt::Window)
    , samples(samples)
    , model(samples, LocaleDecimalSeparator())
{
    CreateControls(scale);
    // The timer starts only after CreateControls, because Pull needs the canvas and the Resume
    // button to exist.
    TimerTrend->start();
}

void TrendWindow::CreateControls(double scale)
{
    setObjectName("TrendWindow");
    setWindowTitle(TrendCaption);
    if (parentWidget())
        setFont(parentWidget()->font());
    resize(Scaled(scale, 0, 0, TrendClientWidth, TrendClientHeight).size());

    auto* controls = new QHBoxLayout;
    trendSpanList = new QComboBox(this);
    trendSpanList->setObjectName("trendSpanList");
    for (const char* text : TrendSpanTexts)
        trendSpanList->addItem(text);
    // Set before the connection is made, so showing the model's own span does not call SetSpan
    // back.
    trendSpanList->setCurrentIndex(model.SpanIndex());
    connect(trendSpanList, &QComboBox::currentIndexChanged, this, [this](int index) {
        model.SetSpan(index);
        // Pull alone repaints only when samples change, so a new span forces the repaint itself.
        Pull();
        canvas->update();
    });
    controls->addWidget(trendSpanList);
    const auto addButton = [&](const char* name, const char* text, auto click) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // Without auto-default, Enter in the span list presses none of the buttons.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, click);
        controls->addWidget(button);
        return button;
    };
    trendResumeButton = addButton("trendResumeButton", TrendResumeText, [this] {
        model.Resume();
        Pull();
        canvas->update();
    });
    addButton("trendSavePictureButton", TrendSavePictureText, &TrendWindow::SavePictureClick);
    addButton("trendSaveDataButton", TrendSaveDataText, &TrendWindow::SaveDataClick);
    controls->addStretch();

    canvas = new TrendCanvas(this, model, scale);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    // The stretch factor of 1 gives the canvas all the height the row of controls leaves.
    layout->addWidget(canvas, 1);
    canvas->setFocus();

    TimerTrend = new QTimer(this);
    TimerTrend->setObjectName("TimerTrend");
    TimerTrend->setInterval(TrendRefreshMilliseconds);
    connect(TimerTrend, &QTimer::timeout, this, &TrendWindow::Pull);
    // This first call puts the Resume button in step with the model before the window is shown.
    Pull();
}

void TrendWindow::Pull()
{
    // The button is updated on every tick, even when nothing new has come in, because pausing is
    // done through the canvas.
    trendResumeButton->setEnabled(model.Paused());
    const int64_t newest = samples.Empty() ? 0 : samples.Back().ms;
    // A repaint happens only when the count or the newest time changes; an empty store reads as
    // newest 0, which matches the starting values, so an empty trend is not repainted on every
    // tick.
    if (samples.Count() == shownCount && newest == shownNewest)
        return;
    shownCount = samples.Count();
    shownNewest = newest;
    canvas->update();
}

bool TrendWindow::SavePictureTo(const QString& path) const
{
    // grab renders the canvas as it stands, whatever was last painted, and it is always saved as
    // PNG whatever the file name's extension.
    return canvas->grab().save(path, "PNG");
}

bool TrendWindow::SaveDataTo(const QString& path) const
{
    QFile file(path);
    const std::string text = samples.CsvText();
    // Truncate replaces an existing file; a short write also counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(text.data(), static_cast<qint64>(text.size())) ==
        static_cast<qint64>(text.size());
}

void TrendWindow::SavePictureClick()
{
    const QString path = QFileDialog::getSaveFileName(
        this, TrendSavePictureCaption, TrendPictureFileName, "PNG pictures (*.png);;All files (*)");
    // An empty path means the chooser was cancelled, and no message is shown.
    if (!path.isEmpty() && !SavePictureTo(path))
        ShowModalMessage(this, TrendSaveFailed, TrendSavePictureCaption, MessageIcon::Error,
                         path.toStdString());
}

void TrendWindow::SaveDataClick()
{
    const QString path = QFileDialog::getSaveFileName(this, TrendSaveDataCaption, TrendDataFileName,
                                                      "CSV files (*.csv);;All files (*)");
    // As with the picture, only a chosen path that cannot be written brings up the error, with the
    // path as its details.
    if (!path.isEmpty() && !SaveDataTo(path))
        ShowModalMessage(this, TrendSaveFailed, TrendSaveDataCaption, MessageIcon::Error,
                         path.toStdString());
}
