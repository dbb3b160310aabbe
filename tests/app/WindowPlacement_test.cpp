// The two centring rules: a dialog in a monitor's work area, the main window on the
// whole desktop with its clamp to the desktop's top-left corner.
#include "app/WindowPlacement.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Both rules use the same kind of row; what area means depends on the test that reads it.
struct PlacementCase {
    const char* name;
    QRect area;
    // The window's full size, which the rules centre within the area.
    QSize outer;
    QPoint expected;
};

void PrintTo(const PlacementCase& row, std::ostream* out)
{
    *out << row.name;
}

class WorkAreaCentre : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WorkAreaCentre, Position)
{
    EXPECT_EQ(centredInWorkArea(GetParam().area, GetParam().outer), GetParam().expected);
}

// The offset is half the difference, added to the area's corner: 48 + (1232 - 300) / 2 = 514 with
// the task bar on the left. There is no clamp here, so a dialog larger than the area starts
// outside it, at -101 / 2 = -50.
INSTANTIATE_TEST_SUITE_P(
    , WorkAreaCentre,
    ::testing::Values(
        PlacementCase{"EvenDifference", QRect(0, 0, 1280, 984), QSize(300, 150), QPoint(490, 417)},
        PlacementCase{"OddDifferenceRoundsDown", QRect(0, 0, 1280, 985), QSize(301, 150), QPoint(489, 417)},
        PlacementCase{"TaskBarOnTheLeft", QRect(48, 0, 1232, 1024), QSize(300, 150), QPoint(514, 437)},
        PlacementCase{"SecondMonitorRight", QRect(1920, 0, 1280, 1024), QSize(300, 150), QPoint(2410, 437)},
        // Half of a negative odd difference rounds toward zero, not down.
        PlacementCase{"LargerThanTheArea", QRect(0, 0, 200, 100), QSize(301, 151), QPoint(-50, -25)}),
    [](const ::testing::TestParamInfo<PlacementCase>& instance) { return std::string(instance.param.name); });

class DesktopCentre : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(DesktopCentre, Position)
{
    EXPECT_EQ(centredOnDesktop(GetParam().area, GetParam().outer), GetParam().expected);
}

// The height of SingleMonitor shows that the halves are taken first: 512 - 237 = 275, where (1024
// - 475) / 2 would give 274. The clamp is to the desktop's own corner, not to zero: -100 + 300 -
// 340 = -140 becomes -100, while -660 stays because that desktop begins at -1920.
INSTANTIATE_TEST_SUITE_P(
    , DesktopCentre,
    ::testing::Values(
        PlacementCase{"SingleMonitor", QRect(0, 0, 1280, 1024), QSize(680, 475), QPoint(300, 275)},
        // Each half is taken on its own: 1281/2 - 681/2 = 640 - 340.
        PlacementCase{"OddSizesHalvedSeparately", QRect(0, 0, 1281, 1025), QSize(681, 475), QPoint(300, 275)},
        PlacementCase{"TwoMonitorsSideBySide", QRect(0, 0, 3200, 1080), QSize(680, 475), QPoint(1260, 303)},
        PlacementCase{"MonitorLeftOfPrimary", QRect(-1920, 0, 3200, 1024), QSize(680, 475), QPoint(-660, 275)},
        PlacementCase{"ClampedToTopLeft", QRect(0, 0, 640, 400), QSize(680, 475), QPoint(0, 0)},
        PlacementCase{"ClampedToNegativeTopLeft", QRect(-100, -50, 600, 400), QSize(680, 475), QPoint(-100, -50)}),
    [](const ::testing::TestParamInfo<PlacementCase>& instance) { return std::string(instance.param.name); });

} // namespace
