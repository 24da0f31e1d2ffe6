// Rows are taken in on a timer rather than per frame, so a busy line costs the window one
// redraw per refresh however many frames it carries; the ring keeps what arrives meanwhile.
#include "monitor_rows.h"

#include "frame_text.h"

#include <charconv>

namespace {

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// One decimal, with a point whatever the user's locale: the columns are read beside the
// hex bytes, not as the measurement is.
std::string Tenths(double milliseconds)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, milliseconds,
                                   std::chars_format::fixed, 1);
    return std::string(text, end.ptr);
}

}  // namespace

MonitorRows::MonitorRows(const FrameRing& ring, std::chrono::steady_clock::time_point opened)
    : ring(ring)
    , next(ring.Written())
    , opened(opened)
    , previous(opened)
{
}

std::size_t MonitorRows::Pull()
{
    pulled.clear();
    const uint64_t lost = ring.ReadFrom(next, pulled);
    const std::size_t before = rows.size();
    if (lost > 0)
        AddLost(lost);
    for (const FrameRing::Entry& entry : pulled)
        AddFrame(entry);
    const std::size_t added = rows.size() - before;
    if (rows.size() > MaxRows)
        rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(rows.size() - MaxRows));
    return added;
}

void MonitorRows::Clear()
{
    rows.clear();
}

void MonitorRows::AddFrame(const FrameRing::Entry& entry)
{
    const double since = Milliseconds(entry.at - opened);
    const double gap = Milliseconds(entry.at - previous);
    previous = entry.at;
    MonitorRow& row = rows.emplace_back();
    row.columns[static_cast<int>(MonitorColumn::Since)] = Tenths(since);
    row.columns[static_cast<int>(MonitorColumn::Gap)] = Tenths(gap);
    row.columns[static_cast<int>(MonitorColumn::Direction)] =
        DirectionText(entry.direction);
    row.columns[static_cast<int>(MonitorColumn::Bytes)] = HexBytes(entry.bytes, entry.count);
    row.columns[static_cast<int>(MonitorColumn::Meaning)] =
        DecodeFrame(entry.direction, entry.bytes, entry.count);
    row.line = FrameLine(since, gap, entry.direction, entry.bytes, entry.count);
}

void MonitorRows::AddLost(uint64_t lost)
{
    MonitorRow& row = rows.emplace_back();
    row.line = LostFramesText(lost);
    row.columns[static_cast<int>(MonitorColumn::Meaning)] = row.line;
}

std::string MonitorRows::AllText() const
{
    std::string text;
    for (const MonitorRow& row : rows)
        text += row.line + '\n';
    return text;
}

std::string LostFramesText(uint64_t lost)
{
    return std::to_string(lost) + " frames came and went while the monitor did not look";
}
