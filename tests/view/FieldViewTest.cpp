// The viewer's zoom and pan without a window: the field point under the cursor stays there
// through zooms, f fits every agent, and the identity view is the window program's.
#include <gtest/gtest.h>

#include "tests/support/AgentBuilders.h"
#include "tools/view/FieldExtent.h"
#include "tools/view/FieldView.h"

namespace {

TEST(FieldView, ZoomingKeepsTheFieldPointUnderTheCursor) {
    const struct {
        float x, y, factor;
    } zooms[] = {
        {600, 200, 1.25f}, {600, 200, 1.25f}, {10, 700, 0.5f}, {1000, 5, 3.0f}, {512, 384, 0.1f}};
    FieldView view;
    for (const auto& z : zooms) {
        const FieldPoint before = view.toField(z.x, z.y);
        view.zoomAbout(z.x, z.y, z.factor);
        const FieldPoint after = view.toField(z.x, z.y);
        EXPECT_NEAR(after.x, before.x, 1e-3f * (1.0f + std::fabs(before.x)));
        EXPECT_NEAR(after.y, before.y, 1e-3f * (1.0f + std::fabs(before.y)));
    }
}

TEST(FieldView, ZoomStaysWithinItsLimits) {
    FieldView view;
    for (int i = 0; i < 100; ++i)
        view.zoomAbout(0, 0, 2.0f);
    EXPECT_EQ(view.zoom(), FieldViewLimits().largestZoom);
    for (int i = 0; i < 100; ++i)
        view.zoomAbout(0, 0, 0.5f);
    EXPECT_EQ(view.zoom(), FieldViewLimits().smallestZoom);
}

TEST(FieldView, PanningMovesTheFieldWithThePointer) {
    FieldView view;
    EXPECT_TRUE(view.isIdentity());
    view.zoomAbout(100, 100, 2.0f);
    const FieldPoint held = view.toField(300, 300);
    view.panBy(-50, 20);
    const FieldPoint now = view.toField(250, 320);
    EXPECT_FLOAT_EQ(now.x, held.x);
    EXPECT_FLOAT_EQ(now.y, held.y);
    EXPECT_FALSE(view.isIdentity());
}

TEST(FieldView, FitShowsTheFieldAndAgentsOffItWhole) {
    World world;
    HumanBuilder().at(-400, 100).addTo(world);
    ZombieBuilder().at(3000, 2300).addTo(world);
    HumanBuilder().at(std::nanf(""), 5).addTo(world);  // left out, not a NaN view
    const FieldBounds bounds = fieldExtent(world, 1024, 768);
    EXPECT_FLOAT_EQ(bounds.left, -420.0f);
    EXPECT_FLOAT_EQ(bounds.top, 0.0f);
    EXPECT_FLOAT_EQ(bounds.right, 3020.0f);
    EXPECT_FLOAT_EQ(bounds.bottom, 2320.0f);
    FieldView view;
    view.fit(bounds, 1024, 728);
    for (const auto& [x, y] : {std::pair{bounds.left, bounds.top}, {bounds.right, bounds.bottom}}) {
        const FieldPoint p = view.toWindow(x, y);
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 1024.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 728.0f);
    }
}

TEST(FieldView, AFieldWithoutAgentsFitsAtItsOwnAspect) {
    World world;
    FieldView view;
    view.fit(fieldExtent(world, 1024, 768), 1048, 792);
    EXPECT_FLOAT_EQ(view.zoom(), 1.0f);  // 12 pixels free on each side
    EXPECT_TRUE(view.toWindow(0, 0).x == 12.0f && view.toWindow(0, 0).y == 12.0f);
}

}  // namespace
