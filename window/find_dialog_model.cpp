// The dialog's states: a search runs from the start and again on "Search again"; Stop lets
// it end before its next probe; Close and "Use" stop it at once and finish the dialog only
// once its job has ended, so the port is free when the polls come back.
#include "find_dialog_model.h"

#include "decimal_text.h"
#include "port_path.h"
#include "sensor_profiles.h"

#include <algorithm>
#include <cmath>

std::string FindTimeLeft(double seconds)
{
    const long whole = std::lround(std::ceil(seconds));
    const long hours = whole / 3600, minutes = whole % 3600 / 60, rest = whole % 60;
    std::string text;
    if (hours > 0)
        text = std::to_string(hours) + " h " + std::to_string(minutes) + " min";
    else if (minutes > 0)
        text = std::to_string(minutes) + " min " + std::to_string(rest) + " s";
    else
        text = std::to_string(rest) + " s";
    return "about " + text + " left";
}

std::string FindProgressText(const SearchProgress& progress)
{
    const SensorSettings& tried = progress.tried;
    return std::to_string(BaudRates[tried.baudIndex]) + " baud, " + ParityNames[tried.parityIndex] +
        " parity, address " + std::to_string(tried.address) + "\n" +
        FindTimeLeft(progress.secondsLeft);
}

int AnswerTimeTyped(const std::string& text, int previous)
{
    // Four characters at most, as the field takes.
    const DecimalText typed = ReadDecimal(text);
    return text.size() <= 4 && typed.kind == DecimalText::Kind::Number &&
            typed.value >= ShortestAnswerMs && typed.value <= LongestAnswerMs
        ? static_cast<int>(typed.value)
        : previous;
}

SearchSettings SearchSettingsOf(const LineSelections& shown)
{
    return {PortPath(shown.portName), shown.present};
}

FindDialogModel::FindDialogModel(FindDialogView& view, const SearchSettings& settings,
                                 std::unique_ptr<FindSearchLine> line)
    : view(view)
    , settings(settings)
    , line(std::move(line))
{
}

FindDialogModel::~FindDialogModel()
{
    line->Stop();
    line->Cancel();
}

void FindDialogModel::Start()
{
    settings.answerMilliseconds = static_cast<unsigned>(view.AnswerMilliseconds());
    settings.keepSearching = view.KeepSearching();
    found.clear();
    selected = -1;
    view.ClearFound();
    progressMaximum = 1;
    view.ShowProgress(progressMaximum, 0);
    view.ShowStatus("");
    searching = true;
    ShowButtons();
    line->Start(settings, *this);
}

void FindDialogModel::StopOrSearchAgain()
{
    if (finishUsed)
        return;
    if (searching)
        line->Stop();
    else
        Start();
}

void FindDialogModel::SelectionChanged(int row)
{
    selected = row;
    ShowButtons();
}

void FindDialogModel::Use(int row)
{
    if (finishUsed || !Usable(row))
        return;
    chosen = found[static_cast<size_t>(row)];
    CloseAfterSearch(true);
}

void FindDialogModel::Close()
{
    if (!finishUsed)
        CloseAfterSearch(false);
}

bool FindDialogModel::Usable(int row) const
{
    // A line that says several devices answer names no one device to use.
    return row >= 0 && row < static_cast<int>(found.size()) &&
           !found[static_cast<size_t>(row)].several;
}

void FindDialogModel::CloseAfterSearch(bool used)
{
    if (!searching) {
        view.Finish(used);
        return;
    }
    // The dialog stays up, and the window live, until the job has ended: only then is the
    // port free for the polls. Its own cancellation cuts the probe or read under way short,
    // so that is a moment rather than a whole answer time and the identifying reads.
    finishUsed = used;
    line->Stop();
    line->Cancel();
    ShowButtons();
}

void FindDialogModel::Progress(const SearchProgress& progress)
{
    // Both counts fit an int: two sweeps of 4446 probes.
    progressMaximum = static_cast<int>(progress.planned);
    view.ShowProgress(progressMaximum, static_cast<int>(progress.done));
    view.ShowStatus(FindProgressText(progress));
}

void FindDialogModel::Found(const FoundDevice& device)
{
    found.push_back(device);
    view.AddFound(device.text);
    if (found.size() == 1) {
        selected = 0;
        view.SelectFound(0);
        ShowButtons();
    }
}

void FindDialogModel::Ended(SearchEnd end, const std::string& text)
{
    searching = false;
    if (finishUsed) {
        view.Finish(*finishUsed);
        return;
    }
    if (end == SearchEnd::Found || end == SearchEnd::NothingFound)
        view.ShowProgress(progressMaximum, progressMaximum);
    view.ShowStatus(end == SearchEnd::Found ? FindChooseText : text);
    ShowButtons();
}

void FindDialogModel::ShowButtons()
{
    // While closing nothing more may be asked: the dialog only waits for its job to end.
    const bool closing = finishUsed.has_value();
    view.ShowButtons({searching ? FindStopText : FindSearchAgainText, !closing,
                      !closing && Usable(selected), !closing});
}
