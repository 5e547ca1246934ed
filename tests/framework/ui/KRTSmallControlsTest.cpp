/*
 * Draws the two separators into an off-screen image and samples its alpha, drives the stay-on-top
 * button with pointer calls and clicks, and registers a tab view class that a host then makes by
 * name. The drawing tests share render() and alphaAt(), while the tab test reads back what
 * KRTTestTab recorded about the context given to it. Tab registrations are kept outside a single
 * DLObjectTabView, so the tab test takes its own out again at the end. The .moc include on the
 * last line is needed because KRTTestTab declares Q_OBJECT in a .cpp file.
 */
#include <KRTCustomTabView.h>
#include <KRTHorizontalLineSeparatorView.h>
#include <KRTSeparatorLabel.h>
#include <KRTWindowStayOnTopButtonCell.h>

#include <DLObjectTabView.h>
#include <DLPObject.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage render(const std::function<void(QPainter&)>& draw, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Starting from full transparency means that alpha
    // found later was put there by draw.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

} // namespace

class KRTTestTab : public KRTCustomTabView
{
    Q_OBJECT
public:
    // Q_INVOKABLE puts the constructor into the meta-object, which is what lets a view be made
    // from its class name alone.
    Q_INVOKABLE explicit KRTTestTab(QWidget* parent = nullptr)
        : KRTCustomTabView(parent)
    { }
    static QString tabTitle() { return QStringLiteral("Test Tab"); }
    DLPObjectContext* givenContext = nullptr;
    // Tells a call with a null context from no call at all, since givenContext starts out null as
    // well.
    int contextCalls = 0;

protected:
    void setObjectContext(DLPObjectContext* context) override
    {
        givenContext = context;
        ++contextCalls;
    }
};

TEST(KRTSeparatorLabel, HairlinesInsetThreePointsAtTopAndBottom)
{
    KRTSeparatorLabel label(QStringLiteral("Options"));
    QFont font = label.font();
    font.setPointSizeF(13);
    label.setFont(font);
    label.resize(100, 20);
    // A width of 100 less 3 on either side gives 94; the height stays whole because the lines lie
    // on the top and bottom edges.
    EXPECT_EQ(KRTSeparatorLabel::lineRect(label.rect()), QRectF(3, 0, 94, 20));

    label.setText(QString()); // the lines alone
    const QImage image = render([&](QPainter& p) { label.drawRect(p); }, label.size());
    // Rows 0 and 19 are the first and last of the 20-pixel height.
    for (int y : {0, 19}) {
        EXPECT_GT(alphaAt(image, 50, y), 200) << "opaque in the middle of row " << y;
        EXPECT_EQ(alphaAt(image, 1, y), 0) << "nothing before the inset";
        EXPECT_EQ(alphaAt(image, 98, y), 0) << "nothing after the inset";
        // x = 4 is just inside the inset of 3, where the line is still faint; by x = 30 it has to
        // be stronger.
        EXPECT_LT(alphaAt(image, 4, y), alphaAt(image, 30, y)) << "fades out towards the ends";
    }
    EXPECT_EQ(alphaAt(image, 50, 10), 0) << "only two hairlines";
    // pixelColor() undoes the premultiplication, so this is the line's own grey whatever its
    // alpha: 0.646 * 255 rounds to 165, and 163 to 167 pass.
    EXPECT_NEAR(image.pixelColor(51, 0).red(), qRound(0.646 * 255), 2);
}

TEST(KRTHorizontalLineSeparatorView, BandInsetTwoPointsAndNothingWhenFlat)
{
    KRTHorizontalLineSeparatorView view;
    for (int height : {10, 4, 3}) {
        // resize() never goes below the minimum size, so a minimum set by the view itself would
        // keep it from reaching the small heights.
        view.setMinimumHeight(0);
        view.resize(80, height);
        const QImage image = render([&](QPainter& p) { view.drawRect(p); }, view.size());
        bool anything = false;
        for (int y = 0; y < height; ++y)
            anything = anything || alphaAt(image, 40, y) > 0;
        // Two points are left free at the top and two at the bottom. A height of 10 leaves rows 2
        // to 7 for the band, while 4 and 3 leave nothing to draw.
        EXPECT_EQ(anything, height > 4) << height;
        if (height > 4) {
            EXPECT_EQ(alphaAt(image, 40, 1), 0);
            EXPECT_GT(alphaAt(image, 40, 2), 200);
            // At height 10 this is row 8, the first one of the lower inset.
            EXPECT_EQ(alphaAt(image, 40, height - 2), 0);
        }
    }
    EXPECT_FALSE(view.preservesContentDuringLiveResize());
}

TEST(KRTWindowStayOnTopButtonCell, OpacityFollowsPointerAndPressAndTheGlyphTheState)
{
    QWidget window;
    auto* button = new KRTWindowStayOnTopButtonCell(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->mouseExited(); // the offscreen pointer may rest on it

    EXPECT_DOUBLE_EQ(button->glyphOpacity(), 0.5625);
    button->mouseEntered();
    EXPECT_TRUE(button->hover());
    EXPECT_DOUBLE_EQ(button->glyphOpacity(), 0.75);
    // setDown() changes the look without emitting clicked(), so the pressed opacity is seen
    // without switching the window's state.
    button->setDown(true);
    EXPECT_DOUBLE_EQ(button->glyphOpacity(), 1.0);
    button->setDown(false);
    button->mouseExited();
    EXPECT_DOUBLE_EQ(button->glyphOpacity(), 0.5625);

    const QPainterPath off = KRTWindowStayOnTopButtonCell::glyph(false, {});
    const QPainterPath on = KRTWindowStayOnTopButtonCell::glyph(true, {});
    EXPECT_NE(off.boundingRect(), on.boundingRect());
    for (const QPainterPath& path : {off, on})
        EXPECT_TRUE(QRectF(0, 0, 22, 22).contains(path.boundingRect())) << "within the 22-point square";

    // Pressing keeps the window on top; pressing again lets it go.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // QWidget::setWindowFlags() hides a visible window, so this fails if the window is not shown
    // again after its flag has changed.
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(KRTCustomTabView, RegistersOneTabPerIdentifierAndPassesTheContextOn)
{
    const QString a = QStringLiteral("TestEntityA"), b = QStringLiteral("TestEntityB");
    // An empty list registers nothing. This has to be checked first, while neither identifier has
    // a tab.
    KRTCustomTabView::registerTabViewForEntities<KRTTestTab>({});
    EXPECT_TRUE(DLObjectTabView::registeredTabs(a).isEmpty());

    KRTCustomTabView::registerTabViewForEntities<KRTTestTab>({a, b});
    KRTCustomTabView::registerTabViewForEntities<KRTTestTab>({a}); // again: replaces, no second tab
    for (const QString& identifier : {a, b}) {
        const QList<DLObjectTabRegistration> tabs = DLObjectTabView::registeredTabs(identifier);
        // Identifier a was registered twice and b once, yet both hold one tab. The assertion stops
        // the test before first() is called on an empty list.
        ASSERT_EQ(tabs.size(), 1);
        EXPECT_EQ(tabs.first().tabIdentifier, QStringLiteral("KRTTestTab"));
        EXPECT_EQ(tabs.first().viewClassName, QStringLiteral("KRTTestTab"));
        EXPECT_EQ(tabs.first().title, QStringLiteral("Test Tab"));
    }

    // The host makes the view by its class name and hands it the object.
    DLObjectTabView host(a);
    ASSERT_EQ(host.count(), 1);
    EXPECT_EQ(host.tabText(0), QStringLiteral("Test Tab"));
    auto* tab = qobject_cast<KRTTestTab*>(host.viewForTab(QStringLiteral("KRTTestTab")));
    ASSERT_TRUE(tab);
    host.setModel(nullptr);
    // A null model is still passed on, exactly once. Only the counter can show it, because
    // givenContext was null before the call.
    EXPECT_EQ(tab->contextCalls, 1);
    EXPECT_EQ(tab->givenContext, nullptr);

    DLObjectTabView::registerTabForTabViewIdentifier(a, QStringLiteral("broken"), QStringLiteral("Broken"),
                                                     QStringLiteral("NoSuchView"));
    // The host was built before "broken" was registered, so without this reload a count of 1 would
    // prove nothing.
    host.reloadTabs();
    EXPECT_EQ(host.count(), 1) << "a view class that cannot be made is left out";
    // The registrations outlive the host; left in place they would show up in later tests that use
    // the same identifiers.
    DLObjectTabView::unregisterTab(a, QStringLiteral("broken"));
    DLObjectTabView::unregisterTab(a, QStringLiteral("KRTTestTab"));
    DLObjectTabView::unregisterTab(b, QStringLiteral("KRTTestTab"));
}

#include "KRTSmallControlsTest.moc"
