// The "Commission sensors" dialog on Windows: the controls of the shared table scaled to the
// main window's DPI, in the system's message font, over the shared model, which owns every
// rule. Modal to the main window without a message loop of its own, as the Find dialog is,
// so the line's results and the model's timer come through the main loop while it is open.
#pragma once

#include "commission_dialog_layout.h"
#include "commission_dialog_model.h"
#include "control_table.h"
#include "line_tap.h"
#include "line_worker.h"
#include "single_shot_timer.h"
#include "thread_calls.h"

#include <windows.h>

#include <string>

class CommissionDialog : private CommissionDialogView {
public:
    // Opens the dialog over owner, which stays disabled until the dialog finishes; then
    // finishedMessage is posted to owner, which deletes the dialog. defaults fill the plan
    // and name the port; the run's jobs go to worker, its frames to tap (may be null).
    CommissionDialog(HWND owner, UINT finishedMessage, const CommissionPlan& defaults,
                     LineWorker& worker, ThreadCalls& calls, LineTap* tap);
    // A dialog that goes while a job runs ends the job.
    ~CommissionDialog() override;
    CommissionDialog(const CommissionDialog&) = delete;
    CommissionDialog& operator=(const CommissionDialog&) = delete;

    // Started and not yet ended; the record's file dialog cannot be open then.
    bool RunUnderWay() const { return model.Running(); }

private:
    template <class Object>
    friend LRESULT CALLBACK ObjectProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void FillLists();
    void AddColumns();
    void LayOut(UINT dpi);
    void Command(int id, int notification);
    HWND Control(CommissionId id) const;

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

    HWND owner;
    UINT finishedMessage;
    HWND window = nullptr;
    ControlTable<CommissionId> controls;
    HFONT font = nullptr;
    SingleShotTimer timer;
    bool finished = false;
    CommissionDialogModel model;
};
