// How long the Win32 window leaves a message waiting, judged from outside the way Windows
// judges a window hung: WM_NULL sent to it every 10 ms with SendMessageTimeout, each round
// trip timed. From outside, so the window is measured as built, with nothing added to it.
//
//   hang-probe [SECONDS]
//
// Waits up to 30 s for the window, probes it for SECONDS (10 unless given) and prints
//   round trips N, median M ms, worst W ms
// It prints figures and asserts nothing; exit status 1 only when there was no window.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The main window's class and title, so neither a message box nor the dialog is taken.
constexpr wchar_t WindowClass[] = L"TarnwellMain";
constexpr wchar_t WindowTitle[] = L"Tarnwell";
constexpr DWORD PeriodMs = 10;
// Windows calls a window hung after 5 s without an answer; longer tells nothing more.
constexpr UINT GiveUpMs = 5000;

HWND WaitForWindow()
{
    for (int tries = 0; tries < 300; ++tries) {
        if (const HWND window = FindWindowW(WindowClass, WindowTitle))
            return window;
        Sleep(100);
    }
    return nullptr;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency)
{
    return (to.QuadPart - from.QuadPart) * 1000.0 / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const HWND window = WaitForWindow();
    if (!window) {
        std::fputs("hang-probe: no Tarnwell window within 30 s\n", stderr);
        return 1;
    }
    // Sleep's steps are 15.6 ms on Windows unless a finer period is asked for.
    timeBeginPeriod(1);
    LARGE_INTEGER frequency, start, sent, answered;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    std::vector<double> trips;
    for (;;) {
        QueryPerformanceCounter(&sent);
        if (Milliseconds(start, sent, frequency) >= seconds * 1000)
            break;
        DWORD_PTR result = 0;
        const bool answer =
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, GiveUpMs, &result) != 0;
        QueryPerformanceCounter(&answered);
        if (!answer && !IsWindow(window))
            break;
        trips.push_back(Milliseconds(sent, answered, frequency));
        Sleep(PeriodMs);
    }
    timeEndPeriod(1);
    if (trips.empty()) {
        std::fputs("hang-probe: the window closed before the first round trip\n", stderr);
        return 1;
    }
    std::sort(trips.begin(), trips.end());
    std::printf("round trips %zu, median %.2f ms, worst %.1f ms\n", trips.size(),
                trips[trips.size() / 2], trips.back());
    return 0;
}
