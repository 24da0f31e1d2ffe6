// The "Find sensor" dialog in Qt: its controls from the shared table, its events handed to
// the shared model, and what the model says shown on the controls.
#pragma once

#include "find_dialog_layout.h"
#include "find_dialog_model.h"
#include "line_worker.h"
#include "window_thread_calls.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QLabel;

class FindDialog : public QDialog, private FindDialogView {
    Q_OBJECT

public:
    // Starts the search at once. settings names the port and the current group's line
    // settings; its answer time and keepSearching are the dialog's. port is the line's own,
    // used only in jobs on worker.
    FindDialog(QWidget* parent, double scale, const SearchSettings& settings, LineWorker& worker,
               WindowThreadCalls& calls, LinePort& port, ModbusRtuMaster& master);
    ~FindDialog() override;

    // The device the technician chose with "Use"; meaningful once the dialog was accepted.
    const FoundDevice& Chosen() const { return model.Chosen(); }

    // Close, the close box and Escape: the search stops, and the dialog closes once its job
    // has ended. A tick the search still waits behind runs to its end untouched.
    void reject() override;

private:
    void CreateControls(double scale);
    QPushButton* AddButton(const LayoutRow<FindId>& laidOut, double scale);

    int AnswerMilliseconds() override;
    bool KeepSearching() override;
    void ShowButtons(const FindButtons& buttons) override;
    void ShowStatus(const std::string& text) override;
    void ShowProgress(int maximum, int value) override;
    void ClearFound() override;
    void AddFound(const std::string& text) override;
    void SelectFound(int row) override;
    void Finish(bool used) override;

    QSpinBox* findAnswerTimeField = nullptr;
    QCheckBox* findKeepSearchingBox = nullptr;
    QProgressBar* findProgress = nullptr;
    QLabel* findStatusText = nullptr;
    QListWidget* findFoundList = nullptr;
    QPushButton* findStopButton = nullptr;
    QPushButton* findUseButton = nullptr;
    QPushButton* findCloseButton = nullptr;

    FindDialogModel model;
};
