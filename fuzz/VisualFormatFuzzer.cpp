// Visual formats come from the bundles' layouts: any text must give constraints or raise
// TKVisualFormatError naming the position.
#include "TKVisualFormat.h"

#include <QApplication>
#include <QWidget>

#include <cstdint>

// Parses the input as a visual format over one metric and two sibling widgets, built on the first
// call and reused afterwards; a std::exception counts as a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // QApplication holds argc by reference, so it must outlive this call.
    static int argc = 1;
    static char name[] = "fuzz_visual_format";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Qt picks its platform while constructing QApplication, so this must come first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app);
    static QWidget superview;
    static QWidget* a = new QWidget(&superview);
    static QWidget* b = new QWidget(&superview);
    const QString format = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        TKVisualFormat::constraints(format, {{QStringLiteral("m"), 12}},
                                    {{QStringLiteral("a"), a}, {QStringLiteral("b"), b}}, &superview);
    } catch (const std::exception&) { }
    return 0;
}
