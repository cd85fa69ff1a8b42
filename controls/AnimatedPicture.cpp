/*
 * Decodes a picture or GIF into memory and composes it onto one off-screen surface that painting
 * copies to the window. Loading always releases the old picture first, then fills either m_still
 * or m_frames and makes the surface; Start then draws the still once or runs Play on the worker.
 * The worker renders, waits and advances, and asks for repaints by posted message. The surface is
 * shared under m_surfaceLock, while the frame list has no lock and may change only after
 * StopAnimation has joined the worker.
 */
#include "controls/AnimatedPicture.h"

#include <algorithm>
#include <string>

#include "controls/GifFrames.h"
#include "platform/FileSystem.h"
#include "platform/SysColors.h"
#include "platform/ui/PictureReader.h"

namespace {

// Posted by the worker after a frame is on the surface.
constexpr UINT WM_ANIMATION_FRAME = WM_APP + 0x125;
constexpr DWORD kStopWaitMs = 5000;
// Widened to 64 bits before multiplying, so the product is not computed in int.
constexpr int64_t kMaxPicturePixels = int64_t{kMaxGifScreenSide} * kMaxGifScreenSide;
// Larger files are not taken for a picture.
constexpr uint64_t kMaxFileBytes = 64u << 20;

// COLORREF keeps red in its lowest byte and the pixels keep blue there, so the channels are
// swapped: RGB(255, 0, 0), which is 0x000000FF, becomes 0xFFFF0000.
uint32_t Argb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

ImageData Filled(int width, int height, COLORREF colour) {
    ImageData img;
    img.width = width;
    img.height = height;
    img.argb.assign(static_cast<size_t>(width) * height, Argb(colour));
    return img;
}

// The part of `from` at (x, y) of the given size, cut to what it holds.
ImageData Cut(const ImageData& from, int x, int y, int width, int height) {
    ImageData out;
    // Both corners are clamped. From a picture 10 wide, x = 8 with width 5 gives 2 columns; x = -2
    // with width 5 gives the 3 columns from 0. An area wholly outside gives an empty picture.
    const int x0 = std::clamp(x, 0, from.width), y0 = std::clamp(y, 0, from.height);
    out.width = std::clamp(x + width, x0, from.width) - x0;
    out.height = std::clamp(y + height, y0, from.height) - y0;
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    for (int row = 0; row < out.height; ++row) {
        const auto src = from.argb.begin() + static_cast<ptrdiff_t>(y0 + row) * from.width + x0;
        std::copy(src, src + out.width, out.argb.begin() + static_cast<ptrdiff_t>(row) * out.width);
    }
    return out;
}

// Draws the picture at (x, y), leaving its transparent pixels out.
void Compose(ImageData& onto, const ImageData& picture, int x, int y) {
    for (int row = 0; row < picture.height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= onto.height) continue;
        for (int col = 0; col < picture.width; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= onto.width) continue;
            const uint32_t p = picture.argb[static_cast<size_t>(row) * picture.width + col];
            // There is no blending: a pixel at least half opaque replaces the one below with full
            // alpha, others leave it alone, so the surface stays opaque.
            if ((p >> 24) >= 0x80) onto.argb[static_cast<size_t>(ty) * onto.width + tx] = p | 0xFF000000u;
        }
    }
}

// Copies the picture over the area at (x, y), transparent pixels included.
void Put(ImageData& onto, const ImageData& picture, int x, int y) {
    for (int row = 0; row < picture.height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= onto.height) continue;
        for (int col = 0; col < picture.width; ++col) {
            const int tx = x + col;
            if (tx >= 0 && tx < onto.width)
                onto.argb[static_cast<size_t>(ty) * onto.width + tx] = picture.argb[static_cast<size_t>(row) * picture.width + col];
        }
    }
}

void Fill(ImageData& onto, int x, int y, int width, int height, COLORREF colour) {
    const uint32_t c = Argb(colour);
    for (int row = std::max(y, 0); row < std::min(y + height, onto.height); ++row)
        for (int col = std::max(x, 0); col < std::min(x + width, onto.width); ++col)
            onto.argb[static_cast<size_t>(row) * onto.width + col] = c;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAnimatedPicture, CStatic)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_ANIMATION_FRAME, OnFrameReady)
END_MESSAGE_MAP()

CAnimatedPicture::CAnimatedPicture() : m_crBackground(RGB(255, 255, 255)) {}

// The worker uses the members, so it has to be joined before they are destroyed.
CAnimatedPicture::~CAnimatedPicture() { Release(); }

BOOL CAnimatedPicture::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(nullptr, lpszText, dwStyle, rect, pParentWnd, nID);
}

// The delay is in hundredths: 5 gives 50 ms, while 4, 0 and -1 all give 100 ms, so a GIF without
// usable delays does not spin the worker.
int CAnimatedPicture::FrameWaitMs(int delay) { return delay <= 4 ? 100 : delay * 10; }

BOOL CAnimatedPicture::LoadFromFile(const char* path) {
    std::string bytes;
    const std::optional<uint64_t> size = path ? files::FileSize(path) : std::nullopt;
    // The size is checked before reading, so an oversized file is never pulled into memory.
    // Failing here keeps the picture loaded before; a failure inside LoadFromMemory leaves none.
    if (!size || *size > kMaxFileBytes || !files::ReadAll(path, bytes)) return FALSE;
    return LoadFromMemory(bytes.data(), bytes.size());
}

BOOL CAnimatedPicture::LoadFromMemory(const void* data, size_t size) {
    // Stops the worker before its frames are replaced, and resets the size and flags that the
    // loaders below fill in.
    Release();
    if (!data || size == 0) return FALSE;
    const std::string_view bytes(static_cast<const char*>(data), size);
    bool loaded;
    if (IsGifData(bytes)) {
        m_bIsGif = true;
        loaded = LoadFrames(bytes);
    } else {
        loaded = LoadWhole(bytes, false);
    }
    if (!loaded || !CreateSurface()) {
        Release();
        return FALSE;
    }
    return TRUE;
}

// With keepSize the size already set stays, so a one-frame GIF keeps its logical screen size
// rather than taking the decoded picture's.
bool CAnimatedPicture::LoadWhole(std::string_view data, bool keepSize) {
    if (!DecodePicture(data.data(), data.size(), m_still, kMaxPicturePixels)) return false;
    if (!keepSize) {
        m_nWidth = m_still.width;
        m_nHeight = m_still.height;
    }
    return true;
}

bool CAnimatedPicture::LoadFrames(std::string_view data) {
    GifLayout layout;
    if (!ScanGif(data, layout) || layout.frames.empty() || layout.width <= 0 || layout.height <= 0) return false;
    m_nWidth = layout.width;
    m_nHeight = layout.height;
    // m_frames stays empty here, which sends Start down the still picture path.
    if (layout.frames.size() == 1) return LoadWhole(data, true);
    size_t held = 0;
    for (const GifGraphicBlock& block : layout.frames) {
        const std::string stream = ExtractFrameStream(data, layout, block);
        ImageData decoded;
        // A frame that cannot be decoded is left out and the rest still play, so m_frames may be
        // shorter than the layout's list.
        if (!DecodePicture(stream.data(), stream.size(), decoded, kMaxPicturePixels)) continue;
        AnimationFrame frame;
        frame.left = block.left, frame.top = block.top;
        frame.delay = block.delay, frame.disposal = block.disposal;
        // The reader gives the frame alone or placed on the logical screen.
        const bool onScreen = decoded.width >= block.left + block.width && decoded.height >= block.top + block.height &&
                              (decoded.width != block.width || decoded.height != block.height);
        // For a 20 x 10 block at (5, 5) on a 100 x 80 screen, a decoded 100 x 80 picture is cut to
        // the block, while a 20 x 10 one is kept as it is.
        frame.picture = onScreen ? Cut(decoded, block.left, block.top, block.width, block.height) : std::move(decoded);
        frame.width = frame.picture.width, frame.height = frame.picture.height;
        const size_t bytes = frame.picture.argb.size() * sizeof(uint32_t);
        // Past the limit the animation is cut short, not refused; the load fails only if no frame
        // at all was kept.
        if (held + bytes > kMaxDecodedBytes) break;
        held += bytes;
        m_frames.push_back(std::move(frame));
    }
    return !m_frames.empty();
}

bool CAnimatedPicture::CreateSurface() {
    if (m_nWidth <= 0 || m_nHeight <= 0) return false;
    if (m_hWnd) SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_crBackground = GetSysColor(COLOR_BTNFACE);
    std::lock_guard<std::mutex> hold(m_surfaceLock);
    m_surface = Filled(m_nWidth, m_nHeight, GetSysColor(COLOR_MENU));
    m_bSurfaceReady = true;
    return true;
}

BOOL CAnimatedPicture::Start() {
    if (!m_bSurfaceReady) return FALSE;
    if (m_bIsGif && m_frames.size() > 1) {
        if (m_thread.IsRunning()) return FALSE;
        // The flag and the event are cleared before the thread starts, or the new worker could
        // leave at once on an old stop. m_bPlaying is set here too, so IsPlaying is true without
        // waiting for the worker's first step.
        m_bStopRequest = false;
        m_stop.ResetEvent();
        m_bPlaying = true;
        if (!m_thread.Start([this] { Play(); })) m_bPlaying = false;
        return FALSE;
    }
    if (m_bIsGif && m_frames.size() == 1) {
        // One frame of several decoded: it is shown as a still picture.
        RenderCurrentFrame();
        if (m_hWnd) InvalidateRect(nullptr, FALSE);
        return TRUE;
    }
    if (m_still.IsNull()) return FALSE;
    {
        std::lock_guard<std::mutex> hold(m_surfaceLock);
        Compose(m_surface, m_still, 0, 0);
    }
    if (m_hWnd) InvalidateRect(nullptr, FALSE);
    return TRUE;
}

// Runs on the worker thread. m_nCurrent survives a stop, so a restart first disposes of the frame
// that was showing and then draws it again.
void CAnimatedPicture::Play() {
    m_bPlaying = true;
    DisposeCurrent();
    while (!m_bStopRequest) {
        const AnimationFrame& frame = m_frames[static_cast<size_t>(m_nCurrent)];
        if (RenderCurrentFrame()) PostRepaint();
        // The wait between frames is also the stop signal: setting the event ends it early instead
        // of after the full delay.
        if (m_bStopRequest || m_stop.Wait(static_cast<DWORD>(FrameWaitMs(frame.delay))) == WAIT_OBJECT_0) break;
        if (m_bStopRequest) break;
        AdvanceFrame();
    }
    m_bPlaying = false;
}

bool CAnimatedPicture::RenderCurrentFrame() {
    if (m_frames.empty()) return false;
    const AnimationFrame& frame = m_frames[static_cast<size_t>(m_nCurrent)];
    std::lock_guard<std::mutex> hold(m_surfaceLock);
    // What lies under the frame has to be saved before Compose overwrites it; DisposeCurrent puts
    // it back.
    if (frame.disposal == 3) {
        m_saved = Cut(m_surface, frame.left, frame.top, frame.width, frame.height);
        m_bHasSaved = true;
    }
    Compose(m_surface, frame.picture, frame.left, frame.top);
    return true;
}

// Takes the surface lock itself. The mutex is not recursive, so callers must not hold it;
// AdvanceFrame locks only after this returns.
void CAnimatedPicture::DisposeCurrent() {
    if (m_frames.empty()) return;
    const AnimationFrame& frame = m_frames[static_cast<size_t>(m_nCurrent)];
    std::lock_guard<std::mutex> hold(m_surfaceLock);
    if (frame.disposal == 2) {
        Fill(m_surface, frame.left, frame.top, frame.width, frame.height, m_crBackground);
    } else if (frame.disposal == 3 && m_bHasSaved) {
        // Cut started at 0 when the frame's corner was negative, so the saved area goes back at
        // the clamped corner.
        Put(m_surface, m_saved, std::max(frame.left, 0), std::max(frame.top, 0));
        m_saved = ImageData{};
        m_bHasSaved = false;
    }
}

void CAnimatedPicture::AdvanceFrame() {
    if (m_frames.empty()) return;
    DisposeCurrent();
    // With 3 frames the index runs 0, 1, 2 and back to 0, and each new round starts on a plain
    // background.
    if (++m_nCurrent >= static_cast<int>(m_frames.size())) {
        m_nCurrent = 0;
        std::lock_guard<std::mutex> hold(m_surfaceLock);
        Fill(m_surface, 0, 0, m_nWidth, m_nHeight, m_crBackground);
    }
}

void CAnimatedPicture::PostRepaint() {
    // Posted, not sent: the worker never waits for the GUI thread, which may itself be waiting in
    // Join. Without a window the frames are still composed.
    if (m_hWnd) PostMessage(WM_ANIMATION_FRAME);
}

LRESULT CAnimatedPicture::OnFrameReady(WPARAM, LPARAM) {
    InvalidateRect(nullptr, FALSE);
    return 0;
}

ImageData CAnimatedPicture::CopySurface() const {
    std::lock_guard<std::mutex> hold(m_surfaceLock);
    // The copy is made before the guard goes out of scope, so it is still covered by the lock.
    return m_surface;
}

void CAnimatedPicture::OnPaint() {
    // Made before the early returns, because it validates the update region; otherwise WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    if (!m_bSurfaceReady) return;
    CBitmap bitmap;
    if (!bitmap.FromImageData(CopySurface())) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc)) return;
    CBitmap* old = mem.SelectObject(&bitmap);
    dc.BitBlt(0, 0, m_nWidth, m_nHeight, &mem, 0, 0, SRCCOPY);
    // The bitmap has to be out of the DC before either is destroyed.
    mem.SelectObject(old);
}

void CAnimatedPicture::OnDestroy() {
    // The worker posts to m_hWnd, so it is stopped while the window still exists.
    StopAnimation();
    CStatic::OnDestroy();
}

// Harmless when no worker runs; Release calls it on every load. Never call it while holding
// m_surfaceLock, since the worker may need that lock to finish its frame and the join would not
// end.
void CAnimatedPicture::StopAnimation() {
    m_bPlaying = false;
    m_bStopRequest = true;
    m_stop.SetEvent();
    // The frames and the surface are freed after a stop, so a worker that
    // has not left within the usual wait is still waited for.
    if (!m_thread.Join(kStopWaitMs)) m_thread.Join();
    // Reset only after the join, so the worker cannot miss the request.
    m_stop.ResetEvent();
    m_bStopRequest = false;
}

void CAnimatedPicture::Release() {
    StopAnimation();
    m_still = ImageData{};
    m_frames.clear();
    {
        std::lock_guard<std::mutex> hold(m_surfaceLock);
        m_surface = ImageData{};
        m_saved = ImageData{};
    }
    m_bHasSaved = false;
    m_bSurfaceReady = false;
    m_bIsGif = false;
    m_nWidth = m_nHeight = 0;
    m_nCurrent = 0;
    m_crBackground = RGB(255, 255, 255);
}
