// The "Commission" dialog in Qt: its controls from the shared table, its events handed to
// the shared model, and what the model says shown on the controls.
#pragma once

#include "commission_dialog_model.h"
#include "line_tap.h"
#include "line_worker.h"
#include "window_thread_calls.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

class CommissionDialog : public QDialog, private CommissionDialogView {
    Q_OBJECT

public:
    // defaults name the port and fill the plan; the run's line jobs go to worker, their
    // results come back through calls, and their frames go to tap.
    CommissionDialog(QWidget* parent, double scale, const CommissionPlan& defaults,
                     LineWorker& worker, WindowThreadCalls& calls, LineTap* tap);
    ~CommissionDialog() override;

    // Close, the close box and Escape: the run stops, and the dialog closes once its job has
    // ended and the sensor under way is recorded.
    void reject() override;

private:
    void CreateControls(double scale);

    CommissionFields Fields() override;
    void ShowFields(const CommissionFields& fields) override;
    std::string LabelText() override;
    void SetLabelText(const std::string& text) override;
    void ShowLabelCaption(const std::string& text) override;
    void ShowButtons(const CommissionButtons& buttons) override;
    void ShowStep(const std::string& text) override;
    void AddDone(const std::array<std::string, 7>& columns) override;
    std::string ChooseRecordFile(const std::string& path) override;
    void StartTimer(int milliseconds) override;
    void StopTimer() override;
    void Finish() override;

    QLineEdit* commissionArrivalAddressField = nullptr;
    QComboBox* commissionArrivalBaudList = nullptr;
    QComboBox* commissionArrivalParityList = nullptr;
    QCheckBox* commissionSearchEachBox = nullptr;
    QLineEdit* commissionFirstAddressField = nullptr;
    QLineEdit* commissionStepField = nullptr;
    QLineEdit* commissionCountField = nullptr;
    QLineEdit* commissionAddressListField = nullptr;
    QComboBox* commissionNewBaudList = nullptr;
    QComboBox* commissionNewParityList = nullptr;
    QLineEdit* commissionRecordField = nullptr;
    QPushButton* commissionBrowseButton = nullptr;
    QLabel* commissionLabelCaption = nullptr;
    QLineEdit* commissionLabelField = nullptr;
    QLabel* commissionStepText = nullptr;
    QTableWidget* commissionDoneTable = nullptr;
    QPushButton* commissionStartButton = nullptr;
    QPushButton* commissionSkipButton = nullptr;
    QPushButton* commissionStopButton = nullptr;
    QPushButton* commissionCloseButton = nullptr;
    // The plan's controls, which take input before the run only.
    std::vector<QWidget*> plan;
    // The pause before the next line action, one shot at a time.
    QTimer* pause = nullptr;

    CommissionDialogModel model;
};
