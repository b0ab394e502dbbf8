/*
 * Checks a picture list that keeps pictures in order along with one current index, which adding,
 * removing, cycling and moving all work on. Each test picture is one pixel high and has a width of
 * its own, so Widths turns the order of a list into numbers that can be compared. Abc supplies the
 * usual start of widths 1, 2 and 3. The last test covers the keys written to a ControlSettings bag
 * and the reading of a hand-filled one.
 */
#include "controls/ControlSettings.h"
#include "controls/McImageList.h"

#include <gtest/gtest.h>

namespace {

ControlPicture Pic(int width)
{
    QImage img(width, 1, QImage::Format_RGB32);
    img.fill(Qt::red);
    return ControlPicture::fromImage(img);
}

std::vector<int> Widths(const McImageList& list)
{
    std::vector<int> w;
    for (int i = 0; i < list.ImageCount(); ++i) w.push_back(list.ListImages(i).image.width());
    return w;
}

McImageList Abc()
{
    McImageList list;
    // Each add makes the new picture current, so the list comes back at index 2.
    for (int w : {1, 2, 3}) list.SetAddNewImage(Pic(w));
    return list;
}

TEST(McImageList, AddingMakesTheNewPictureCurrent)
{
    McImageList list;
    EXPECT_EQ(list.ImageCount(), 0);
    EXPECT_TRUE(list.Image().isNone());
    list.SetAddNewImage(Pic(1));
    EXPECT_EQ(list.ImageCount(), 1);
    EXPECT_EQ(list.CurrentImage(), 0);
    list.SetAddNewImage(Pic(2));
    EXPECT_EQ(list.CurrentImage(), 1);
}

TEST(McImageList, RemovingKeepsTheIndexWithinTheList)
{
    McImageList a = Abc();
    a.SetCurrentImage(1);
    // The 1 is no position: the current picture goes, here width 2, and index 1 then names width
    // 3.
    a.SetRemoveImage(1);
    EXPECT_EQ(Widths(a), (std::vector<int>{1, 3}));
    EXPECT_EQ(a.CurrentImage(), 1);

    McImageList b = Abc();
    b.SetCurrentImage(2);
    // The current picture is the last one, so index 2 has to fall back to 1 once width 3 is gone.
    b.SetRemoveImage(1);
    EXPECT_EQ(Widths(b), (std::vector<int>{1, 2}));
    EXPECT_EQ(b.CurrentImage(), 1);

    McImageList one;
    one.SetAddNewImage(Pic(1));
    one.SetRemoveImage(0);  // 0 does nothing
    EXPECT_EQ(one.ImageCount(), 1);
    one.SetRemoveImage(1);
    EXPECT_EQ(one.ImageCount(), 0);
    EXPECT_EQ(one.CurrentImage(), -1);
    one.SetRemoveImage(1);  // empty: nothing
    EXPECT_EQ(one.ImageCount(), 0);
}

TEST(McImageList, CurrentIndexClampsCyclesAndMoves)
{
    McImageList list = Abc();
    list.SetCurrentImage(-5);
    EXPECT_EQ(list.CurrentImage(), 0);
    list.SetCurrentImage(99);
    EXPECT_EQ(list.CurrentImage(), 2);
    // Forward from the last index 2 wraps to 0, and back from 0 wraps to 2.
    EXPECT_EQ(list.CyclePic().image.width(), 1);
    EXPECT_EQ(list.CyclePic(false).image.width(), 3);

    list.SetCurrentImage(2);
    // Pictures 2 and 0 trade places; a shift would have given 3, 1, 2. The index stays 2 and so
    // now names width 1.
    list.SetMoveImageTo(0);
    EXPECT_EQ(Widths(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.CurrentImage(), 2);
}

TEST(McImageList, OutOfRangeIsRefused)
{
    McImageList list = Abc();
    EXPECT_TRUE(list.ListImages(3).isNone());
    EXPECT_TRUE(list.ListImages(-1).isNone());
    list.SetListImages(7, Pic(9));
    list.SetMoveImageTo(-1);
    EXPECT_EQ(Widths(list), (std::vector<int>{1, 2, 3}));
    McImageList empty;
    EXPECT_TRUE(empty.CyclePic().isNone());
    empty.SetImage(Pic(4));
    empty.SetMoveImageTo(0);
    EXPECT_EQ(empty.ImageCount(), 0);
}

TEST(McImageList, SavedSettingsRoundTripIgnoringCase)
{
    McImageList list = Abc();
    list.SetCurrentImage(1);
    ControlSettings bag;
    list.WriteSettings(bag);
    EXPECT_EQ(bag.keys(), (QStringList{"Images0", "Images1", "Images2", "ImageCount", "CurrentImage"}));

    ControlSettings lower;
    lower.write("images0", QVariant::fromValue(Pic(5)));
    lower.write("imagecount", 2);  // the second picture is missing
    McImageList read;
    read.ReadSettings(lower);
    EXPECT_EQ(Widths(read), (std::vector<int>{5}));
    EXPECT_EQ(read.CurrentImage(), 0);
}

}  // namespace
