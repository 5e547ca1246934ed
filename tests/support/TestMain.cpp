#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Widget tests need a QApplication; everything runs offscreen unless told otherwise.
// Each test process gets its own data and settings folders, so demo databases and
// machine-local settings never touch the user's own, and parallel runs stay apart.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The version check of a signed-in plug-in goes to a closed loopback port, also when the
    // test program runs by itself.
    // Tests read English texts and C-locale numbers, also from the programs they start,
    // whatever the machine speaks.
    qputenv("LANGUAGE", "en");
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("WRENLO_UPDATE_URL"))
        qputenv("WRENLO_UPDATE_URL", "http://127.0.0.1:9");
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    }
    // As the host does, for plug-ins that bring the web engine.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("WrenloTests");
    QCoreApplication::setApplicationName("wrenlo-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
