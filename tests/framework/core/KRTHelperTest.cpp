// The presentation helpers that reach into the host: its view images and its slide-over editor.
#include "HostStandIns.h"

#include <KRTHelper.h>

#include <DLSlideoverHost.h>
#include <TestSupport.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A view that hosts slide-overs and remembers what it was asked to show.
class RecordingHost : public QWidget, public DLSlideoverHost
{
public:
    explicit RecordingHost(QWidget* parent = nullptr)
        : QWidget(parent)
    { }
    QWidget* pushSlideover(DLPObject* object, bool editing) override
    {
        if (fails)
            throw std::runtime_error("no room");
        pushed = object;
        pushedEditing = editing;
        m_panel.show();
        return &m_panel;
    }
    QWidget* currentSlideover() const override { return pushed ? const_cast<QWidget*>(&m_panel) : nullptr; }
    void closeSlideover() override { pushed = nullptr; }

    DLPObject* pushed = nullptr;
    bool pushedEditing = false;
    bool fails = false;

private:
    QWidget m_panel;
};

} // namespace

// Content views as the host names them; the helper chooses its key path by the class name.
class DLCalendarContentView : public QObject
{
    Q_OBJECT
};
class DLMWDualListTaskContentView : public QObject
{
    Q_OBJECT
};
class DLSomeOtherContentView : public QObject
{
    Q_OBJECT
};

namespace {

TEST(KRTHelperTest, ImagesComeFromTheViewFrameworkFolderOrTheHostsOwnBundle)
{
    QTemporaryDir dir;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Resources")));
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("Resources/Chip.png"))));
    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(dir.filePath(QStringLiteral("Top.png"))));
    QFile broken(dir.filePath(QStringLiteral("Resources/Broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();

    const struct
    {
        const char* name;
        const char* type;
        QSize size;
    } cases[] = {
        {"Chip", "png", QSize(4, 4)},  // in Resources
        {"Top", "png", QSize(2, 2)},   // beside it
        {"Chip", "tiff", QSize(0, 0)}, // another type is another resource
        {"Missing", "png", QSize(0, 0)},
        {"Broken", "png", QSize(0, 0)},            // a file that is not an image
        {"../Resources/Chip", "png", QSize(0, 0)}, // names never leave the folder
    };
    for (const auto& c : cases) {
        const QImage image
            = KRTHelper::imageNamedInDirectory(dir.path(), QString::fromLatin1(c.name), QString::fromLatin1(c.type));
        EXPECT_EQ(image.size(), c.size) << c.name << "." << c.type;
    }

    // No such folder on this system: the host's own bundle answers.
    ASSERT_FALSE(QFileInfo(KRTHelper::hostViewFrameworkDirectory()).exists());
    EXPECT_FALSE(KRTHelper::hostImageNamed(QStringLiteral("DLAppIcon"), QStringLiteral("png")).isNull());
    EXPECT_TRUE(KRTHelper::hostImageNamed(QStringLiteral("NoSuchImage"), QStringLiteral("png")).isNull());
}

class SlideoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document = app.openDocument(nullptr);
        window = document->controller()->window();
        window->resize(400, 300);
        new QVBoxLayout(window);
    }

    StandInApplication app;
    StandInDocument* document = nullptr;
    QWidget* window = nullptr;
    QObject object; // what the slide-over is asked to show
};

TEST_F(SlideoverTest, TheFocusedViewsEnclosingHostShowsTheObject)
{
    auto* host = new RecordingHost(window);
    window->layout()->addWidget(host);
    auto* field = new QLineEdit(host);
    window->show();
    window->activateWindow();
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(window->focusWidget(), field);

    auto* target = reinterpret_cast<DLPObject*>(&object);
    QWidget* panel = KRTHelper::pushTabViewSlideoverWithObject(target, true);
    EXPECT_NE(panel, nullptr);
    EXPECT_EQ(host->pushed, target);
    EXPECT_TRUE(host->pushedEditing);

    // A host that fails there leaves the way through the window's content view.
    host->fails = true;
    wrenlo::test::LogCapture log;
    EXPECT_EQ(KRTHelper::pushTabViewSlideoverWithObject(target, false), nullptr);
    EXPECT_TRUE(log.lines().join('\n').contains("could not push sliedover")) << log.lines().join('\n').toStdString();
}

TEST_F(SlideoverTest, WithoutAFocusedViewTheContentViewsKeyPathLeadsToTheHost)
{
    // selectedMainView.currentContentView, then the key path its class calls for; a view that
    // hosts nothing hands over to its tabView.
    DLCalendarContentView calendar;
    QObject listView;
    RecordingHost calendarHost;
    listView.setProperty("tabView", QVariant::fromValue<QObject*>(&calendarHost));
    calendar.setProperty("listView", QVariant::fromValue<QObject*>(&listView));

    DLMWDualListTaskContentView tasks;
    QObject detail;
    RecordingHost tasksHost;
    detail.setProperty("tabView", QVariant::fromValue<QObject*>(&tasksHost));
    tasks.setProperty("currentListDetailView", QVariant::fromValue<QObject*>(&detail));

    DLSomeOtherContentView other;
    other.setProperty("currentListDetailView", QVariant::fromValue<QObject*>(&tasksHost));

    QObject mainView;
    document->controller()->setProperty("selectedMainView", QVariant::fromValue<QObject*>(&mainView));
    auto* target = reinterpret_cast<DLPObject*>(&object);

    const struct
    {
        QObject* contentView;
        RecordingHost* expected;
    } cases[] = {{&calendar, &calendarHost}, {&tasks, &tasksHost}, {&other, nullptr}, {nullptr, nullptr}};
    for (const auto& c : cases) {
        calendarHost.pushed = tasksHost.pushed = nullptr;
        mainView.setProperty("currentContentView", QVariant::fromValue<QObject*>(c.contentView));
        wrenlo::test::LogCapture log;
        QWidget* panel = KRTHelper::pushTabViewSlideoverWithObject(target, false);
        const QString name
            = c.contentView ? QString::fromLatin1(c.contentView->metaObject()->className()) : QStringLiteral("none");
        EXPECT_EQ(panel != nullptr, c.expected != nullptr) << name.toStdString();
        if (c.expected) {
            EXPECT_EQ(c.expected->pushed, target) << name.toStdString();
        } else {
            EXPECT_EQ(calendarHost.pushed, nullptr);
            EXPECT_EQ(tasksHost.pushed, nullptr);
            const QString lines = log.lines().join('\n');
            EXPECT_TRUE(
                lines.contains(QRegularExpression(R"(<Wrenlo KRTHelper\.cpp:\(\d+\)> could not push sliedover)")))
                << name.toStdString() << ": " << lines.toStdString();
        }
    }
}

} // namespace

#include "KRTHelperTest.moc"
