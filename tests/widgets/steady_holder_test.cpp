/*
 * Checks that a SteadyHolder around a PlainLabel keeps the window's layout still while the label's
 * text changes within one line, yet passes on growth from extra lines, a larger font or a wider
 * minimum, including growth that happens while the holder is hidden. Panel builds a shown window
 * with the held label beside a second label and settles its first layout. Each test then changes
 * the label, settles again, and checks the geometry or the layout requests counted by
 * LayoutRequests.
 */
#include "widgets/plain_label.h"
#include "widgets/steady_holder.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

// Counts the requests to lay a window out again.
struct LayoutRequests : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        // Returning false lets every event go on to the window, so counting never changes the
        // layout being measured.
        return false;
    }
};

// The label's request reaches its holder, and what the holder passes on its window, one pass later.
void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

struct Panel {
    QWidget window;
    PlainLabel* busy = plainLabel(nullptr, QStringLiteral("Status: idle"));
    PlainLabel* beside = plainLabel(nullptr, QStringLiteral("9600,N,8,1"));
    SteadyHolder* holder = nullptr;

    Panel()
    {
        // Thirty average characters of minimum width; the third test doubles this to check that a
        // wider minimum reaches the holder.
        busy->setMinimumWidth(busy->fontMetrics().averageCharWidth() * 30);
        busy->setWidthLimit(60);
        auto* row = new QHBoxLayout(&window);
        holder = holdSteady(busy);
        // A stretch of 1 gives the holder the spare width, while the neighbour keeps its own hint.
        row->addWidget(holder, 1);
        row->addWidget(beside);
        window.show();
        // Settling here lets the first layout of the shown window finish before a test installs
        // its filter or reads positions.
        settle();
    }
};

} // namespace

TEST(SteadyHolder, NewTextsOfOneLineDoNotLayTheWindowOutAgain)
{
    Panel p;
    LayoutRequests requests;
    p.window.installEventFilter(&requests);
    const QPoint besideAt = p.beside->pos();
    // Longer, shorter and single-letter texts, all on one line, so none of them should need a new
    // layout.
    for (const char* text : {"Status: polling 0A", "Status: waiting for a reply from 3F", "S", "Status: polling 1C"}) {
        p.busy->setText(QString::fromLatin1(text));
        settle();
    }
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(p.busy->text(), "Status: polling 1C");
    EXPECT_EQ(p.busy->geometry(), p.holder->rect()) << "the label fills its holder";
    EXPECT_EQ(p.beside->pos(), besideAt) << "its neighbour did not move";
}

TEST(SteadyHolder, MoreLinesALargerFontOrAWiderMinimumArePassedOn)
{
    {
        Panel p;
        const int oneLine = p.holder->height();
        p.busy->setText(QStringLiteral("line one\nline two\nline three"));
        settle();
        // Six pixels of slack, since three lines need not take exactly three times the height of
        // one.
        EXPECT_GE(p.holder->height(), 3 * oneLine - 6) << "three lines get the room of three";
        EXPECT_EQ(p.busy->height(), p.holder->height());
    }
    {
        Panel p;
        QFont larger = p.busy->font();
        larger.setPointSizeF(larger.pointSizeF() * 3);
        p.busy->setFont(larger);
        settle();
        EXPECT_GE(p.holder->height(), p.busy->sizeHint().height()) << "a larger font gets its room";
    }
    {
        Panel p;
        const int wider = p.busy->minimumWidth() * 2;
        p.busy->setMinimumWidth(wider);
        settle();
        EXPECT_GE(p.holder->width(), wider);
    }
}

TEST(SteadyHolder, AHiddenHolderCatchesUpWhenShown)
{
    Panel p;
    // The text changes while the holder is hidden, so only the later show can bring in the new
    // size.
    p.holder->hide();
    p.busy->setText(QStringLiteral("one\ntwo"));
    settle();
    p.holder->show();
    settle();
    EXPECT_GE(p.holder->height(), p.busy->sizeHint().height());
}
