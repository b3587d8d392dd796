// The edges of skinned scroll bars, vertical and horizontal, found from what is painted rather than
// from the layout: each part answers a press from its first to its last pixel and its neighbour
// from the next one, the bar starts at the window's first pixel and ends at its last, and a
// dragged thumb takes the position nearest to where the mouse leaves it.
#include <cmath>

#include "scroll_test_support.h"

using namespace sbtest;

namespace {

// The bar under test: SB_VERT or SB_HORZ.
class ScrollBarEdgeTest : public CSkinnerTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        CSkinnerTest::SetUp();
        ApplySkin(Objects());
        WinTestPumpUntilIdle();
        hwnd = MakeScrolled(Vertical() ? WS_VSCROLL : WS_HSCROLL);
        counter = std::make_unique<CMessageCounter>(hwnd, Vertical() ? WM_VSCROLL : WM_HSCROLL);
        ASSERT_TRUE(InitializeSkinSB(hwnd));
        // The platform showed the window's vertical bar when it was given its range: each bar
        // is tried alone.
        SkinSB_ShowScrollBar(hwnd, Vertical() ? SB_HORZ : SB_VERT, FALSE);
        WinTestPumpUntilIdle();
        RECT w;
        GetWindowRect(hwnd, &w);
        width = w.right - w.left;
        height = w.bottom - w.top;
    }
    void TearDown() override
    {
        WinTestMouseButton(nullptr, WINTEST_LEFT, FALSE, 0, 0);
        WinTestPumpUntilIdle();
        counter.reset();
        DestroyWindow(hwnd);
        WinTestPumpUntilIdle();
        CSkinnerTest::TearDown();
    }
    static bool Vertical() { return GetParam() == SB_VERT; }
    // The window's length along the bar.
    int Length() const { return Vertical() ? height : width; }
    // A point `along` the bar, `across` pixels from the window's edge it lies on (the middle of
    // its thickness by default).
    POINT On(int along, int across = kBar / 2) const
    {
        return Vertical() ? POINT{width - across, along} : POINT{along, height - across};
    }
    void SetBar(int maxPos, UINT page, int pos)
    {
        SCROLLINFO si{sizeof si, SIF_ALL, 0, maxPos, page, pos, 0};
        SkinSB_SetScrollInfo(hwnd, GetParam(), &si, TRUE);
        WinTestPumpUntilIdle();
    }
    // The pixels of each part along the bar as painted: "arrow1", "track", "thumb", "arrow2".
    std::map<std::string, std::pair<int, int>> PaintedParts() const
    {
        return PaintedRuns(CPicture::OfWindow(hwnd), *skin, Length(), [&](int along) { return On(along); });
    }
    // The first line or page code a press and release at a window point sends; -1 for none.
    int CodeOfPress(POINT p)
    {
        counter->calls.clear();
        Press(hwnd, p);
        WinTestPumpUntilIdle();
        Release(hwnd, p);
        WinTestPumpUntilIdle();
        return FirstLineOrPageCode(*counter);
    }
    int CodeAt(int along) { return CodeOfPress(On(along)); }

    HWND hwnd = nullptr;
    std::unique_ptr<CMessageCounter> counter;
    int width = 0, height = 0;
};

TEST_P(ScrollBarEdgeTest, EachPartAnswersFromItsFirstToItsLastPaintedPixel)
{
    SetBar(99, 10, 45);
    const auto parts = PaintedParts();
    const auto presses = EdgePresses(parts);
    ASSERT_FALSE(presses.empty());
    EXPECT_EQ(parts.at("arrow1").first, 0);
    EXPECT_EQ(parts.at("arrow2").second, Length() - 1);
    for (const auto& [along, code] : presses) {
        SCOPED_TRACE("pixel " + std::to_string(along));
        EXPECT_EQ(CodeAt(along), code);
        EXPECT_EQ(SkinSB_GetScrollPos(hwnd, GetParam()), 45);  // the window scrolls nothing itself
    }
    const auto arrow1 = parts.at("arrow1");
    // Across the bar: its first and last pixel, and the client's last one beside it.
    EXPECT_EQ(CodeOfPress(On(arrow1.first, kBar)), SB_LINEUP);
    EXPECT_EQ(CodeOfPress(On(arrow1.first, 1)), SB_LINEUP);
    EXPECT_EQ(CodeOfPress(On(arrow1.first, kBar + 1)), -1);
    EXPECT_EQ(counter->calls.size(), 0u);
}

TEST_P(ScrollBarEdgeTest, ADraggedThumbTakesThePositionNearestToWhereTheMouseLeavesIt)
{
    // Ten positions over a long track: a step is many pixels, so a position rounded the wrong
    // way lies a whole step off.
    SetBar(9, 1, 0);
    const auto parts = PaintedParts();
    const auto thumb = parts.at("thumb");
    const int trackStart = parts.at("arrow1").second + 1, trackEnd = parts.at("arrow2").first;
    ASSERT_EQ(thumb.first, trackStart);
    const int free = (trackEnd - trackStart) - (thumb.second - thumb.first + 1);
    const double step = free / 9.0;
    ASSERT_GT(step, 6.0);
    const int grab = thumb.first + 2;
    for (int offset = 0; offset <= free; ++offset) {
        SCOPED_TRACE("dragged " + std::to_string(offset) + " pixels");
        SkinSB_SetScrollPos(hwnd, GetParam(), 0, TRUE);
        counter->calls.clear();
        Press(hwnd, On(grab));
        WinTestPumpUntilIdle();
        MoveTo(hwnd, On(grab + offset));
        WinTestPumpUntilIdle();
        // Tracking tells only positions other than the one the drag started at.
        const int tracked = LastPosOf(*counter, SB_THUMBTRACK);
        const int pos = tracked < 0 ? 0 : tracked;
        Release(hwnd, On(grab + offset));
        WinTestPumpUntilIdle();
        EXPECT_LE(std::fabs(pos * step - offset), step / 2 + 0.5) << "position " << pos;
        if (pos > 0) {
            EXPECT_EQ(LastPosOf(*counter, SB_THUMBPOSITION), pos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bars, ScrollBarEdgeTest, ::testing::Values(SB_VERT, SB_HORZ),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == SB_VERT ? "Vertical" : "Horizontal"; });

}  // namespace
