/*
 * Checks the graphic and line records on their own, without a document: their starting values, the
 * box and list order that fz_push_line gives, and the search by number along the next chain.
 */
#include "PdfLib/Capture/CaptureRecords.h"

#include <gtest/gtest.h>

using namespace nsCapture;

TEST(CCaptureRecordsTest, NewRecordsStartEmpty)
{
    fz_graphic* g = fz_new_graphic();
    // A new graphic cannot start at 0, which is a valid number.
    EXPECT_EQ(g->seq_num, -2);
    EXPECT_EQ(g->lines, nullptr);
    EXPECT_EQ(g->filled, 0);
    fz_line* l = fz_new_line();
    EXPECT_FLOAT_EQ(l->width, 1.0f);
    EXPECT_EQ(l->is_stroked, 0);
    fz_free_line(l);
    fz_free_graphic(g);
}

TEST(CCaptureRecordsTest, PushLineBoxesEndPointsGrownByWidth)
{
    fz_graphic* g = fz_new_graphic();
    fz_line* l = fz_new_line();
    l->p0[0] = 10;
    l->p0[1] = 20;
    l->p1[0] = 4;
    l->p1[1] = 30;
    l->c1[0] = -100;  // control points do not count
    l->c2[1] = 500;
    l->width = 2;
    fz_push_line(g, l);
    // Each axis runs from the smaller end point to the larger plus the width: x from 4 to 10 + 2 =
    // 12, y from 20 to 30 + 2 = 32.
    EXPECT_FLOAT_EQ(l->bbox[0], 4);
    EXPECT_FLOAT_EQ(l->bbox[1], 20);
    EXPECT_FLOAT_EQ(l->bbox[2], 12);
    EXPECT_FLOAT_EQ(l->bbox[3], 32);
    fz_line* second = fz_new_line();
    fz_push_line(g, second);
    EXPECT_EQ(g->lines, l);
    EXPECT_EQ(l->next, second);
    // The pushed lines belong to the graphic, so only it is freed.
    fz_free_graphic(g);
}

TEST(CCaptureRecordsTest, FindGraphicReturnsFirstWithNumber)
{
    fz_graphic* a = fz_new_graphic();
    fz_graphic* b = fz_new_graphic();
    fz_graphic* c = fz_new_graphic();
    a->seq_num = 3;
    b->seq_num = 5;
    c->seq_num = 5;
    a->next = b;
    b->next = c;
    EXPECT_EQ(fz_find_graphic(a, 5), b);
    EXPECT_EQ(fz_find_graphic(c, 3), nullptr);
    EXPECT_EQ(fz_find_graphic(nullptr, 3), nullptr);
    fz_free_graphic_list(a);
}
