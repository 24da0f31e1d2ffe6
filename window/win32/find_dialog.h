// The "Find sensor" dialog on Windows: the controls of the shared table scaled to the main
// window's DPI, in the system's message font, over the shared model. Modal to the main window
// without a message loop of its own, so the line's results keep coming through the main
// loop while it is open.
#pragma once

#include "control_table.h"
#include "find_dialog_layout.h"
#include "find_dialog_model.h"
#include "line_worker.h"
#include "thread_calls.h"

#include <windows.h>

#include <string>

class FindDialog : private FindDialogView {
public:
    // Opens the dialog over owner, which stays disabled until the dialog finishes; then
    // finishedMessage is posted to owner, which reads Used and Chosen and deletes the dialog.
    // port is the line's own, used only in jobs on worker.
    FindDialog(HWND owner, UINT finishedMessage, const SearchSettings& settings, LineWorker& worker,
               ThreadCalls& calls, LinePort& port, ModbusRtuMaster& master);
    // A dialog that goes while its search runs ends the search.
    ~FindDialog() override;
    FindDialog(const FindDialog&) = delete;
    FindDialog& operator=(const FindDialog&) = delete;

    bool Used() const { return used; }
    const FoundDevice& Chosen() const { return model.Chosen(); }

private:
    template <class Object>
    friend LRESULT CALLBACK ObjectProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void LayOut(UINT dpi);
    void Command(int id, int notification);
    HWND Control(FindId id) const;
    int SelectedRow() const;

    int AnswerMilliseconds() override;
    bool KeepSearching() override;
    void ShowButtons(const FindButtons& buttons) override;
    void ShowStatus(const std::string& text) override;
    void ShowProgress(int maximum, int value) override;
    void ClearFound() override;
    void AddFound(const std::string& text) override;
    void SelectFound(int row) override;
    void Finish(bool used) override;

    HWND owner;
    UINT finishedMessage;
    HWND window = nullptr;
    ControlTable<FindId> controls;
    HWND arrows = nullptr;  // the answer time's
    HWND unit = nullptr;    // beside the answer time, its "ms"
    HFONT font = nullptr;
    int answerMs = DefaultAnswerMs;  // the last answer time the field held whole
    bool finished = false;
    bool used = false;
    FindDialogModel model;
};
