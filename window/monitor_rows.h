// The line monitor's rows apart from any toolkit: what the line carried since the monitor
// opened, timed and decoded, capped to the newest rows, and the text Copy all and Save give.
// The Qt and Win32 monitors only draw these rows.
#pragma once

#include "frame_ring.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The monitor's texts, the same in both windows.
inline constexpr const char* MonitorCaption = "Line monitor";
inline constexpr const char* MonitorPauseText = "Pause";
inline constexpr const char* MonitorResumeText = "Resume";
inline constexpr const char* MonitorClearText = "Clear";
inline constexpr const char* MonitorCopyText = "Copy all";
inline constexpr const char* MonitorSaveText = "Save...";
inline constexpr const char* MonitorSaveCaption = "Save frames";
inline constexpr const char* MonitorSaveFileName = "tarnwell-frames.txt";
inline constexpr const char* MonitorSaveFailed = "The frames could not be saved.";
// The monitor's first size at 96 dpi.
inline constexpr int MonitorClientWidth = 640;
inline constexpr int MonitorClientHeight = 320;

enum class MonitorColumn { Since, Gap, Direction, Bytes, Meaning };
inline constexpr int MonitorColumnCount = 5;
// The header of each column, in MonitorColumn's order.
inline constexpr const char* MonitorColumnTitles[MonitorColumnCount] = {"ms", "gap", "", "bytes",
                                                                        "meaning"};
// The times read best aligned on their decimal point.
constexpr bool RightAligned(MonitorColumn column)
{
    return column == MonitorColumn::Since || column == MonitorColumn::Gap;
}

struct MonitorRow {
    // In MonitorColumn's order; a row of lost frames has only its meaning.
    std::string columns[MonitorColumnCount];
    // The row as one line of Copy all, as the command line's --verbose prints a frame.
    std::string line;

    const std::string& Text(MonitorColumn column) const
    {
        return columns[static_cast<int>(column)];
    }
};

class MonitorRows {
public:
    // Shows what the ring takes in from now on; times count from opened.
    MonitorRows(const FrameRing& ring, std::chrono::steady_clock::time_point opened);

    // How often the rows catch up with the line.
    static constexpr int RefreshMilliseconds = 100;
    // The rows kept, the newest: a monitor left open for a day on a busy line would otherwise
    // hold every frame in memory twice over (row and text) and grow slower to scroll.
    static constexpr std::size_t MaxRows = 20000;

    // Takes in what the line carried since the last pull, frames the ring no longer held as
    // one row that counts them, then drops the oldest rows beyond MaxRows. Returns how many
    // rows were added, some of which may have been dropped again at once.
    std::size_t Pull();
    // Empties the rows; the times still count from the opening, and the next pull goes on
    // where this one stopped.
    void Clear();

    std::size_t Count() const { return rows.size(); }
    const MonitorRow& Row(std::size_t index) const { return rows[index]; }
    // Every row's line, each ending in a newline; empty when there are no rows.
    std::string AllText() const;

    // Paused, the monitor stops pulling; the ring keeps what comes meanwhile, so nothing it
    // still holds when the technician resumes is missed.
    bool Paused() const { return paused; }
    void SetPaused(bool pause) { paused = pause; }
    const char* PauseButtonText() const { return paused ? MonitorResumeText : MonitorPauseText; }

private:
    void AddFrame(const FrameRing::Entry& entry);
    void AddLost(uint64_t lost);

    const FrameRing& ring;
    uint64_t next;
    const std::chrono::steady_clock::time_point opened;
    std::chrono::steady_clock::time_point previous;
    std::vector<FrameRing::Entry> pulled;  // reused by every pull
    std::deque<MonitorRow> rows;
    bool paused = false;
};

// The words of the row that stands for frames the ring overwrote before the monitor read them.
std::string LostFramesText(uint64_t lost);
