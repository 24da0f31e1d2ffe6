// The tool's one window: the port and the sensor's present and new line settings, the
// measurement display, and the switch of the 100 ms ticks that run all traffic with the
// sensor on the line's own thread.
#pragma once

#include "cycle_mailbox.h"
#include "cycle_window.h"
#include "form_find.h"
#include "form_monitor.h"
#include "frame_ring.h"
#include "line_worker.h"
#include "queued_cycle_window.h"
#include "tick_cycle.h"
#include "window_thread_calls.h"

#include <QFont>
#include <QProperty>
#include <QPointer>
#include <QWidget>

#include <memory>

class PortComboBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

class TFormMain : public QWidget, public CycleWindow {
    Q_OBJECT

public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // A tick at once on the line's thread, after whatever job is under way, and the
    // cadence on again from its end.
    void TimerComandTimer();
    void sButtonSetClick();
    // Opens the "Find sensor" dialog; the ticks wait until it closes, as the search holds
    // the port for its whole run.
    void sButtonFindClick();
    void sButtonMonitorClick();

    // What the cycle held when its last tick ended, with a Set request the next tick takes.
    CycleState Cycle() const { return mailbox.State(); }

    std::string PortNameText() override;
    int BaudrateIndex() override;
    int BaudrateNewIndex() override;
    int ParityIndex() override;
    int ParityNewIndex() override;
    int AddressValue() override;
    int AddressNewValue() override;
    void SetMeasurement(const std::string& text, TextColour colour) override;
    void SetDiagnosis(const std::string& words) override;
    void SetAddressValue(int address) override;
    void SelectBaudrateIndex(int index) override;
    void SelectParityIndex(int index) override;
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                     const std::string& details) override;
    // The window's one switch of the cadence, through TimerComand; off while the Find
    // dialog is open.
    void SetTimerEnabled(bool enabled) override;

private:
    void CreateControls();
    void FormCreate();
    void FormDestroy();

    // A control's rectangle of the 96 dpi layout on this screen, and its text there.
    QRect Placed(const char* name) const;
    static QString LaidOutText(const char* name);
    QGroupBox* AddGroup(QWidget* parent, const char* name);
    void FindClosed(int result);
    // Both groups take the device's settings, and the detector its profile.
    void UseFoundDevice(const FoundDevice& device);
    void PublishSelections();
    // On the line's thread: one tick with the selections as they stand at its start.
    void RunTick();
    void AddLabel(QWidget* parent, const char* name);

    double scale = 1.0;
    QFont measurementFont;

    PortComboBox* sComboBoxPortName = nullptr;
    QComboBox* sComboBoxBaudrate = nullptr;
    QComboBox* sComboBoxParity = nullptr;
    QSpinBox* sSpinEditAddress = nullptr;
    QComboBox* sComboBoxBaudrate_new = nullptr;
    QComboBox* sComboBoxParity_new = nullptr;
    QSpinBox* sSpinEditAddress_new = nullptr;
    QPushButton* sButtonSet = nullptr;
    QPushButton* sButtonFind = nullptr;
    QPushButton* sButtonMonitor = nullptr;
    QPointer<FormMonitor> formMonitor;  // while the monitor is open
    FormFind* formFind = nullptr;  // while the dialog is open
    QLabel* StaticTextMeasurement = nullptr;
    QLabel* sLabelInfo = nullptr;
    QLabel* sLabelDiagnosis = nullptr;  // why there is no sensor, beneath the measurement
    // Not the clock of the ticks, which the line's thread keeps, but their switch: the
    // cadence runs while it is active, whoever starts or stops it. Its own timeouts go
    // nowhere.
    QTimer* TimerComand = nullptr;
    QPropertyNotifier cadenceSwitch;

    // Only the line's thread touches the cycle once the worker runs; the window sees it
    // through the mailbox.
    CycleMailbox mailbox;
    WindowThreadCalls calls;
    QueuedCycleWindow queuedWindow{*this, calls};
    // The line's recent frames, which the monitor shows; filled on the line's thread, so it
    // is declared before, and outlives, the cycle and the worker.
    FrameRing frameRing;
    std::unique_ptr<TickCycle> cycle;
    std::unique_ptr<LineWorker> worker;
};
