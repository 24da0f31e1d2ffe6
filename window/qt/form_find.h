// The "Find sensor" dialog: runs the sensor search on the line's thread and shows what it
// tries, how long is left and every device it finds, so the technician can take one over
// into the main window.
#pragma once

#include "line_worker.h"
#include "sensor_search.h"
#include "window_thread_calls.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

class FormFind : public QDialog {
    Q_OBJECT

public:
    // Starts the search at once. settings names the port and the current group's line
    // settings; its answer time and keepSearching are the dialog's. port is the line's own,
    // used only in jobs on worker.
    FormFind(QWidget* parent, double scale, const SearchSettings& settings, LineWorker& worker,
             WindowThreadCalls& calls, MyRs232Port& port);
    // A dialog that goes while its search runs ends the search.
    ~FormFind() override;

    // The device the technician chose with "Use"; meaningful once the dialog was accepted.
    const FoundDevice& Chosen() const { return chosen; }

    // Close, the close box and Escape: the search stops, and the dialog closes once its job
    // has ended, so the port is free and the cycle may poll again. A tick the search still
    // waits behind runs to its end untouched.
    void reject() override;

private:
    void CreateControls(double scale);
    void StartSearch();
    void StopOrSearchAgain();
    void UseClick();
    // Stops the search, and closes with result once it has ended.
    void CloseAfterSearch(int result);
    void ShowProgress(const SearchProgress& progress);
    void AddFound(const FoundDevice& device);
    void SearchEnded(SearchEnd end, const QString& text);
    void SelectionChanged();

    QSpinBox* sSpinEditFindWait = nullptr;
    QCheckBox* sCheckBoxFindAll = nullptr;
    QProgressBar* ProgressBarFind = nullptr;
    QLabel* sLabelFindStatus = nullptr;
    QListWidget* sListBoxFound = nullptr;
    QPushButton* sButtonFindStop = nullptr;
    QPushButton* sButtonFindUse = nullptr;
    QPushButton* sButtonFindClose = nullptr;

    SearchSettings settings;
    LineWorker& worker;
    WindowThreadCalls& calls;
    MyRs232Port& port;
    // Shared with the search's job, which reads them on the line's thread: stop ends it
    // after the probe under way, cancel at once, and only it.
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<LineInterrupt> cancel;
    bool searching = false;
    int resultWhenEnded = -1;  // a result to close with once the search has ended
    std::vector<FoundDevice> found;
    FoundDevice chosen{};
};
