// The tool's one window in Qt: the port and the sensor's present and new line settings, the
// measurement display, and the switch of the 100 ms ticks. Its rules are the model's
// (main_window_model.h); the window creates the controls, forwards their events and draws.
#pragma once

#include "commission_dialog.h"
#include "find_dialog.h"
#include "monitor_window.h"
#include "trend_window.h"
#include "main_layout.h"
#include "main_window_model.h"
#include "start_options.h"
#include "window_thread_calls.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

class PortComboBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

class MainWindow : public QWidget, public MainWindowView {
    Q_OBJECT

public:
    // arguments: the program's, after its name and Qt's own; what they set is shown before
    // the first tick, and a value refused is named in a box once the window's loop runs.
    explicit MainWindow(const std::vector<std::string>& arguments = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // A tick at once on the line's thread, after whatever job is under way, and the
    // cadence on again from its end.
    void TickNow() { model.TickNow(); }
    void RequestSet();
    // Opens the "Find sensor" dialog; the ticks wait until it closes, as the search holds
    // the port for its whole run.
    void OpenFind();
    // Opens the "Commission" dialog; the ticks wait until it closes, as its run holds the
    // port between its jobs.
    void OpenCommission();
    void OpenMonitor();
    void OpenTrend();

    MainWindowModel& Model() { return model; }

    std::string PortNameText() override;
    int ListIndex(MainList list) override;
    int AddressValue(MainAddress field) override;
    void SelectListIndex(MainList list, int index) override;
    void SetAddressValue(MainAddress field, int address) override;
    double LaidOutPoints(MainText box) override;
    bool TextFits(MainText box, const std::string& text, double points) override;
    void ShowText(MainText box, const std::string& text, TextColour colour,
                  double points) override;
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                     const std::string& details) override;
    void ShowException(const std::string& what) override;
    void ShowDirectionStatus(const std::string& words) override;
    std::string ChooseRecordFile(const std::string& offered) override;
    void ShowRecord(const std::string& buttonText, const std::string& words) override;

private:
    void CreateControls();
    void FillAndStart();
    void CloseAndShutDown();

    // A control's rectangle of the 96 dpi layout on this screen, and its text there.
    QRect Placed(MainId id) const;
    static QString LaidOutText(MainId id);
    QGroupBox* AddGroup(QWidget* parent, MainId id);
    QComboBox* AddList(QWidget* parent, MainId id) const;
    QSpinBox* AddAddressField(QWidget* parent, MainId id) const;
    void FindClosed(int result);
    void CommissionClosed();
    QComboBox* List(MainList list) const;
    QSpinBox* Field(MainAddress field) const;
    QLabel* TextLabel(MainText box) const;
    QFont TextFont(MainText box, double points) const;
    QLabel* AddLabel(QWidget* parent, MainId id);

    double scale = 1.0;
    QFont measurementFont;
    StartOptions startOptions;

    PortComboBox* portList = nullptr;
    QComboBox* baudList = nullptr;
    QComboBox* parityList = nullptr;
    QSpinBox* addressField = nullptr;
    QComboBox* newBaudList = nullptr;
    QComboBox* newParityList = nullptr;
    QSpinBox* newAddressField = nullptr;
    QPushButton* setButton = nullptr;
    QPushButton* findButton = nullptr;
    QPushButton* commissionButton = nullptr;
    QPushButton* monitorButton = nullptr;
    QPushButton* recordButton = nullptr;
    QLabel* recordText = nullptr;  // whether readings are recorded and where
    QPointer<MonitorWindow> monitorWindow;  // while the monitor is open
    QPushButton* trendButton = nullptr;
    QPointer<TrendWindow> trendWindow;             // while the trend is open
    FindDialog* findDialog = nullptr;              // while the dialog is open
    CommissionDialog* commissionDialog = nullptr;  // while the dialog is open
    QLabel* measurementText = nullptr;
    QLabel* infoText = nullptr;
    QLabel* diagnosisText = nullptr;  // why there is no sensor, beneath the measurement
    QComboBox* directionList = nullptr;
    QLabel* directionInUseText = nullptr;  // which way the port went

    WindowThreadCalls calls;
    MainWindowModel model{*this, calls};
};
