// The Win32 trend's repaint for a day at one poll a second (86,400 readings), as the canvas
// does it after each poll: the model's layout and GDI's drawing into an off-screen bitmap,
// then the copy to a window on the screen. Run under Wine by hand or by a script; prints the
// thread's CPU time, which a shared machine leaves as it is, and wall time.
//
//   trend-repaint.exe [WIDTH HEIGHT [REPAINTS]]   (1920 1080 30 unless given)
#include "dpi_scale.h"
#include "trend_paint.h"
#include "trend_readings.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double CpuMs()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) / 1e4;
}

double WallMs()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return now.QuadPart * 1e3 / frequency.QuadPart;
}

void Report(const std::string& what, std::vector<double> cpu, std::vector<double> wall)
{
    std::ranges::sort(wall);
    const std::size_t n = cpu.size();
    double total = 0;
    for (const double ms : cpu)
        total += ms;
    std::printf("%-20s CPU mean %.2f ms; wall median %.2f ms, worst %.2f ms (%zu)\n",
                what.c_str(), total / n, wall[n / 2], wall.back(), n);
}

}  // namespace

int main(int argc, char** argv)
{
    const SIZE size{argc > 2 ? std::atoi(argv[1]) : 1920, argc > 2 ? std::atoi(argv[2]) : 1080};
    const int repaints = argc > 3 ? std::atoi(argv[3]) : 30;
    TrendSamples samples;
    AddDay(samples, TrendTestStart, 86'400);
    std::printf("samples %zu, held %.2f MB; canvas %ld x %ld\n", samples.Count(),
                samples.Bytes() / double(1 << 20), size.cx, size.cy);

    const LOGFONTW face = MessageFont(96);
    const HFONT font = CreateFontIndirectW(&face);
    const HWND window = CreateWindowExW(0, L"STATIC", L"trend", WS_POPUP | WS_VISIBLE, 0, 0,
                                        size.cx, size.cy, nullptr, nullptr, nullptr, nullptr);
    TrendModel model(samples, ".");
    for (const int span : {3, 2}) {
        model.SetSpan(span);
        std::vector<double> cpu, wall;
        for (int i = 0; i < repaints; ++i) {
            const double cpuStart = CpuMs(), wallStart = WallMs();
            const HBITMAP bitmap = TrendBitmap(model, font, size, 96);
            const HDC screen = GetDC(window);
            const HDC memory = CreateCompatibleDC(screen);
            const HGDIOBJ old = SelectObject(memory, bitmap);
            BitBlt(screen, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
            GdiFlush();
            SelectObject(memory, old);
            DeleteDC(memory);
            ReleaseDC(window, screen);
            DeleteObject(bitmap);
            cpu.push_back(CpuMs() - cpuStart);
            wall.push_back(WallMs() - wallStart);
        }
        Report(std::string(TrendSpanTexts[span]) + ": repaint", cpu, wall);
    }
    DestroyWindow(window);
    DeleteObject(font);
    return 0;
}
