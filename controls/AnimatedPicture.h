// A static control that shows a picture file and plays an animated GIF.
// Each frame of a GIF is cut out as a GIF of its own and decoded by the
// platform's picture reader; other pictures (and one-frame GIFs) are decoded
// whole. A worker thread composes the frames onto the drawing surface under
// a lock and posts the repaint; painting copies the surface under the same
// lock, so the window never shows a half-drawn frame and is only drawn on
// the GUI thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/Sync.h"
#include "platform/Thread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"

struct AnimationFrame {
    ImageData picture;  // the frame's own pixels (width x height), alpha 0 where transparent
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int delay = -1;  // hundredths of a second; -1 without a graphic control extension
    int disposal = 0;
};

class CAnimatedPicture : public CStatic {
public:
    // Decoded frames stop being kept once they hold this many bytes.
    static constexpr size_t kMaxDecodedBytes = size_t{256} << 20;

    CAnimatedPicture();
    ~CAnimatedPicture() override;

    // A window of its own class: the surface is its only painting.
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);

    BOOL LoadFromFile(const char* path);
    // TRUE when a picture was loaded and its surface made.
    BOOL LoadFromMemory(const void* data, size_t size);
    // An animation (a GIF of several frames) starts its thread and gives
    // FALSE; a still picture is drawn once and gives TRUE (FALSE with
    // nothing loaded).
    BOOL Start();
    void StopAnimation();
    void Release();

    bool IsGif() const { return m_bIsGif; }
    bool IsPlaying() const { return m_bPlaying.load(); }
    bool HasThread() const { return m_thread.IsRunning(); }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    const AnimationFrame& GetFrame(int index) const { return m_frames[static_cast<size_t>(index)]; }
    int GetCurrentFrame() const { return m_nCurrent; }
    CSize GetPictureSize() const { return CSize(m_nWidth, m_nHeight); }
    COLORREF GetBackgroundColor() const { return m_crBackground; }
    // A copy of the drawing surface, taken under the surface lock.
    ImageData CopySurface() const;

    // The wait after a frame: its delay in milliseconds, 100 for 4
    // hundredths or less and for frames without a delay.
    static int FrameWaitMs(int delay);

    // One step of the player, as the worker runs it: draw the current frame
    // (saving what is under it first for disposal 3), then dispose of it and
    // go on to the next, clearing the surface after the last. Called directly
    // only while no thread plays.
    bool RenderCurrentFrame();
    void AdvanceFrame();

protected:
    void OnPaint() override;
    void OnDestroy() override;
    afx_msg LRESULT OnFrameReady(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    bool LoadWhole(std::string_view data, bool keepSize);
    bool LoadFrames(std::string_view data);
    bool CreateSurface();
    void DisposeCurrent();
    void Play();
    void PostRepaint();

    ImageData m_still;  // a non-animated picture
    std::vector<AnimationFrame> m_frames;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bIsGif = false;
    std::atomic<bool> m_bPlaying{false};
    std::atomic<bool> m_bStopRequest{false};
    bool m_bSurfaceReady = false;
    mutable std::mutex m_surfaceLock;
    ImageData m_surface;
    ImageData m_saved;  // the area under a frame with disposal 3
    bool m_bHasSaved = false;
    CWorkerThread m_thread;
    CEvent m_stop{FALSE, TRUE};
    int m_nCurrent = 0;
    COLORREF m_crBackground;
};
