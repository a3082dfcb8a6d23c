// Rectangle utilities and the mapping of rectangles between frames (page <-> screen, page <->
// printer band).
#include "render/KvGraphics.h"

#include <gtest/gtest.h>

TEST(KvRects, WidthHeightAndEmptiness)
{
    EXPECT_EQ(RectWidth(TRect(2, 3, 10, 4)), 8);
    EXPECT_EQ(RectHeight(TRect(2, 3, 10, 4)), 1);
    EXPECT_EQ(RectWidth(TRect(10, 0, 2, 0)), 0); // inverted: clamped
    EXPECT_EQ(RectHeight(TRect(0, 9, 0, -9)), 0);

    EXPECT_FALSE(IsRectEmpty(TRect(0, 0, 1, 1)));
    EXPECT_TRUE(IsRectEmpty(TRect(0, 0, 0, 5)));
    EXPECT_TRUE(IsRectEmpty(TRect(0, 0, 5, 0)));
    EXPECT_TRUE(IsRectEmpty(TRect(5, 5, 1, 9)));
    EXPECT_EQ(OffsetRect(TRect(1, 2, 3, 4), -5, 10), TRect(-4, 12, -2, 14));
    EXPECT_EQ(HandleRect(TPoint{10, 20}, 3, 2), TRect(7, 18, 14, 23));
}

TEST(KvRects, PointInRectIncludesOnlyLeftAndTop)
{
    const TRect r(10, 20, 30, 40);
    EXPECT_TRUE(PtInRect(r, TPoint{10, 20}));
    EXPECT_TRUE(PtInRect(r, TPoint{29, 39}));
    EXPECT_FALSE(PtInRect(r, TPoint{30, 25}));
    EXPECT_FALSE(PtInRect(r, TPoint{15, 40}));
    EXPECT_FALSE(PtInRect(r, TPoint{9, 25}));
    EXPECT_FALSE(PtInRect(TRect(5, 5, 5, 5), TPoint{5, 5}));
}

TEST(KvRects, Intersections)
{
    struct Case {
        TRect A, B;
        bool Meet;
        TRect MeetRect, Area;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}, {}}, // touching edges meet
        {{0, 0, 10, 10}, {0, 10, 10, 20}, true, {0, 10, 10, 10}, {}},
        {{0, 0, 10, 10}, {10, 10, 20, 20}, true, {10, 10, 10, 10}, {}}, // corners touch
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false, {}, {}},
        {{0, 0, 10, 10}, {-5, 12, 5, 20}, false, {}, {}},
    };
    for (const Case& c : cases) {
        TRect out(9, 9, 9, 9);
        EXPECT_EQ(IntersectRectMeet(out, c.A, c.B), c.Meet);
        EXPECT_EQ(out, c.MeetRect);
        EXPECT_EQ(IntersectRectArea(c.A, c.B), c.Area);
        // Both are symmetric.
        EXPECT_EQ(IntersectRectMeet(out, c.B, c.A), c.Meet);
        EXPECT_EQ(IntersectRectArea(c.B, c.A), c.Area);
    }
}

TEST(KvRects, MapRectScalesOffsetsAndSizes)
{
    struct Case {
        TRect From, To, R, Expected;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, {0, 0, 50, 50}, {10, 10, 30, 30}, {5, 5, 15, 15}},
        {{10, 20, 110, 220}, {0, 0, 50, 100}, {30, 40, 50, 60}, {10, 10, 20, 20}},
        {{0, 0, 100, 50}, {200, 300, 500, 350}, {-10, 5, 10, 15}, {170, 305, 230, 315}},
        // Ties round to even, the size separately from the position.
        {{0, 0, 4, 4}, {0, 0, 2, 2}, {1, 1, 3, 3}, {0, 0, 1, 1}},
        {{0, 0, 4, 4}, {0, 0, 2, 2}, {3, 3, 4, 4}, {2, 2, 2, 2}},
        {{0, 0, 4, 4}, {0, 0, 2, 2}, {5, 5, 10, 10}, {2, 2, 4, 4}},
        // An inverted R has no size.
        {{0, 0, 10, 10}, {0, 0, 20, 20}, {6, 6, 2, 2}, {12, 12, 12, 12}},
        // Equal frames leave R alone, even an inverted one.
        {{1, 2, 3, 4}, {1, 2, 3, 4}, {9, 9, 5, 5}, {9, 9, 5, 5}},
        // A frame without width or height maps to nothing.
        {{0, 0, 0, 10}, {0, 0, 50, 50}, {1, 1, 2, 2}, {}},
        {{0, 5, 10, 5}, {0, 0, 50, 50}, {1, 1, 2, 2}, {}},
        {{10, 0, 0, 10}, {0, 0, 50, 50}, {1, 1, 2, 2}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapRect(c.From, c.To, c.R), c.Expected)
            << c.R.Left << "," << c.R.Top << "," << c.R.Right << "," << c.R.Bottom;
}

TEST(KvRects, MapClippedRectCutsToTheFrame)
{
    const TRect frame(0, 0, 100, 100);
    {
        // Entirely right of or below the frame: nothing, R untouched.
        TRect r(100, 10, 150, 50);
        EXPECT_EQ(MapClippedRect(TRect(0, 0, 200, 200), frame, r), TRect());
        EXPECT_EQ(r, TRect(100, 10, 150, 50));
        r = TRect(10, 100, 50, 120);
        EXPECT_EQ(MapClippedRect(TRect(0, 0, 200, 200), frame, r), TRect());
    }
    {
        // Right and bottom cut to the frame before mapping.
        TRect r(10, 10, 150, 150);
        EXPECT_EQ(MapClippedRect(TRect(0, 0, 200, 200), frame, r), TRect(20, 20, 200, 200));
        EXPECT_EQ(r, TRect(10, 10, 100, 100));
    }
    {
        // The picture starts left of and above the destination: the mapped rectangle starts at 0
        // and R starts where that 0 maps back to.
        TRect r(0, 0, 100, 100);
        EXPECT_EQ(MapClippedRect(TRect(-50, -30, 150, 170), frame, r), TRect(0, 0, 150, 170));
        EXPECT_EQ(r, TRect(25, 15, 100, 100));
    }
    {
        // The way back rounds to even: 5 * 100 / 200 = 2.5 -> 2; 7 * 100 / 200 = 3.5 -> 4.
        TRect r(0, 0, 100, 100);
        EXPECT_EQ(MapClippedRect(TRect(-5, -7, 195, 193), TRect(10, 20, 110, 120), r), TRect(0, 0, 175, 153));
        EXPECT_EQ(r, TRect(12, 24, 100, 100));
    }
    {
        // A source without width maps to an empty rectangle; R is only cut.
        TRect r(10, 10, 150, 150);
        EXPECT_TRUE(IsRectEmpty(MapClippedRect(TRect(0, 0, 0, 200), frame, r)));
        EXPECT_EQ(r, TRect(10, 10, 100, 100));
    }
}
